#pragma once
// One run's state: the caller record, the platform services and the open port.
// Every module receives the Session by reference; nothing reaches for a global.
#include <memory>
#include <string>

#include "dropfiles/caller_session.h"
#include "dropfiles/door_state.h"
#include "dropfiles/drop_file_image.h"
#include "platform/serial_port.h"
#include "platform/services.h"

namespace varra {

struct Session {
  explicit Session(Services& services) : platform(services) {}

  CallerSession caller;
  DoorState door;  // the door's own run-time state
  DropFileImage dropFile;  // the drop file as read, for writing it back
  Services& platform;
  std::unique_ptr<SerialPort> port;  // null while no port is open
  std::string commandLine;           // leading blanks removed, a-z upper-cased
  // Set once the session is on its way out (leaveDoor, a lost carrier): a
  // send or pause that finds the caller gone then no longer starts the
  // carrier-loss path again.
  bool leaving = false;
  // What a send that finds the caller gone runs: the door's carrier-loss
  // path, installed with the port. It does not return. Why the path has
  // four routes: door/session_guards.h, "The caller-gone path".
  void (*callerGonePath)(Session&) = nullptr;

  LocalTime now() const { return platform.clock.now(); }
  int32_t secondsNow() const { return secondsSinceMidnight(now()); }
  Files& files() const { return platform.files; }
  LocalScreen& screen() const { return platform.screen; }
  // Sends to the caller when a port is open; otherwise does nothing. A
  // carrier lost during the send, or a hang-up signal, takes callerGonePath
  // right after it, before the door takes any further step.
  void send(std::string_view bytes);
};

}  // namespace varra
