// The guards that end a session on their own: keyboard timeout, time used up,
// a lost carrier; and the port refresh while the caller is idle.
#include "door/session_guards.h"

#include <string>

#include "display/text_output.h"
#include "door/caller_input.h"
#include "door/leave_door.h"
#include "door/start_door.h"
#include "platform/errors.h"

namespace varra {

namespace {

// Idle seconds at which the port is closed and opened again.
bool inRefreshWindow(int32_t idleSeconds) {
  return (idleSeconds >= 50 && idleSeconds <= 55) || (idleSeconds >= 110 && idleSeconds <= 115);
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
  showText(session, timeoutMessage(session.caller.keyboardTimeout), 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  pauseSeconds(session, 3);
  leaveDoor(session, "Y");
}

[[noreturn]] void timeExpired(Session& session) {
  newLines(session, 1);
  showText(session, "Sorry, but your time has expired!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  leaveDoor(session, "Y");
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
  const int32_t now = session.secondsNow();
  if (c.lastKeyTime < 1) c.lastKeyTime = now;
  // Negative after midnight: neither the timeout nor the refresh fires until
  // the next key.
  const int32_t idleSeconds = now - c.lastKeyTime;
  if (idleSeconds > c.keyboardTimeout) keyboardTimeout(session);
  if (c.minutesLeft < 2) timeExpired(session);
  session.screen().placeCursor(c.cursorRow, c.cursorCol);
  const bool remote = c.localMode == 0 || c.baudRate != "LOCAL";
  if (remote && session.port && session.port->refreshable() && inRefreshWindow(idleSeconds))
    refreshPort(session);
}

void handleCarrierLoss(Session& session) {
  CallerSession& c = session.caller;
  if (c.screenDisplay) {
    clearScreen(session, 0);
    LocalScreen& screen = session.screen();
    screen.placeCursor(10, 20);
    screen.setColours(12, 0);
    screen.write("Carrier lost ...");
    screen.setColours(11, 0);
    screen.write(" Loading " + c.bbsName + "\r\n");
  }
  leaveDoor(session, "N");
}

}  // namespace varra
