#pragma once
// The orderly end of a session: farewell, drop file written back, port given
// back, exit code 0.
#include <string_view>

#include "dropfiles/session.h"

namespace varra {

[[noreturn]] void leaveDoor(Session& session, std::string_view mode);

}  // namespace varra
