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

void changeLevel(Session& session, int levels) {
  session.caller.securityLevel += levels;
  updateStatus(session);
}

// -1 becomes 0, anything else -1; the help line then shows the new mark.
void toggleSwitch(Session& session, int16_t CallerSession::*flag) {
  CallerSession& c = session.caller;
  c.*flag = static_cast<int16_t>(c.*flag == -1 ? 0 : -1);
  session.door.helpLineShown = 0;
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
    screen.setColours(PcColour::LightGrey, PcColour::Black);
    screen.setWindow(1, 23);
    screen.placeCursor({1, 1});
    screen.setCursorVisible(true);
    updateStatus(session);
  } else {
    c.screenDisplay = false;
    screen.setWindow(1, kScreenRows);
    screen.setColours(PcColour::LightGrey, PcColour::Black);
    screen.placeCursor({1, 1});
    screen.setCursorVisible(false);
    screen.clearWindow();
  }
}

}  // namespace

SysopKeyResult handleSysopKey(Session& session, Key key) {
  DoorState& door = session.door;
  switch (key.code()) {
    case Key::Up.code(): adjustTime(session, -5); break;
    case Key::Down.code(): adjustTime(session, 5); break;
    case Key::Right.code(): changeLevel(session, 1); break;
    case Key::Left.code(): changeLevel(session, -1); break;
    case Key::Home.code(): toggleHelpLine(session); break;
    case Key::F3.code(): toggleSwitch(session, &CallerSession::printerOn); break;
    case Key::F4.code(): toggleSwitch(session, &CallerSession::pageBell); break;
    case Key::F7.code(): toggleSwitch(session, &CallerSession::callerAlarm); break;
    case Key::F5.code(): runDosShell(session); break;
    case Key::F8.code(): leaveDoor(session, Farewell::Show); break;
    case Key::F9.code(): switchLocalDisplay(session); break;
    case Key::F10.code():
      if (door.chatActive != 1) runChat(session);
      break;
    case Key::Esc.code():
      if (door.chatActive == 1) return SysopKeyResult::ReturnEscape;
      break;
    case Key::AltX.code(): toggleSysopFlag(session, "X"); break;
    case Key::AltN.code(): toggleSysopFlag(session, "N"); break;
    default: break;
  }
  return SysopKeyResult::Continue;
}

}  // namespace varra
