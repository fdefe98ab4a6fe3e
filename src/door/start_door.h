#pragma once
// Door start-up: command line, door configuration file, drop file, local or
// remote session, status lines, port.
#include "dropfiles/session.h"

namespace varra {

void startDoor(Session& session);

// Opens the caller's port as the start-up does (also used to reopen it after
// the idle-time refresh): the transport the session asks for, data bits,
// parity and speed left as the BBS set them, both kinds of flow control. A
// driver that does not answer is shown as "Fossil driver not initialized!"
// for five seconds; the session carries on.
void openSessionPort(Session& session);

}  // namespace varra
