#include "door/start_door.h"

namespace varra {

void startDoor(Session& session) {
  CallerSession& c = session.caller;
  c.userName = c.firstName = "SysOp";
  c.baudRate = c.portRate = "LOCAL";
  c.localMode = 1;
  c.screenDisplay = c.ansiEnabled = c.graphics = true;
}

}  // namespace varra
