/*
 * Checks the sysop's screen-side actions: repainting the caller's screen from a saved copy of the
 * local screen, copying that screen cell by cell, a sysop chat, and a shell escape started
 * directly or by F5 while waiting for Enter. Each test builds a DoorSession and scripts what
 * happens at each wait of the input loop with onWaits. It then compares the bytes on the in-memory
 * line and the state left in DoorState and CallerSession. The chat and shell tests check that the
 * caller's half-typed input and the cursor position are back where they were afterwards.
 */
#include "door/chat_shell.h"

#include <gtest/gtest.h>

#include "door/caller_input.h"
#include "door/door_test_support.h"

namespace varra::testing {
namespace {

using std::string;

// What showText sends for a run at (row, col) in a sequence of its colour.
string shown(int row, int col, const string& colour, const string& text) {
  // The cursor position sequence comes first, then the colour, the text and a reset; shown(2, 1,
  // grey, "x") gives ESC[2;1f, the grey sequence, x, then ESC[0m.
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f" + colour + text + "\x1b[0m";
}

// Row 24 holds a cell too, yet the expected bytes stop after row 23, so the status line is never
// repainted.
TEST(RepaintScreen, SendsRowsOneTo23InRunsOfOneColour) {
  DoorSession door;
  LocalScreen& screen = door.screen;
  screen.setCell({1, 1}, Cell{'a', Attribute::of(7, 0)});
  screen.setCell({1, 2}, Cell{'b', Attribute::of(7, 0)});
  screen.setCell({1, 3}, Cell{'c', Attribute::of(12 + 16, 1)});  // blinking bright red on blue
  screen.setCell({24, 1}, Cell{'Z', Attribute::of(0, 7)});      // a status line
  const ScreenCopy copy = saveScreen(screen);

  repaintScreen(door.session, copy);

  const string grey = "\x1b[0;37;40m";
  const string blinkingRed = "\x1b[1;31;44m\x1b[5;31;44m";
  // The repaint starts by clearing the caller's screen and homing the cursor in the default
  // colour.
  string expected = "\x1b[1;37;40m\x1b[2J\x1b[H";
  // Neighbouring cells of one colour share a run: a and b go out together at column 1, and c goes
  // out alone at column 3.
  expected += shown(1, 1, grey, "ab") + shown(1, 3, blinkingRed, "c");
  expected += shown(1, 4, blinkingRed, "") + shown(1, 4, grey, " ");
  // The rest of row 1 is blank grey, 76 spaces from column 5 to 80, and every row but the last
  // ends in CR LF.
  expected += shown(1, 5, grey, string(76, ' ')) + "\r\n";
  for (int row = 2; row <= 23; ++row) {
    expected += shown(row, 1, grey, string(80, ' ')) + (row < 23 ? "\r\n" : "");
  }
  EXPECT_EQ(door.line().sent, expected);
}

TEST(SaveScreen, CopiesTheCellsRowByRow) {
  LocalScreen screen;
  screen.setCell({2, 3}, Cell{'q', Attribute::of(14, 1)});
  const ScreenCopy copy = saveScreen(screen);
  // Cells are stored row by row at 80 per row, so row 2, column 3 sits at (2-1)*80 + (3-1) = 82.
  EXPECT_EQ(copy[80 + 2], (Cell{'q', Attribute::of(14, 1)}));
}


// Runs the chat test once with the local display on and once with it off.
class SysopChat : public ::testing::TestWithParam<bool> {};

TEST_P(SysopChat, GivesTheChatMinutesBackAndResumesTheInput) {
  DoorSession door;
  const bool displayOn = GetParam();
  door.c.screenDisplay = displayOn;
  // Raised from DoorSession's 300 seconds so that the 420 seconds the clock jumps during the chat
  // do not trip the keyboard timeout.
  door.c.keyboardTimeout = 1000;
  door.state.inputText = "ab";
  door.state.cursorRow = 5;
  door.state.cursorCol = 9;
  // First wait: the caller types hi and Enter; second wait: seven minutes pass and the sysop
  // presses Esc; third wait: Enter after the chat.
  door.onWaits({door.types("hi\r"),
                [&] {
                  door.clock.advanceSeconds(7 * 60);
                  door.keyboard.typeText("\x1b");
                },
                door.types("\r")});  // Enter after the chat

  runChat(door.session);

  const string sent = door.line().sent;
  EXPECT_NE(sent.find("Sysop CHAT active at 14:03"), string::npos);
  EXPECT_NE(sent.find("\x1b[1;32;40mh"), string::npos);  // the caller's line in light green
  // The start time plus the seven scripted minutes.
  EXPECT_NE(sent.find("Sysop CHAT ended at 14:10"), string::npos);
  // The seven chat minutes are given back to the caller as a negative adjustment.
  EXPECT_EQ(door.c.timeAdjust, -7);
  EXPECT_EQ(door.state.chatActive, 0);
  EXPECT_EQ(door.c.screenDisplay, displayOn);
  EXPECT_EQ(door.state.inputText, "ab");
  EXPECT_EQ(door.state.cursorRow, 5);
  EXPECT_EQ(door.state.cursorCol, 9);
  if (!displayOn) {
    // With the local display off, nothing of the chat is left on the sysop's screen.
    EXPECT_EQ(door.screen.rowText(3), "");
  }
}

INSTANTIATE_TEST_SUITE_P(LocalDisplay, SysopChat, ::testing::Bool());

// The input typed so far and the cursor position are saved over the shell and restored after it.
TEST(DosShell, RunsTheShellAndComesBackToTheInterruptedInput) {
  DoorSession door;
  door.state.inputText = "ab";
  door.state.cursorRow = 5;
  door.state.cursorCol = 9;
  door.state.lastKeyTime = 1;
  door.onWaits({door.types("\r")});
  runDosShell(door.session);
  // The shell fake counts how often it was started.
  EXPECT_EQ(door.shell.runs, 1);
  const string sent = door.line().sent;
  EXPECT_NE(sent.find("Sysop has exited to DOS ..."), string::npos);
  EXPECT_NE(sent.find("I'm back. Thanks for waiting!"), string::npos);
  EXPECT_EQ(door.state.inputText, "ab");
  EXPECT_EQ(door.state.cursorRow, 5);
  EXPECT_EQ(door.state.cursorCol, 9);
  // Unlike the chat, the shell gives back no minutes.
  EXPECT_EQ(door.c.timeAdjust, 0);
  EXPECT_TRUE(sent.ends_with("\x1b[5;9f\x1b[1;37;40m\x1b[0m"));  // both cursors put back
}

// F5 at a "Press (ENTER)" prompt: on the sysop's screen the notice stands
// on a row of its own, not over the prompt; the caller's bytes are as ever.
TEST(DosShell, TheNoticeDoesNotOverwriteAPromptOnTheSysopsScreen) {
  DoorSession door;
  door.state.cursorRow = 22;
  door.state.cursorCol = 1;
  LocalScreen& screen = door.session.screen();
  string noticeRow;
  // Runs after text reaches the local screen and keeps the text of the row showing the notice as
  // it stood then.
  screen.setTextObserver([&](std::string_view) {
    for (int row = 1; row <= kScreenRows; ++row)
      if (screen.rowText(row).find("Sysop has exited to DOS ...") != string::npos) noticeRow = screen.rowText(row);
  });
  // F5 is pressed at the first wait, then Enter is typed at each of the next two waits.
  door.onWaits({[&] { door.keyboard.keys.push_back(Key::F5); }, door.types("\r"), door.types("\r")});
  waitForEnter(door.session);
  EXPECT_EQ(door.shell.runs, 1);
  ASSERT_NE(noticeRow, "");
  // ress matches any part of the Press (ENTER) prompt left on the notice's row.
  EXPECT_EQ(noticeRow.find("ress"), string::npos) << noticeRow;
}

}  // namespace
}  // namespace varra::testing
