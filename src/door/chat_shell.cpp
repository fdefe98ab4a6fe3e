// Sysop chat and the sysop's shell. Both save the local screen, and when they
// are over repaint it on both screens and put the interrupted input back.
#include "door/chat_shell.h"

#include <string>

#include "display/status_lines.h"
#include "display/text_output.h"
#include "door/caller_input.h"

namespace varra {

namespace {

constexpr int kSessionRows = 23;

void showInColour(Session& session, const std::string& text, Attribute colour, bool newLine) {
  showText(session, text,
           {.fg = pcColour(colour.foreground()),
            .bg = pcColour(colour.background()),
            .blink = colour.blink(),
            .newLine = newLine});
}

// The interrupted input and where the caller's cursor stood.
struct Interrupted {
  int16_t row, col;
  std::string inputText;
};

Interrupted interrupted(const DoorState& door) { return Interrupted{door.cursorRow, door.cursorCol, door.inputText}; }

// Both screens as they were, both cursors back, the input as it was.
void resume(Session& session, const ScreenCopy& copy, const Interrupted& before) {
  DoorState& door = session.door;
  repaintScreen(session, copy);
  door.cursorRow = before.row;
  door.cursorCol = before.col;
  showText(session, "");
  door.inputText = before.inputText;
}

}  // namespace

ScreenCopy saveScreen(const LocalScreen& screen) {
  ScreenCopy copy;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) copy[(row - 1) * kScreenCols + col - 1] = screen.cell({row, col});
  }
  return copy;
}

// Rows 1 to 23 in runs of one colour; rows 24 and 25 belong to the status lines.
void repaintScreen(Session& session, const ScreenCopy& copy) {
  clearScreen(session, PcColour::Black);
  Attribute current = copy[0].attr;
  std::string run;
  for (int row = 1; row <= kSessionRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = copy[(row - 1) * kScreenCols + col - 1];
      if (cell.attr == current) {
        run += static_cast<char>(cell.ch);
        continue;
      }
      showInColour(session, run, current, false);
      showInColour(session, std::string(1, static_cast<char>(cell.ch)), cell.attr, false);
      run.clear();
      current = cell.attr;
    }
    showInColour(session, run, current, row < kSessionRows);
    run.clear();
  }
}

void runChat(Session& session) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  const bool displayBefore = c.screenDisplay;
  c.screenDisplay = true;
  const ScreenCopy copy = saveScreen(session.screen());
  const Interrupted before = interrupted(door);

  clearScreen(session, PcColour::Black);
  const LocalTime start = session.now();
  showText(session, "Sysop CHAT active at " + hoursAndMinutes(start), {.newLine = true});
  door.chatActive = 1;
  door.cursorRow = 3;
  door.cursorCol = 1;
  for (;;) {
    session.screen().placeCursor({door.cursorRow, door.cursorCol});
    if (door.inputText == Key::Esc.text()) break;
    readInput(session, {.maxLength = 0});
  }

  door.inputText.clear();
  newLines(session, 2);
  const LocalTime end = session.now();
  showText(session, "Sysop CHAT ended at " + hoursAndMinutes(end), {.newLine = true});
  // The caller gets the chat time back (across midnight the count is negative).
  adjustTime(session, -(minuteOfDay(end) - minuteOfDay(start)));

  door.chatActive = 0;
  c.screenDisplay = displayBefore;
  if (!displayBefore) {
    LocalScreen& screen = session.screen();
    screen.setColours(PcColour::LightGrey, PcColour::Black);
    screen.setWindow(1, kScreenRows);
    screen.clearWindow();
  }
  waitForEnter(session);
  resume(session, copy, before);
}

void runDosShell(Session& session) {
  DoorState& door = session.door;
  const ScreenCopy copy = saveScreen(session.screen());
  const Interrupted before = interrupted(door);

  newLines(session, 1);
  // At a "Press (ENTER)" prompt the notice lands on the prompt's row. The
  // sysop's screen blanks that row first, so that the notice stands alone
  // there; the caller's line gets the bytes it always has.
  session.screen().placeCursor({door.cursorRow, 1});
  session.screen().write("\x1b[2K");
  session.screen().placeCursor({door.cursorRow, door.cursorCol});
  showText(session, "Sysop has exited to DOS ...", {.fg = PcColour::LightRed, .newLine = true});
  newLines(session, 1);
  LocalScreen& screen = session.screen();
  screen.setWindow(1, kScreenRows);
  screen.clearWindow();
  session.platform.shell.runInteractiveShell();
  screen.clearWindow();
  // Time in the shell is not the caller's idleness.
  door.lastKeyTime = session.secondsNow();

  clearScreen(session, PcColour::Black);
  newLines(session, 2);
  showText(session, "I'm back. Thanks for waiting!", {.fg = PcColour::LightCyan, .newLine = true, .centre = true});
  waitForEnter(session);
  resume(session, copy, before);
}

}  // namespace varra
