// The sysop's keys, handed over by readInput when a key comes from the local
// keyboard: time and level, the bottom lines, the console switches, chat,
// shell, dropping the caller and the local display.
#include "door/sysop_keys.h"

#include <string>

#include "display/bottom_rows.h"
#include "display/status_lines.h"
#include "door/chat_shell.h"
#include "door/leave_door.h"

namespace varra {

namespace {

// Local key codes (first byte + 256 x second byte of the key).
namespace key {
constexpr int32_t Escape = 0x001B;
constexpr int32_t F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F7 = 0x4100, F8 = 0x4200;
constexpr int32_t F9 = 0x4300, F10 = 0x4400;
constexpr int32_t Home = 0x4700, Up = 0x4800, Left = 0x4B00, Right = 0x4D00, Down = 0x5000;
constexpr int32_t AltX = 0x2D00, AltN = 0x3100;
}  // namespace key

void changeLevel(Session& session, int levels) {
  session.caller.securityLevel += levels;
  updateStatus(session);
}

// -1 becomes 0, anything else -1; the help line then shows the new mark.
void toggleSwitch(Session& session, int16_t CallerSession::*flag) {
  CallerSession& c = session.caller;
  c.*flag = static_cast<int16_t>(c.*flag == -1 ? 0 : -1);
  c.helpLineShown = 0;
  toggleHelpLine(session);
}

// Alt-X and Alt-N: the PCBoard sysop-next mark, set or cleared.
void toggleSysopFlag(Session& session, const std::string& mark) {
  CallerSession& c = session.caller;
  if (!isPcboardKind(c)) return;
  c.sysopFlag = c.sysopFlag == mark ? " " : mark;
  if (c.screenDisplay) updateStatus(session);
}

// F9: the local screen stops or starts mirroring the session. What the
// caller saw meanwhile is not redrawn.
void switchLocalDisplay(Session& session) {
  CallerSession& c = session.caller;
  LocalScreen& screen = session.screen();
  if (!c.screenDisplay) {
    c.screenDisplay = true;
    clearBottomRows(screen);
    screen.setColours(7, 0);
    screen.setWindow(1, 23);
    screen.placeCursor(1, 1);
    screen.setCursorVisible(true);
    updateStatus(session);
  } else {
    c.screenDisplay = false;
    screen.setWindow(1, kScreenRows);
    screen.setColours(7, 0);
    screen.placeCursor(1, 1);
    screen.setCursorVisible(false);
    screen.clearWindow();
  }
}

}  // namespace

SysopKeyResult handleSysopKey(Session& session, int32_t keyCode) {
  CallerSession& c = session.caller;
  switch (keyCode) {
    case key::Up: adjustTime(session, -5); break;
    case key::Down: adjustTime(session, 5); break;
    case key::Right: changeLevel(session, 1); break;
    case key::Left: changeLevel(session, -1); break;
    case key::Home: toggleHelpLine(session); break;
    case key::F3: toggleSwitch(session, &CallerSession::printerOn); break;
    case key::F4: toggleSwitch(session, &CallerSession::pageBell); break;
    case key::F7: toggleSwitch(session, &CallerSession::callerAlarm); break;
    case key::F5: runDosShell(session); break;
    case key::F8: leaveDoor(session, "Y"); break;
    case key::F9: switchLocalDisplay(session); break;
    case key::F10:
      if (c.chatActive != 1) runChat(session);
      break;
    case key::Escape:
      if (c.chatActive == 1) return SysopKeyResult::ReturnEscape;
      break;
    case key::AltX: toggleSysopFlag(session, "X"); break;
    case key::AltN: toggleSysopFlag(session, "N"); break;
    default: break;
  }
  return SysopKeyResult::Continue;
}

}  // namespace varra
