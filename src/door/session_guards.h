#pragma once
// Carrier, keyboard timeout and the caller's time limit, checked on every pass
// of the input loop; each ends the session through leaveDoor.
#include "door/session.h"

namespace varra {

void checkSessionGuards(Session& session);
[[noreturn]] void handleCarrierLoss(Session& session);

}  // namespace varra
