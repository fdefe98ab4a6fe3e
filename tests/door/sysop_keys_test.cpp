/*
 * Tests the handling of sysop keys on a session whose remote caller the fixture sets up. Each test
 * presses keys through handleSysopKey on the TestPlatform's session, then checks the caller and
 * door state and what rows 24 and 25 of the local screen show. SetUp fills in the caller and then
 * calls updateStatus, so the status line is already drawn before the first press. The expected
 * figures fit a test clock that stands three minutes past the 14:00 logon, as the 14:03 chat
 * banner also shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/status_lines.h"
#include "door/sysop_keys.h"
#include "support/test_platform.h"

namespace varra {
namespace {

using testing::exitCodeOf;
using testing::TestPlatform;

class SysopKeys : public ::testing::Test {
 protected:
  // Door start and logon are both 14 * 60 = 840 minutes. The cursor at row 6, column 12 is the
  // position that F9 must bring back.
  void SetUp() override {
    tp.connectRemoteCaller();
    CallerSession& c = caller();
    c.dropFileKind = kPcboardSys;
    c.nodeNumber = 1;
    state().doorStartMinute = 14 * 60;
    c.logonMinute = 14 * 60;
    c.minutesLeftAtStart = 60;
    c.securityLevel = 20;
    state().cursorRow = 6;
    state().cursorCol = 12;
    updateStatus(tp.session);
  }
  CallerSession& caller() { return tp.session.caller; }
  DoorState& state() { return tp.session.door; }
  SysopKeyResult press(Key key) { return handleSysopKey(tp.session, key); }
  // The 80 padding blanks let substr reach past the end of a short row without std::out_of_range
  // being thrown.
  std::string row(int r) { return tp.screen.rowText(r) + std::string(80, ' '); }

  TestPlatform tp;
};

// Up lowers timeAdjust by 5 and Down raises it by 5, so minutes left is 60 - 3 elapsed - (-5) =
// 62, then 60 - 3 - 5 = 52 after two Downs. Right and Left move the security level by one, and the
// status line is redrawn after each press.
TEST_F(SysopKeys, ArrowsChangeTimeAndLevelAndRedraw) {
  press(Key::Up);
  EXPECT_EQ(caller().timeAdjust, -5);
  EXPECT_EQ(row(25).substr(70, 3), " 62");
  press(Key::Down);
  press(Key::Down);
  EXPECT_EQ(caller().timeAdjust, 5);
  EXPECT_EQ(row(25).substr(70, 3), " 52");
  press(Key::Right);
  EXPECT_EQ(caller().securityLevel, 21);
  EXPECT_EQ(row(25).substr(14, 9), "Sec(0)=21");
  press(Key::Left);
  press(Key::Left);
  EXPECT_EQ(caller().securityLevel, 19);
  EXPECT_EQ(row(25).substr(14, 9), "Sec(0)=19");
}

// Minutes left stay within 0..32767 and the count of minutes taken within
// its 16 bits whatever the sysop presses; taking time back after the most
// was given acts at once. Five digits end in column 73 like the others.
TEST_F(SysopKeys, ArrowsHoldTheMinutesLeftAtBothEnds) {
  // Each case sets the start minutes and the adjustment, presses one key a number of times, and
  // gives the minutes left expected afterwards.
  const struct {
    const char* name;
    int16_t atStart, adjust;
    Key key;
    int presses;
    int16_t left;
  } cases[] = {
      {"Up at the most", 32767, 0, Key::Up, 1, 32767},
      {"Up to the most", 32760, 0, Key::Up, 3, 32767},
      {"Up many times, then Down", 32767, 0, Key::Up, 10000, 32767},
      {"Down at none", 3, 0, Key::Down, 1, 0},
      {"Down at the limit of the count", 0, 32765, Key::Down, 3, 0},
      {"Up at the limit of the count", 0, -32765, Key::Up, 3, 32765},
      {"Up from none", -40, 0, Key::Up, 1, 0},
  };
  // The cases share one fixture, so each one sets both inputs again before it presses.
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    caller().minutesLeftAtStart = t.atStart;
    caller().timeAdjust = t.adjust;
    for (int i = 0; i < t.presses; ++i) press(t.key);
    EXPECT_EQ(caller().minutesLeft, t.left);
    // Columns 68 to 72 hold the minutes right-aligned in five places. Stripping the leading blanks
    // compares only the digits, so "    0" must read "0".
    const std::string shown = row(25).substr(68, 5);
    EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')), std::to_string(t.left));
    // Only at the cap does one Down have to drop exactly 5, to 32762. This shows that Ups pressed
    // past the cap were never stored.
    if (t.left == 32767) {
      press(Key::Down);
      EXPECT_EQ(caller().minutesLeft, 32762);
    }
  }
}

// F3, F4 and F7: the switch and the column of its mark in the help line.
struct SwitchCase {
  const char* name;
  Key key;
  // A pointer to a CallerSession member lets one test body toggle whichever int16 switch the case
  // names.
  int16_t CallerSession::*flag;
  int col;
};

const SwitchCase kSwitchCases[] = {
    {"F3Printer", Key::F3, &CallerSession::printerOn, 12},
    {"F4PageBell", Key::F4, &CallerSession::pageBell, 24},
    {"F7CallerAlarm", Key::F7, &CallerSession::callerAlarm, 47},
};

// Combines the fixture's SetUp with one SwitchCase for each instantiation.
class SwitchKeys : public SysopKeys, public ::testing::WithParamInterface<SwitchCase> {};

// A switch reads -1 when on and 0 when off. Every press brings up the help line, where the mark at
// the case's column follows the switch.
TEST_P(SwitchKeys, ToggleAndShowTheHelpLineWithTheNewMark) {
  const SwitchCase& s = GetParam();
  ASSERT_EQ(row(25).substr(59, 9), "HOME=Help");
  press(s.key);
  EXPECT_EQ(caller().*s.flag, -1);
  EXPECT_EQ(state().helpLineShown, 1);
  EXPECT_EQ(tp.screen.cell({25, s.col}).ch, 'Y');
  press(s.key);
  EXPECT_EQ(caller().*s.flag, 0);
  EXPECT_EQ(state().helpLineShown, 1);
  EXPECT_EQ(tp.screen.cell({25, s.col}).ch, 'N');
  caller().*s.flag = 5;  // anything but -1 turns on
  press(s.key);
  EXPECT_EQ(caller().*s.flag, -1);
}

// The generator names each instantiation after its case, for example Cases/SwitchKeys.F3Printer.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchKeys, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Home flips helpLineShown between 1 and 0, and row 25 then shows the help text or the status line
// with "HOME=Help".
TEST_F(SysopKeys, HomeSwitchesBetweenHelpAndStatus) {
  press(Key::Home);
  EXPECT_EQ(state().helpLineShown, 1);
  EXPECT_EQ(row(25).substr(0, 13), "  F3=Print[N]");
  press(Key::Home);
  EXPECT_EQ(state().helpLineShown, 0);
  EXPECT_EQ(row(25).substr(59, 9), "HOME=Help");
}

// AltN sets the flag to "N" or, if it is already "N", to a blank. AltX does the same with "X". The
// flag is drawn at row 24, column 74.
TEST_F(SysopKeys, AltNCyclesTheSysopFlagAndShowsIt) {
  caller().sysopFlag = "X";
  press(Key::AltN);
  EXPECT_EQ(caller().sysopFlag, "N");
  EXPECT_EQ(tp.screen.cell({24, 74}).ch, 'N');
  press(Key::AltN);
  EXPECT_EQ(caller().sysopFlag, " ");
  press(Key::AltX);
  EXPECT_EQ(caller().sysopFlag, "X");
  EXPECT_EQ(tp.screen.cell({24, 74}), (Cell{'X', Attribute::of(16, 7)}));
  press(Key::AltX);
  EXPECT_EQ(caller().sysopFlag, " ");
}

// For the USERS.SYS and DOOR.SYS kinds, AltN leaves the "X" set by AltX untouched.
TEST_F(SysopKeys, AltKeysOnlyForPcboardKinds) {
  caller().dropFileKind = kUsersSys;
  press(Key::AltX);
  EXPECT_EQ(caller().sysopFlag, "X");
  caller().dropFileKind = kDoorSys;
  press(Key::AltN);
  EXPECT_EQ(caller().sysopFlag, "X");
}

// Off, the window spans rows 1 to 25 and the cursor is hidden. On, the window ends at row 23
// again, the status line is redrawn and the cursor returns to where SetUp put it.
TEST_F(SysopKeys, F9SwitchesTheLocalDisplayOffAndOn) {
  press(Key::F9);
  EXPECT_FALSE(caller().screenDisplay);
  EXPECT_EQ(tp.screen.windowTop(), 1);
  EXPECT_EQ(tp.screen.windowBottom(), 25);
  EXPECT_FALSE(tp.screen.cursorVisible());
  EXPECT_EQ(tp.screen.cell({25, 60}), (Cell{' ', Attribute::of(7, 0)}));  // whole screen cleared

  press(Key::F9);
  EXPECT_TRUE(caller().screenDisplay);
  EXPECT_EQ(tp.screen.windowBottom(), 23);
  EXPECT_TRUE(tp.screen.cursorVisible());
  EXPECT_EQ(row(25).substr(59, 9), "HOME=Help");
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{6, 12}));
}

// Outside a chat Esc yields Continue. With chatActive nonzero it yields ReturnEscape.
TEST_F(SysopKeys, EscEndsOnlyAChat) {
  EXPECT_EQ(press(Key::Esc), SysopKeyResult::Continue);
  state().chatActive = 1;
  EXPECT_EQ(press(Key::Esc), SysopKeyResult::ReturnEscape);
}

// An unchanged screen generation shows that nothing was drawn at all. A shell run count of 0 shows
// that no key started one.
TEST_F(SysopKeys, OtherKeysAndF10DuringAChatDoNothing) {
  state().chatActive = 1;
  const CallerSession before = caller();
  const DoorState stateBefore = state();
  const uint64_t generation = tp.screen.generation();
  for (const Key key : {Key::F10, Key::F1, Key::character('A'), Key::character('\0')}) {
    EXPECT_EQ(press(key), SysopKeyResult::Continue);
  }
  EXPECT_EQ(tp.screen.generation(), generation);
  EXPECT_EQ(caller().timeAdjust, before.timeAdjust);
  EXPECT_EQ(caller().securityLevel, before.securityLevel);
  EXPECT_EQ(state().helpLineShown, stateBefore.helpLineShown);
  EXPECT_EQ(tp.shell.runs, 0);
}

// F5 runs the shell once and still yields Continue.
TEST_F(SysopKeys, F5RunsTheShell) {
  tp.keyboard.typeText("\r");  // the Enter that the return from the shell waits for
  EXPECT_EQ(press(Key::F5), SysopKeyResult::Continue);
  EXPECT_EQ(tp.shell.runs, 1);
}

// The chat sends its banner with the clock time down the line, and chatActive is 0 again once Esc
// has ended it.
TEST_F(SysopKeys, F10StartsAChatOutsideOne) {
  tp.keyboard.keys = {Key::Esc, Key::Enter};  // Esc ends the chat, Enter the pause after it
  EXPECT_EQ(press(Key::F10), SysopKeyResult::Continue);
  EXPECT_NE(tp.line().takeSent().find("Sysop CHAT active at 14:03"), std::string::npos);
  EXPECT_EQ(state().chatActive, 0);
}

// F8 ends the program, and exitCodeOf catches that end and returns its exit code, here 0.
TEST_F(SysopKeys, F8LeavesTheDoor) {
  caller().dropFileKind = kDoor32Sys;  // written back: nothing, so nothing can fail
  EXPECT_EQ(exitCodeOf([&] { press(Key::F8); }), 0);
}

}  // namespace
}  // namespace varra
