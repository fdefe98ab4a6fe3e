// The guards that end a session on their own: keyboard timeout, time used up,
// a lost carrier; and the port refresh while the caller is idle.
#include "door/session_guards.h"

#include <algorithm>
#include <string>

#include "display/text_output.h"
#include "door/caller_input.h"
#include "door/leave_door.h"
#include "door/start_door.h"
#include "platform/errors.h"

namespace varra {

namespace {

constexpr int32_t kLastSecondOfDay = 86399;

// Idle seconds at which the port is closed and opened again, both ends
// included.
struct RefreshWindow {
  int32_t first, last;
};
constexpr RefreshWindow kRefreshWindows[] = {{50, 55}, {110, 115}};

bool inRefreshWindow(int32_t idleSeconds) {
  return std::any_of(std::begin(kRefreshWindows), std::end(kRefreshWindows), [&](const RefreshWindow& w) {
    return idleSeconds >= w.first && idleSeconds <= w.last;
  });
}

bool refreshApplies(const Session& session) {
  const CallerSession& c = session.caller;
  const bool remote = c.localMode == 0 || c.baudRate != "LOCAL";
  return remote && session.port && session.port->refreshable();
}

std::optional<int32_t> earlier(std::optional<int32_t> a, std::optional<int32_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// "Keyboard timeout after 4.8 minutes . . ." for 245 seconds: whole minutes
// with a sign position, then hundredths of a minute without leading zeros.
std::string timeoutMessage(int timeoutSeconds) {
  const int whole = timeoutSeconds / 60;
  const int fraction = (timeoutSeconds % 60) * 100 / 60;
  const std::string wholeText = (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole);
  return "Keyboard timeout after" + wholeText + "." + std::to_string(fraction) + " minutes . . .";
}

[[noreturn]] void keyboardTimeout(Session& session) {
  newLines(session, 2);
  showText(session, timeoutMessage(session.caller.keyboardTimeout),
           {.fg = PcColour::LightRed, .bell = true, .newLine = true, .centre = true});
  pauseSeconds(session, 3);
  leaveDoor(session, Farewell::Show);
}

[[noreturn]] void timeExpired(Session& session) {
  newLines(session, 1);
  showText(session, "Sorry, but your time has expired!",
           {.fg = PcColour::LightRed, .bell = true, .newLine = true, .centre = true});
  leaveDoor(session, Farewell::Show);
}

// Closes and reopens the line as the start-up opened it. A line that cannot
// be opened again, or has no carrier then, is a lost caller.
void refreshPort(Session& session) {
  session.port->closePort();
  pauseSeconds(session, 2);
  try {
    openSessionPort(session);
  } catch (const PlatformError&) {
    handleCarrierLoss(session);
  }
  if (!session.port || session.port->carrierLost()) handleCarrierLoss(session);
  session.caller.localMode = 0;
}

}  // namespace

void checkSessionGuards(Session& session) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  const int32_t now = session.secondsNow();
  if (door.lastKeyTime < 1) door.lastKeyTime = now;
  // Negative after midnight: neither the timeout nor the refresh fires until
  // the next key.
  const int32_t idleSeconds = now - door.lastKeyTime;
  if (idleSeconds > c.keyboardTimeout) keyboardTimeout(session);
  if (c.minutesLeft < 2) timeExpired(session);
  session.screen().placeCursor({door.cursorRow, door.cursorCol});
  if (refreshApplies(session) && inRefreshWindow(idleSeconds)) refreshPort(session);
}

std::optional<int32_t> secondsUntilToday(int32_t now, int64_t target) {
  if (target <= now || target > kLastSecondOfDay) return std::nullopt;
  return static_cast<int32_t>(target - now);
}

std::optional<int32_t> secondsUntilGuardDue(const Session& session, int32_t now) {
  const CallerSession& c = session.caller;
  const DoorState& door = session.door;
  // The guard takes the time of the next pass as the last key.
  if (door.lastKeyTime < 1 || c.minutesLeft < 2) return 1;
  const int32_t idle = now - door.lastKeyTime;
  // Idle for more than keyboardTimeout seconds.
  std::optional<int32_t> due = secondsUntilToday(now, int64_t{door.lastKeyTime} + c.keyboardTimeout + 1);
  if (refreshApplies(session)) {
    for (const RefreshWindow& w : kRefreshWindows) {
      const int32_t nextIdle = std::max(idle + 1, w.first);
      if (nextIdle <= w.last) due = earlier(due, secondsUntilToday(now, int64_t{door.lastKeyTime} + nextIdle));
    }
  }
  return due;
}

void checkCaller(Session& session) {
  if (session.platform.idle.hangupRequested()) handleCarrierLoss(session);
  SerialPort* port = session.port.get();
  if (session.caller.localMode == 0 && port && (port->carrierLost() || port->carrierLossRaised()))
    handleCarrierLoss(session);
}

SerialPort* callerPort(const Session& session) {
  const CallerSession& c = session.caller;
  const DoorState& door = session.door;
  // A port that did not open (no driver) has nothing to watch.
  if (c.localMode != 0 || door.fossilStatus != kDriverPresent) return nullptr;
  return session.port.get();
}

int callerHandle(const Session& session) {
  const SerialPort* port = callerPort(session);
  return port ? port->pollHandle() : -1;
}

void handleCarrierLoss(Session& session) {
  // Already leaving: whatever found the caller gone now, the way out is
  // under way and only the end remains.
  if (session.leaving) throw ProgramEnd{0};
  session.leaving = true;
  CallerSession& c = session.caller;
  if (c.screenDisplay) {
    clearScreen(session, PcColour::Black);
    LocalScreen& screen = session.screen();
    screen.placeCursor({10, 20});
    screen.setColours(PcColour::LightRed, PcColour::Black);
    screen.write("Carrier lost ...");
    screen.setColours(PcColour::LightCyan, PcColour::Black);
    screen.write(" Loading " + c.bbsName + "\r\n");
  }
  leaveDoor(session, Farewell::Skip);
}

}  // namespace varra
