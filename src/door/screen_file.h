#pragma once
// Screen files (plain or ANSI) sent to the caller and shown locally.
#include <string>

#include "dropfiles/session.h"

namespace varra {

void showScreenFile(Session& session, const std::string& fileName, int waitAfter, int mode);

}  // namespace varra
