#pragma once
// A whole set of fake platform services around one Session, in a fresh
// temporary game directory. Time moves only through the fake clock.
#include <filesystem>
#include <string>

#include "display/error_report.h"
#include "door/session_guards.h"
#include "dropfiles/session.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/fake_idle_wait.h"
#include "support/fake_keyboard.h"
#include "support/fake_shell.h"
#include "support/memory_port.h"
#include "support/temp_dir.h"

namespace varra::testing {

struct TestPlatform {
  TempDir dir;
  FakeClock clock;
  LocalScreen screen;
  FakeKeyboard keyboard;
  Files files{dir.path()};
  FakeEnvironment environment;
  FakeIdleWait idle{clock};
  MemoryPortOpener ports;
  FakeShell shell;
  Services services{clock, screen, keyboard, files, environment, idle, ports, shell};
  Session session{services};

  TestPlatform() {
    // Input fed during a fake wait ends it one second later.
    idle.inputReady = [this] { return !ports.line->toDoor.empty() || !keyboard.keys.empty(); };
    session.callerGonePath = handleCarrierLoss;
  }

  MemoryLine& line() { return *ports.line; }
  // A remote caller with ANSI colour on an open port.
  void connectRemoteCaller() {
    session.port = ports.make(PortRequest{});
    session.port->openPort(PortSettings{});
    CallerSession& c = session.caller;
    c.localMode = 0;
    c.ansiEnabled = c.graphics = c.screenDisplay = true;
    c.baudRate = "38400";
  }
  std::filesystem::path path(const std::string& name) const { return dir.path() / name; }
};

// Runs f, which must end the program; returns the exit code.
template <typename F>
int exitCodeOf(F&& f) {
  try {
    f();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return -1;
}

// Runs f as the door runs a drop-file reader or writer: a failure it raises
// ends in the error report. Returns the exit code (-1 when f returned).
template <typename F>
int reportedExitCodeOf(Session& session, F&& f) {
  return exitCodeOf([&] { reportedAtStep(session, StepMarker{}, f); });
}

}  // namespace varra::testing
