#pragma once
// The top-ten list, its data file and the two bulletins made from it.
#include <cstdint>

#include "door/session.h"

namespace varra {

void addTopTenScore(Session& session, int32_t score);

}  // namespace varra
