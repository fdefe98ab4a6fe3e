/*
 * Sends to the caller's port; a lost carrier or hang-up, unless already leaving, ends the session.
 */
#include "door/session.h"

#include "door/session_guards.h"

namespace varra {

void Session::send(std::string_view bytes) {
  if (!port) return;
  port->sendText(bytes);
  if (!leaving && (port->carrierLossRaised() || platform.idle.hangupRequested())) handleCarrierLoss(*this);
}

}  // namespace varra
