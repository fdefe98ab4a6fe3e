#pragma once
// Door start-up: command line, door configuration file, drop file, local or
// remote session, status lines, port.
#include "dropfiles/session.h"

namespace varra {

// The one line a command line the program cannot use is answered with.
inline constexpr const char* kUsageLine =
    "Usage: varra <door-configuration-file> [/FD] [/n] | varra LOCAL | varra UTILITY | varra --help";

// Ends the program itself on a failure: a blank command line is a usage
// error (exit code 2), the configuration failures exit with 1.
void startDoor(Session& session);

// Opens the caller's port as the start-up does (also used to reopen it after
// the idle-time refresh): the transport the session asks for, data bits,
// parity and speed left as the BBS set them, both kinds of flow control. A
// driver that does not answer is shown as "Fossil driver not initialized!"
// for five seconds; the session carries on.
void openSessionPort(Session& session);

}  // namespace varra
