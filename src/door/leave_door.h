#pragma once
// The orderly end of a session: farewell, drop file written back, port given
// back, exit code 0.
#include "dropfiles/session.h"

namespace varra {

enum class Farewell { Show, Skip };

[[noreturn]] void leaveDoor(Session& session, Farewell farewell);

}  // namespace varra
