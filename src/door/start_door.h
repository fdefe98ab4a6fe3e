#pragma once
// Door start-up: command line, door configuration file, drop file, local or
// remote session, status lines, port.
#include "door/session.h"

namespace varra {

void startDoor(Session& session);

}  // namespace varra
