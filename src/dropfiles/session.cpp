/*
 * Writes to the open port, then runs the caller-gone path once carrier or caller has dropped.
 */
#include "dropfiles/session.h"

namespace varra {

void Session::send(std::string_view bytes) {
  if (!port) return;
  port->sendText(bytes);
  if (leaving || !callerGonePath) return;
  if (port->carrierLossRaised() || platform.idle.hangupRequested()) callerGonePath(*this);
}

}  // namespace varra
