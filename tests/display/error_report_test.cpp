/*
 * Checks the fatal-error path: the message table for error numbers, the number and line formats of
 * the report, the large ERROR! lettering on the local screen, and reportError. reportError waits,
 * appends the report to VESTIB.ERR, shows it locally and ends the program by throwing ProgramEnd
 * with exit code 1. The ReportError fixture runs each report on a TestPlatform with a remote
 * caller connected. exitCodeOf returns only the exit code, while endOf keeps the whole ProgramEnd
 * so the text meant for standard error can be checked.
 */
#include "display/error_report.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/local_screen.h"
#include "support/test_platform.h"

namespace varra {
namespace {

// Reports written by reportError read 14:03:24, two seconds after this time, because its wait runs
// on the fake clock first.
const LocalTime kChristmas{1995, 12, 25, 14, 3, 22};

TEST(ErrorReport, MessagesAndUnknownNumbers) {
  const std::pair<int, const char*> cases[] = {
      {1, "NEXT without FOR"},  {53, "File not found"},        {62, "Input Past End"},
      {75, "Path/File access error"}, {76, "Path not found"}, {8, "Undefined error"},
      {0, "Undefined error"},   {-53, "Undefined error"},      {77, "Undefined error"},
  };
  // Only the numbers in the table have their own text; 8, 0, negatives and 77 all fall back to
  // Undefined error.
  for (const auto& [number, message] : cases) EXPECT_EQ(errorMessage(number), message) << number;
}

TEST(ErrorReport, SignedNumberTextHasSignPositionAndOneTrailingBlank) {
  // The sign position is a blank for zero and positive numbers and a minus otherwise, and one
  // trailing blank follows. LLONG_MIN prints whole, so the full long long range is covered.
  EXPECT_EQ(signedNumberText(53), " 53 ");
  EXPECT_EQ(signedNumberText(-7), "-7 ");
  EXPECT_EQ(signedNumberText(0), " 0 ");
  EXPECT_EQ(signedNumberText(LLONG_MIN), "-9223372036854775808 ");
}

TEST(ErrorReport, TheLineForm) {
  // The double blanks after # and before ON come from the sign position and the trailing blank of
  // signedNumberText.
  EXPECT_EQ(errorReportLine(53, 30, kChristmas),
            "Vestibule: ERROR #  53  in Line 30  ON 12-25-1995 AT 14:03:22");
}

TEST(ErrorReport, UnknownNumberAndNegativeStepInTheLine) {
  // A negative step puts its minus in the sign position, so no blank follows "Line".
  EXPECT_EQ(errorReportLine(8, -7, kChristmas),
            "Vestibule: ERROR #  8  in Line-7  ON 12-25-1995 AT 14:03:22");
}

// The 8 x 8 block of letter k as text, '#' for a drawn cell, '.' otherwise.
std::string block(const LocalScreen& screen, int k) {
  std::string dots;
  // Letter k fills rows 8 to 15 and columns 20 + 8k to 27 + 8k, so the six letters span columns 20
  // to 67.
  for (int r = 8; r <= 15; ++r) {
    for (int c = 20 + 8 * k; c <= 27 + 8 * k; ++c) dots += screen.cell({r, c}).ch == '#' ? '#' : '.';
  }
  return dots;
}

TEST(LargeError, SetDotsAreBlinkingWhiteOnRedHashesAndClearDotsLeaveCells) {
  LocalScreen screen;
  // Every cell starts as '.' in another attribute. Any cell that changes must be a '#' inside the
  // letter area, which shows that clear dots leave their cells alone.
  const Cell before{'.', Attribute::of(3, 1)};
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) screen.setCell({r, c}, before);
  }
  drawLargeError(screen);

  int drawn = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.cell({r, c});
      if (cell == before) continue;
      ++drawn;
      EXPECT_EQ(cell, (Cell{'#', Attribute{0xCF}})) << r << "," << c;
      EXPECT_TRUE(r >= 8 && r <= 15 && c >= 20 && c <= 67) << r << "," << c;
    }
  }
  EXPECT_GT(drawn, 0);
  // Attribute::of(31, 4) and the raw value name the same attribute, which ties this check to the
  // colour used in LocalScreenShowsBellLettersAndMessage.
  EXPECT_EQ(Attribute::of(31, 4), Attribute{0xCF});
}

TEST(LargeError, SixLettersOfERRORBang) {
  LocalScreen screen;
  drawLargeError(screen);
  const std::string e = block(screen, 0), r = block(screen, 1), o = block(screen, 3),
                    bang = block(screen, 5);
  // Letters 1, 2 and 4 are the three Rs and must match. E, R, O and ! must all differ, and each
  // must draw at least one cell.
  EXPECT_EQ(block(screen, 2), r);
  EXPECT_EQ(block(screen, 4), r);
  EXPECT_EQ((std::set<std::string>{e, r, o, bang}).size(), 4u);
  for (const std::string& letter : {e, r, o, bang}) {
    EXPECT_NE(letter.find('#'), std::string::npos);
  }
}

using testing::exitCodeOf;
using testing::TestPlatform;

class ReportError : public ::testing::Test {
 protected:
  // A remote caller is connected so that the tests can check that nothing is sent down the
  // caller's line.
  void SetUp() override { tp.connectRemoteCaller(); }
  CallerSession& caller() { return tp.session.caller; }
  int report(int number, int step, const std::string& detail = {}) {
    return exitCodeOf([&] { reportError(tp.session, number, step, detail); });
  }
  ProgramEnd endOf(int number, int step, const std::string& detail = {}) {
    try {
      reportError(tp.session, number, step, detail);
    } catch (const ProgramEnd& end) {
      return end;
    }
    // Reaching this point means reportError returned without throwing, which shows up as exit code
    // -1.
    return ProgramEnd{-1};
  }
  std::string errorFile() {
    std::ifstream in(tp.path("VESTIB.ERR"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TestPlatform tp;
};

TEST_F(ReportError, AppendsTheLineAfterTheWaitAndEndsWithExitCode1) {
  EXPECT_EQ(report(53, 30), 1);
  // The two-second wait runs on the fake clock before the line is written.
  EXPECT_EQ(errorFile(), "Vestibule: ERROR #  53  in Line 30  ON 12-25-1995 AT 14:03:24\r\n");
  // The wait goes through tp.idle exactly once.
  EXPECT_EQ(tp.idle.waits, 1);
  EXPECT_EQ(tp.line().takeSent(), "");
}

TEST_F(ReportError, TwoReportsKeepEarlierLines) {
  // The report is appended, so the earlier line stays. Each later report is two seconds later
  // because of its own wait.
  std::ofstream(tp.path("VESTIB.ERR"), std::ios::binary) << "earlier line\r\n";
  report(8, -7);
  report(62, 4);
  EXPECT_EQ(errorFile(),
            "earlier line\r\n"
            "Vestibule: ERROR #  8  in Line-7  ON 12-25-1995 AT 14:03:24\r\n"
            "Vestibule: ERROR #  62  in Line 4  ON 12-25-1995 AT 14:03:26\r\n");
}

TEST_F(ReportError, StartUpStepsSwitchToALocalSessionWithTheDisplayOn) {
  // In the cases checked, only the steps from 10 to 70 in tens switch to local mode with the
  // screen display on. The other steps, such as 45 and 75, leave both as they were.
  for (const int step : {10, 20, 30, 40, 50, 60, 70}) {
    caller().localMode = 0;
    caller().screenDisplay = false;
    report(53, step);
    EXPECT_EQ(caller().localMode, 1) << step;
    EXPECT_TRUE(caller().screenDisplay) << step;
  }
  for (const int step : {0, 4, 45, 73, 75, 80, 100}) {
    caller().localMode = 0;
    caller().screenDisplay = false;
    report(53, step);
    EXPECT_EQ(caller().localMode, 0) << step;
    EXPECT_FALSE(caller().screenDisplay) << step;
  }
}

// VESTIB.ERR that cannot be written (here a directory in its place): the
// line goes to standard error at the end, with why the file did not take it.
TEST_F(ReportError, AFailingErrorFileEndsTheProgramWithTheLineForStandardError) {
  std::filesystem::create_directory(tp.path("VESTIB.ERR"));
  const ProgramEnd end = endOf(53, 30);
  EXPECT_EQ(end.exitCode, 1);
  // The bell still sounds even though the file write failed.
  EXPECT_EQ(tp.screen.bellCount(), 1);
  const std::string line = "Vestibule: ERROR #  53  in Line 30  ON 12-25-1995 AT 14:03:24\n";
  // The text for standard error starts with the report line ended by LF, then says the file did
  // not take it and names the file's path.
  EXPECT_EQ(end.standardError.rfind(line, 0), 0u) << end.standardError;
  EXPECT_NE(end.standardError.find("not in VESTIB.ERR ("), std::string::npos);
  EXPECT_NE(end.standardError.find(tp.path("VESTIB.ERR").string()), std::string::npos);
}

// The detail says what failed and why: indented below the line in
// VESTIB.ERR, and the same lines for standard error (main writes them there
// unless standard error is the caller's line).
TEST_F(ReportError, TheDetailGoesBelowTheLineInTheFileAndToStandardError) {
  const std::string line = "Vestibule: ERROR #  53  in Line 30  ON 12-25-1995 AT 14:03:24";
  const std::string detail = "reading /bbs/node1/DOOR.SYS: No such file or directory";
  const ProgramEnd end = endOf(53, 30, detail);
  EXPECT_EQ(end.exitCode, 1);
  // In the file, CR LF endings and a two-blank indent. For standard error, the same lines end in
  // LF.
  EXPECT_EQ(errorFile(), line + "\r\n  " + detail + "\r\n");
  EXPECT_EQ(end.standardError, line + "\n  " + detail + "\n");
  EXPECT_EQ(tp.line().takeSent(), "");
}

TEST_F(ReportError, WithoutADetailOnlyTheLineIsWritten) {
  const ProgramEnd end = endOf(6, 207);
  // Without a detail, no indented line follows the report.
  EXPECT_EQ(errorFile(), "Vestibule: ERROR #  6  in Line 207  ON 12-25-1995 AT 14:03:24\r\n");
  EXPECT_EQ(end.standardError, "Vestibule: ERROR #  6  in Line 207  ON 12-25-1995 AT 14:03:24\n");
}

TEST_F(ReportError, LocalScreenShowsBellLettersAndMessage) {
  report(8, 3);
  EXPECT_EQ(tp.screen.bellCount(), 1);
  // Row 8, column 21 falls inside the E, so the large letters are drawn together with the bell.
  EXPECT_EQ(tp.screen.cell({8, 21}), (Cell{'#', Attribute::of(31, 4)}));
  const std::string message = "Undefined error  Aborting.......";
  EXPECT_EQ(tp.screen.rowText(20), std::string(19, ' ') + message);
  // The message starts in column 20, so for Undefined error columns 20 to 34 share one attribute.
  // The "  Aborting......." tail, from column 35, has another. The cursor is then left at the
  // start of row 21.
  EXPECT_EQ(tp.screen.cell({20, 20}).attr, Attribute::of(28, 0));
  EXPECT_EQ(tp.screen.cell({20, 34}).attr, Attribute::of(28, 0));  // last letter of the message
  EXPECT_EQ(tp.screen.cell({20, 35}).attr, Attribute::of(15, 0));
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{21, 1}));
}

}  // namespace
}  // namespace varra
