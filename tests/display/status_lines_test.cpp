/*
 * Checks the two status rows, 24 and 25, that updateStatus draws on the local screen, and the help
 * rows that toggleHelpLine puts in their place. The StatusLines fixture sets up a remote DOOR.SYS
 * caller with known fields, and the table-driven TimeTable and FieldTable tests each change a few
 * inputs before drawing. Besides text and attributes, the tests check that drawing puts the
 * session's window, colours and cursor back, and that the minute counts are kept up even when
 * nothing is drawn.
 */
#include "display/status_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_platform.h"

namespace varra {
namespace {

using testing::TestPlatform;

// kBar covers most of both rows. kNode covers only the node number and the blank that pads a
// one-digit node.
constexpr Attribute kBar = Attribute::of(0, 7);
constexpr Attribute kNode = Attribute::of(14, 4);

// A remote caller on a DOOR.SYS node; the fake clock stands at 14:03:22.
class StatusLines : public ::testing::Test {
 protected:
  // Logon at 13:45 with the clock at 14:03 gives 18 minutes used. The door started at 14:00, so 60
  // - 3 = 57 minutes are left. These are the numbers near the ends of rows 24 and 25. Drawing must
  // return the cursor to 6,12.
  void SetUp() override {
    tp.connectRemoteCaller();
    CallerSession& c = caller();
    c.dropFileKind = kDoorSys;
    c.nodeNumber = 1;
    c.errorCorrecting = true;
    c.userName = "JOHN DOE";
    state().programTitle = "Varra!";
    state().versionText = " v1.40";
    c.logonTime = "13:45";
    c.logonMinute = 13 * 60 + 45;
    state().doorStartMinute = 14 * 60;
    c.minutesLeftAtStart = 60;
    c.lastCallDate = "12-20-95";
    c.securityLevel = 20;
    c.timesOn = 5;
    c.totalUploads = 3;
    c.totalDownloads = 7;
    state().cursorRow = 6;
    state().cursorCol = 12;
  }
  CallerSession& caller() { return tp.session.caller; }
  DoorState& state() { return tp.session.door; }
  void at(int hour, int minute) { tp.clock.set({1995, 12, 26, hour, minute, 0}); }
  std::string row(int r) { return tp.screen.rowText(r); }

  TestPlatform tp;
};

TEST_F(StatusLines, BothLinesFieldByField) {
  updateStatus(tp.session);
  // Row 24 holds the node, the speed with E for error correction, the name, the title with its
  // version, the minutes used and the logon time. Row 25 holds G (A without ANSI), the last call,
  // security, times on, uploads and downloads, the HOME hint, the minutes left and the clock.
  EXPECT_EQ(row(24),
            "1 (38400E) JOHN DOE             Varra! v1.40                           18 13:45");
  EXPECT_EQ(row(25),
            "G (12-20-95)  Sec(0)=20   Times On= 5   Up:Dn=3:7          HOME=Help   57 14:03");
  EXPECT_EQ(tp.screen.cell({24, 1}).attr, kNode);
  EXPECT_EQ(tp.screen.cell({24, 2}).attr, kNode);
  EXPECT_EQ(tp.screen.cell({24, 3}).attr, kBar);
  EXPECT_EQ(tp.screen.cell({24, 74}).attr, kBar);
  EXPECT_EQ(tp.screen.cell({25, 80}), (Cell{' ', kBar}));
}

TEST_F(StatusLines, DrawingLeavesTheSessionWindowAndCursor) {
  state().helpLineShown = 1;
  updateStatus(tp.session);
  // helpLineShown is cleared, and the window stays at rows 1 to 23.
  EXPECT_EQ(state().helpLineShown, 0);
  EXPECT_EQ(tp.screen.windowTop(), 1);
  EXPECT_EQ(tp.screen.windowBottom(), 23);
  EXPECT_EQ(tp.screen.colours(), Attribute::of(15, 0));
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{6, 12}));
  EXPECT_TRUE(tp.screen.cursorVisible());
}

// Time bookkeeping: door start, logon, minutes at start, adjustment, clock.
struct TimeCase {
  const char* name;
  // All times are minutes since midnight.
  int doorStart, logon, atStart, adjust, hour, minute;
  int inDoor, used, left;
};

// Left is the minutes at start, less the minutes in the door, less the adjustment, held to
// 0..32767. DoorStartedBeforeMidnight: the door started at 23:50, so the clock at 00:05 gives 15
// minutes in the door; logon at 23:40 gives 25 used; 30 - 15 - 0 leaves 15. MinusOneBecomesZero:
// 30 - 26 - 5 = -1, shown as 0. MostGivenIsHeld: 32767 - 1 + 32768 is held at 32767.
const TimeCase kTimeCases[] = {
    {"DoorStartedBeforeMidnight", 23 * 60 + 50, 23 * 60 + 40, 30, 0, 0, 5, 15, 25, 15},
    {"AdjustBeyondAllowanceGivesZero", 14 * 60, 14 * 60, 30, 40, 14, 3, 3, 3, 0},
    {"LoggedOnBeforeMidnight", 10, 23 * 60 + 50, 60, 0, 0, 10, 0, 20, 60},
    {"MinusOneBecomesZero", 14 * 60, 14 * 60, 30, 5, 14, 26, 26, 26, 0},
    {"OneMinuteLeftStays", 14 * 60, 14 * 60, 30, 0, 14, 29, 29, 29, 1},
    {"NegativeAdjustGivesTime", 14 * 60, 13 * 60, 30, -10, 14, 20, 20, 80, 20},
    {"MostMinutesStay", 14 * 60, 14 * 60, 32767, 0, 14, 0, 0, 0, 32767},
    {"MoreThanTheFieldHoldsIsHeld", 14 * 60, 14 * 60, 32767, -5, 14, 0, 0, 0, 32767},
    {"MostGivenIsHeld", 14 * 60, 14 * 60, 32767, -32768, 14, 1, 1, 1, 32767},
    {"MostTakenIsZero", 14 * 60, 14 * 60, -32768, 32767, 14, 1, 1, 1, 0},
};

class TimeTable : public StatusLines, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeTable, Minutes) {
  const TimeCase& t = GetParam();
  // The casts match the 16-bit fields, and the table reaches both -32768 and 32767.
  state().doorStartMinute = static_cast<int16_t>(t.doorStart);
  caller().logonMinute = static_cast<int16_t>(t.logon);
  caller().minutesLeftAtStart = static_cast<int16_t>(t.atStart);
  caller().timeAdjust = static_cast<int16_t>(t.adjust);
  at(t.hour, t.minute);
  updateStatus(tp.session);
  EXPECT_EQ(state().minutesInDoor, t.inDoor);
  EXPECT_EQ(caller().minutesUsed, t.used);
  EXPECT_EQ(caller().minutesLeft, t.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeTable, ::testing::ValuesIn(kTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusLines, OffOrNotDisplayedStillCountsButDrawsNothing) {
  const Cell marker{'Z', Attribute::of(2, 0)};
  // One round sets statusLinesOff and the other clears screenDisplay, so each round has exactly
  // one reason to draw nothing. The minutes are still updated (60 - 3 - 40 = 17) and the help flag
  // still toggles, but the marker cells stay in place.
  for (const bool off : {true, false}) {
    caller().statusLinesOff = off ? 1 : 0;
    caller().screenDisplay = off;
    tp.screen.setCell({24, 1}, marker);
    tp.screen.setCell({25, 80}, marker);
    caller().timeAdjust = 40;
    updateStatus(tp.session);
    EXPECT_EQ(caller().minutesLeft, 17);
    toggleHelpLine(tp.session);
    EXPECT_EQ(state().helpLineShown, 1);
    EXPECT_EQ(tp.screen.cell({24, 1}), marker);
    EXPECT_EQ(tp.screen.cell({25, 80}), marker);
    // Help is reset so that the next round starts from the status rows.
    state().helpLineShown = 0;
  }
}

// Row 24 and 25 texts that depend on one field.
struct FieldCase {
  const char* name;
  void (*set)(CallerSession&);
  int row, col;
  const char* text;
};

// The clock stands at minute 843, so a logonMinute of 843 - 1000 + 1440 means 1000 minutes used
// across midnight, and 1003 at start less 3 in the door leaves 1000. Both counts are right-aligned
// to end in column 73, so four digits start in column 70. Times on below 10 gets a leading blank,
// and from 1,000 it gets a thousands comma.
const FieldCase kFieldCases[] = {
    {"Node7DigitAndSpace", [](CallerSession& c) { c.nodeNumber = 7; }, 24, 1, "7 (38400E)"},
    {"Node12TwoDigits", [](CallerSession& c) { c.nodeNumber = 12; }, 24, 1, "12(38400E)"},
    {"NoEWithoutErrorCorrection", [](CallerSession& c) { c.errorCorrecting = false; }, 24, 3,
     "(38400) JOHN"},
    {"NoEInALocalSession", [](CallerSession& c) { c.localMode = 1; }, 24, 3, "(38400) JOHN"},
    {"Used1000FromColumn70", [](CallerSession& c) { c.logonMinute = 843 - 1000 + 1440; }, 24, 69,
     " 1000 "},
    {"Used999FromColumn71", [](CallerSession& c) { c.logonMinute = 843 - 999 + 1440; }, 24, 69,
     "  999 "},
    {"Used5RightAligned", [](CallerSession& c) { c.logonMinute = 843 - 5; }, 24, 69, "    5 "},
    {"Left1000FromColumn70", [](CallerSession& c) { c.minutesLeftAtStart = 1003; }, 25, 69, " 1000 "},
    {"Left0", [](CallerSession& c) { c.timeAdjust = 100; }, 25, 69, "    0 "},
    {"TimesOn5", [](CallerSession& c) { c.timesOn = 5; }, 25, 27, "Times On= 5   Up:Dn="},
    {"TimesOn0", [](CallerSession& c) { c.timesOn = 0; }, 25, 27, "Times On= 0   Up:Dn="},
    {"TimesOn10", [](CallerSession& c) { c.timesOn = 10; }, 25, 27, "Times On=10  Up:Dn="},
    {"TimesOn100", [](CallerSession& c) { c.timesOn = 100; }, 25, 27, "Times On=100  Up:Dn="},
    {"TimesOn1234", [](CallerSession& c) { c.timesOn = 1234; }, 25, 27, "Times On=1,234  Up:Dn="},
    {"TimesOn12345", [](CallerSession& c) { c.timesOn = 12345; }, 25, 27, "Times On=12,345  Up:Dn="},
    {"NoAnsiShowsA", [](CallerSession& c) { c.ansiEnabled = false; }, 25, 1, "A ("},
    {"LongNamePushesTheTitle",
     [](CallerSession& c) { c.userName = "BARTHOLOMEW FITZWILLIAM"; }, 24, 3,
     "(38400E) BARTHOLOMEW FITZWILLIAM  Varra! v1.40"},
    {"SysopFlagForPcboard",
     [](CallerSession& c) {
       // For PCBoard the sysop flag takes column 74, right after the last digit of the minutes
       // used and before the logon time.
       c.dropFileKind = kPcboardSys;
       c.sysopFlag = "N";
     },
     24, 73, "8N13:45"},
};

class FieldTable : public StatusLines, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTable, Text) {
  const FieldCase& f = GetParam();
  f.set(caller());
  updateStatus(tp.session);
  const std::string text = f.text;
  // Padding the row with 80 blanks lets a short row still yield the blanks expected after its
  // text; col counts from 1.
  EXPECT_EQ((row(f.row) + std::string(80, ' ')).substr(f.col - 1, text.size()), text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldTable, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusLines, Node7SpaceIsYellowOnRed) {
  caller().nodeNumber = 7;
  updateStatus(tp.session);
  // The blank after a one-digit node keeps the node colour, and the bar colour starts at column 3.
  EXPECT_EQ(tp.screen.cell({24, 2}), (Cell{' ', kNode}));
  EXPECT_EQ(tp.screen.cell({24, 3}), (Cell{'(', kBar}));
}

TEST_F(StatusLines, SysopFlagBlinksBlackOnGrey) {
  caller().dropFileKind = kUsersSys;
  caller().sysopFlag = "X";
  updateStatus(tp.session);
  // A USERS.SYS caller also shows the sysop flag in column 74, in an attribute of its own.
  EXPECT_EQ(tp.screen.cell({24, 74}), (Cell{'X', Attribute::of(16, 7)}));
}

TEST_F(StatusLines, HelpLineForOtherKinds) {
  caller().nodeNumber = 7;
  caller().pageBell = -1;
  // A switch at -1 shows as [Y] and one at 0 as [N], so only Page reads Y here. The window and
  // cursor stay as the session had them.
  toggleHelpLine(tp.session);
  EXPECT_EQ(state().helpLineShown, 1);
  EXPECT_EQ(row(24),
            "7  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level");
  EXPECT_EQ(row(25),
            "  F3=Print[N]  F4=Page[Y]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat");
  EXPECT_EQ(tp.screen.cell({24, 1}).attr, kNode);
  EXPECT_EQ(tp.screen.cell({24, 4}), (Cell{'\x18', kBar}));
  EXPECT_EQ(tp.screen.cell({25, 24}), (Cell{'Y', kBar}));
  EXPECT_EQ(tp.screen.windowBottom(), 23);
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{6, 12}));
}

TEST_F(StatusLines, HelpLineForPcboardEndsInColumn79) {
  caller().dropFileKind = kPcboardSys;
  caller().nodeNumber = 12;
  caller().printerOn = -1;
  caller().callerAlarm = -1;
  toggleHelpLine(tp.session);
  // PCBoard drop files add the ALT-N and ALT-X keys and shorten the arrow labels, so the row is 79
  // characters long.
  EXPECT_EQ(row(24),
            "12ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = "
            "Level-");
  EXPECT_EQ(row(24).size(), 79u);
  EXPECT_EQ(row(25),
            "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat");
}

TEST_F(StatusLines, HomeTwiceBringsTheStatusLinesBack) {
  toggleHelpLine(tp.session);
  toggleHelpLine(tp.session);
  // The second toggle clears the flag and redraws the status rows, with HOME=Help in columns 60 to
  // 68.
  EXPECT_EQ(state().helpLineShown, 0);
  EXPECT_EQ(row(25).substr(59, 9), "HOME=Help");
}

}  // namespace
}  // namespace varra
