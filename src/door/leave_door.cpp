#include "door/leave_door.h"

#include "platform/errors.h"

namespace varra {

void leaveDoor(Session&, std::string_view) { throw ProgramEnd{0}; }

}  // namespace varra
