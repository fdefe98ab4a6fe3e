#pragma once
// How the door waits. The input loop never spins: when a pass found nothing
// it blocks until the caller or the local keyboard has input, the caller's
// line hangs up, a hang-up signal arrives, or the clock reaches the next
// moment something is due. Pauses sleep for a number of 18.2 Hz ticks.
#include <cstdint>

namespace varra {

class SerialPort;

// Why a wait ended. CallerGone and Hangup lead the door to its caller-gone
// path (door/session_guards.h says which route is for what).
enum class Wake {
  Due,         // the time asked for has come
  Input,       // the caller or the local keyboard has something to read
  CallerGone,  // the caller's descriptor hung up, failed or is not open
  Hangup,      // a hang-up or termination signal arrived
};

// Thrown by a wait that has no answer to give back (a file lock's) when a
// hang-up signal ends it; the door turns it into the carrier-loss path. Not
// a std::exception, so that no error trap reports it as a failure. One of the
// caller-gone path's routes: door/session_guards.h.
struct HangupDuringWait {};

class IdleWait {
 public:
  virtual ~IdleWait() = default;
  // Until the clock shows `seconds` (at least 1) whole seconds after
  // `fromSecond` (seconds since midnight, as the caller last read the clock),
  // or input, a hang-up of the caller's line or a hang-up signal.
  // callerHandle: descriptor of the caller's stream, -1 when none.
  virtual Wake untilInputOr(int callerHandle, int32_t fromSecond, int32_t seconds) = 0;
  // Sleeps for the given ticks; with stopOnKey a local key press ends it early
  // (the key stays unread).
  virtual void sleepTicks(int64_t ticks, bool stopOnKey) = 0;
  // A pause of the session: sleeps for the given ticks unless the caller's
  // line hangs up or a hang-up signal arrives. caller: the caller's port,
  // null when none; what the caller types meanwhile is gathered into it as
  // it arrives (SerialPort::gatherInput), and the sysop's keys into the
  // keyboard (LocalKeyboard::gather), and stays for after the pause.
  virtual Wake pauseTicks(int64_t ticks, SerialPort* caller) = 0;
  // True once the BBS or the system asked the door to stop (a hang-up or
  // termination signal); sessions without a port must notice it here.
  virtual bool hangupRequested() const { return false; }
};

}  // namespace varra
