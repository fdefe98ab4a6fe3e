#pragma once
// Carrier, keyboard timeout and the caller's time limit, checked on every pass
// of the input loop; each ends the session through leaveDoor.
#include <cstdint>
#include <optional>

#include "dropfiles/session.h"

namespace varra {

void checkSessionGuards(Session& session);

// The caller-gone path. handleCarrierLoss is the one way out when the caller
// is gone (carrier lost, line hung up, hang-up or termination signal): the
// "Carrier lost" notice locally, then leaveDoor without the farewell; once
// the session is leaving, only the end. Four routes reach it, each because
// of where the loss is found:
// - Session::callerGonePath: a send finds the loss, but the session layer
//   sits below the door and cannot call it by name, so the door installs it
//   with the port (openSessionPort).
// - SerialPort::carrierLost polling (checkCaller): at each input pass and
//   after each pause, the loss no send has met yet, such as a modem's DCD
//   dropping while the door only reads, and a hang-up signal.
// - Wake::CallerGone: a wait (input, pause) woken by the caller's descriptor
//   hanging up takes the path when it returns, also where the port itself
//   cannot tell. Wake::Hangup only ends the wait early; the polling above
//   then finds the signal.
// - HangupDuringWait: a wait with no result to give back (a game file's lock
//   in platform/files) is ended by a hang-up signal; it unwinds to
//   actingOnHangup or runProgram, which take the path before any file of the
//   play is changed.
[[noreturn]] void handleCarrierLoss(Session& session);
// The caller is gone (a hang-up signal, or a remote session's carrier lost
// or signalled lost during a send): the carrier-loss path. Otherwise
// returns.
void checkCaller(Session& session);
// The caller's open remote line; null without one.
SerialPort* callerPort(const Session& session);
// The caller's descriptor a wait may poll; -1 without an open remote line.
int callerHandle(const Session& session);

// Seconds after `now` (seconds since midnight) until the next pass at which
// a guard could act as things stand: the keyboard timeout, the time used up,
// a second of a port refresh window. Nothing while idle time is negative
// after midnight, where neither the timeout nor the refresh fires.
std::optional<int32_t> secondsUntilGuardDue(const Session& session, int32_t now);
// The first second after `now` at which `target` (seconds since midnight)
// is reached before the day's counter starts again at 0.
std::optional<int32_t> secondsUntilToday(int32_t now, int64_t target);

// Runs f; a hang-up that ended one of its waits (a file lock's) takes the
// carrier-loss path.
template <typename F>
void actingOnHangup(Session& session, F&& f) {
  try {
    f();
  } catch (const HangupDuringWait&) {
    handleCarrierLoss(session);
  }
}

}  // namespace varra
