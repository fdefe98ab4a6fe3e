/*
 * Checks the caller-facing output routines against a TestPlatform that records the bytes sent to
 * the caller and keeps a model of the local screen. The fixture connects a remote caller with the
 * status lines off. sent() drains the recorded bytes, so each expectation sees only what the calls
 * since the previous drain produced. Table-driven suites each cover one routine: markup rendering,
 * positioning, new lines and screen clears, with instances named after their case. The LocalMirror
 * tests read the local screen's cells and colours instead of the bytes, to show it matches what
 * the caller is sent.
 */
#include "display/status_lines.h"
#include "display/text_output.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "support/test_platform.h"

namespace varra {
namespace {

using testing::TestPlatform;

class TextOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    tp.connectRemoteCaller();
    caller().statusLinesOff = 1;  // keep the status lines out of these tests
  }
  CallerSession& caller() { return tp.session.caller; }
  DoorState& state() { return tp.session.door; }
  // Draining matters because several tests render more than once and compare each rendering on its
  // own.
  std::string sent() { return tp.line().takeSent(); }

  TestPlatform tp;
};

// The codes are not shown, so the 40 visible characters centre at (80 − 40) / 2 = 20, and the
// tracked column ends at 20 + 40 = 60. %^ opens with bright red and then blinking red as two
// sequences, and the closing ^ returns to the default bright white on black.
TEST_F(TextOutput, WorkedExampleWithColour) {
  showText(tp.session, "Would you like to view the %^TOP TEN^ (Y/N)",
           {.row = 7, .col = 1, .centre = true, .markup = true});
  EXPECT_EQ(sent(),
            "\x1b[7;20f\x1b[1;37;40mWould you like to view the \x1b[0m\x1b[1;31;40m\x1b[5;31;40m"
            "TOP TEN\x1b[0m\x1b[1;37;40m (Y/N)\x1b[0m");
  EXPECT_EQ(state().cursorRow, 7);
  EXPECT_EQ(state().cursorCol, 60);
}

// Without graphics the colour sequences go, but the position, the closing reset and the tracked
// column stay the same.
TEST_F(TextOutput, WorkedExampleWithoutColour) {
  caller().graphics = false;
  showText(tp.session, "Would you like to view the %^TOP TEN^ (Y/N)",
           {.row = 7, .col = 1, .centre = true, .markup = true});
  EXPECT_EQ(sent(), "\x1b[7;20fWould you like to view the TOP TEN (Y/N)\x1b[0m");
  EXPECT_EQ(state().cursorCol, 60);
}

// One showText at (1, 1); `colour` is what goes between the position and the
// closing ESC[0m with colour, `plain` what goes there without.
struct MarkupCase {
  const char* name;
  const char* text;
  // fg and bg are PC colour numbers: 7 renders as 0;37 and 12, 14, 15 as 1;31, 1;33, 1;37.
  // caseMode is cast to LetterCase, where 1 upper-cases, -1 lower-cases and 2 leaves the text as
  // typed. suppressed is stored into markupSuppressed before every call.
  int fg, bg, blink, caseMode, markup, suppressed;
  const char* colour;
  const char* plain;
};

// A code character opens a stretch and the same character closes it. @ is bright cyan, ^ bright
// red, ` bright green and ~ bright in the call's background colour. A leading * drops the bright
// bit and % adds blinking. Each stretch opens with ESC[0m and closes back to the base colour, not
// to an enclosing stretch. An unpaired code, or a * or % not before a code, is shown literally. A
// blinking base above 7 takes two sequences, one at 7 or less takes one.
const MarkupCase kMarkupCases[] = {
    {"LoneDelimiterIsLiteral", "price @ 5 each", 7, 0, 0, 0, 1, 0,
     "\x1b[0;37;40mprice @ 5 each", "price @ 5 each"},
    {"TwoCodesBothBrightCyan", "@a@ and @b@", 7, 0, 0, 0, 1, 0,
     "\x1b[0;37;40m\x1b[0m\x1b[1;36;40ma\x1b[0m\x1b[0;37;40m and "
     "\x1b[0m\x1b[1;36;40mb\x1b[0m\x1b[0;37;40m",
     "a and b"},
    {"StarDims", "*@Hi@ there", 7, 0, 0, 0, 1, 0,
     "\x1b[0;37;40m\x1b[0m\x1b[0;36;40mHi\x1b[0m\x1b[0;37;40m there", "Hi there"},
    {"PercentStarDimsAndBlinksInOneSequence", "%*{warn{", 7, 0, 0, 0, 1, 0,
     "\x1b[0;37;40m\x1b[0m\x1b[5;33;40mwarn\x1b[0m\x1b[0;37;40m", "warn"},
    {"StarPercentTheSame", "*%{warn{", 7, 0, 0, 0, 1, 0,
     "\x1b[0;37;40m\x1b[0m\x1b[5;33;40mwarn\x1b[0m\x1b[0;37;40m", "warn"},
    {"PercentBlinksBrightInTwoSequences", "(%}ENTER})", 12, 0, 0, 0, 1, 0,
     "\x1b[1;31;40m(\x1b[0m\x1b[1;37;40m\x1b[5;37;40mENTER\x1b[0m\x1b[1;31;40m)", "(ENTER)"},
    {"StretchTakesTheCallsBackground", "~x~", 15, 1, 0, 0, 1, 0,
     "\x1b[1;37;44m\x1b[0m\x1b[1;34;44mx\x1b[0m\x1b[1;37;44m", "x"},
    {"BaseBlinkAbove7TwoSequences", "x", 14, 1, 1, 0, 1, 0, "\x1b[1;33;44m\x1b[5;33;44mx", "x"},
    {"BaseBlink7OrLessOneSequence", "x", 7, 1, 1, 0, 1, 0, "\x1b[5;37;44mx", "x"},
    {"BlinkingBaseResumesBlinking", "`g` x", 7, 0, 1, 0, 1, 0,
     "\x1b[5;37;40m\x1b[0m\x1b[1;32;40mg\x1b[0m\x1b[5;37;40m x", "g x"},
    {"NestedStretchEndsInBaseColour", "@outer ^in^ tail@ end", 7, 0, 0, 0, 1, 0,
     "\x1b[0;37;40m\x1b[0m\x1b[1;36;40mouter \x1b[0m\x1b[1;31;40min\x1b[0m\x1b[0;37;40m tail"
     "\x1b[0m\x1b[0;37;40m end",
     "outer in tail end"},
    {"DashesOfTheBulletinNotice", "^--^ Writing Bulletins ^--^", 15, 0, 0, 0, 1, 0,
     "\x1b[1;37;40m\x1b[0m\x1b[1;31;40m--\x1b[0m\x1b[1;37;40m Writing Bulletins "
     "\x1b[0m\x1b[1;31;40m--\x1b[0m\x1b[1;37;40m",
     "-- Writing Bulletins --"},
    {"StarNotBeforeADelimiterIsLiteral", "5 * 3 % 2", 7, 0, 0, 0, 1, 0, "\x1b[0;37;40m5 * 3 % 2",
     "5 * 3 % 2"},
    {"MarkupOffShowsCodesLiterally", "@a@", 7, 0, 0, 0, 0, 0, "\x1b[0;37;40m@a@", "@a@"},
    {"SuppressedShowsCodesLiterally", "*@a@", 7, 0, 0, 0, 1, 1, "\x1b[0;37;40m*@a@", "*@a@"},
    {"UpperCase", "abc @x@", 7, 0, 0, 1, 1, 0,
     "\x1b[0;37;40mABC \x1b[0m\x1b[1;36;40mX\x1b[0m\x1b[0;37;40m", "ABC X"},
    {"LowerCase", "ABC", 7, 0, 0, -1, 1, 0, "\x1b[0;37;40mabc", "abc"},
    {"OtherCaseModeUnchanged", "aBc", 7, 0, 0, 2, 1, 0, "\x1b[0;37;40maBc", "aBc"},
    {"ForegroundOutOfRangeIsBrightWhite", "x", 20, 0, 0, 0, 1, 0, "\x1b[1;37;40mx", "x"},
    {"BackgroundOutOfRangeIsBlack", "x", 2, 8, 0, 0, 1, 0, "\x1b[0;32;40mx", "x"},
};

// Fixing row and column at 1 makes every rendering begin with ESC[1;1f; nonzero integers become
// true.
TextOptions optionsOf(const MarkupCase& m) {
  return {.fg = static_cast<PcColour>(m.fg),
          .bg = static_cast<PcColour>(m.bg),
          .blink = m.blink != 0,
          .row = 1,
          .col = 1,
          .letterCase = static_cast<LetterCase>(m.caseMode),
          .markup = m.markup != 0};
}

class MarkupTable : public TextOutput, public ::testing::WithParamInterface<MarkupCase> {};

// Renders each case three times, each with less terminal support than the last: colour, then no
// graphics, then no ANSI at all. The flags stay off once cleared.
TEST_P(MarkupTable, ColourAndPlainRenderings) {
  const MarkupCase& m = GetParam();
  // Reset before every call because showText leaves markupSuppressed at 0, as checked below.
  state().markupSuppressed = static_cast<int16_t>(m.suppressed);
  showText(tp.session, m.text, optionsOf(m));
  EXPECT_EQ(sent(), std::string("\x1b[1;1f") + m.colour + "\x1b[0m");
  EXPECT_EQ(state().markupSuppressed, 0);

  caller().graphics = false;
  state().markupSuppressed = static_cast<int16_t>(m.suppressed);
  showText(tp.session, m.text, optionsOf(m));
  EXPECT_EQ(sent(), std::string("\x1b[1;1f") + m.plain + "\x1b[0m");
  // Only visible characters advance the tracked column, e.g. "a and b" ends it at 1 + 7 = 8.
  EXPECT_EQ(state().cursorCol, 1 + std::string(m.plain).size());

  // Without ANSI only the plain text goes out: no position and no closing reset.
  caller().ansiEnabled = false;
  state().markupSuppressed = static_cast<int16_t>(m.suppressed);
  showText(tp.session, m.text, optionsOf(m));
  EXPECT_EQ(sent(), m.plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkupTable, ::testing::ValuesIn(kMarkupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the text goes and where the tracked position ends.
struct PositionCase {
  const char* name;
  int startRow, startCol;
  // A row or col of 0 keeps the tracked position; only a centre of exactly 1 centres.
  int row, col, centre;
  // The text is that many 'x' characters, so it contains no markup.
  int length;  // of a text of letters
  int sentRow, sentCol;
  int endCol;
};

// Rows clamp to 1..23 and columns to 1..80. The tracked column ends at start plus length, capped
// at 80: 10 + 75 gives 80. Centring starts at (80 − length) / 2, so 40 gives 20, while 79 and 80
// give 0, which becomes 1. A length of 81 keeps the tracked column.
const PositionCase kPositionCases[] = {
    {"Row30ClampedTo23", 5, 5, 30, 0, 0, 1, 23, 5, 6},
    {"NegativeRowAndColumnClampedTo1", 5, 5, -3, -9, 0, 1, 1, 1, 2},
    {"ColumnAbove80ClampedTo80", 5, 5, 0, 95, 0, 0, 5, 80, 80},
    {"ZeroKeepsTrackedPosition", 9, 33, 0, 0, 0, 2, 9, 33, 35},
    {"LongTextStopsAtColumn80", 3, 3, 0, 10, 0, 75, 3, 10, 80},
    {"Centred40StartsAt20", 4, 50, 0, 0, 1, 40, 4, 20, 60},
    {"Centred79StartsAt1", 4, 50, 0, 0, 1, 79, 4, 1, 80},
    {"Centred80StartsAt1", 4, 50, 0, 0, 1, 80, 4, 1, 80},
    {"Centred81KeepsColumn", 4, 5, 0, 0, 1, 81, 4, 5, 80},
    {"CentreOtherThan1Ignored", 4, 5, 0, 0, 2, 40, 4, 5, 45},
};

class PositionTable : public TextOutput, public ::testing::WithParamInterface<PositionCase> {};

// The tracked position is set first so the zero cases can show it is kept.
TEST_P(PositionTable, SentAtAndTrackedAfter) {
  const PositionCase& p = GetParam();
  state().cursorRow = static_cast<int16_t>(p.startRow);
  state().cursorCol = static_cast<int16_t>(p.startCol);
  const std::string text(p.length, 'x');
  // LightGrey makes the base sequence 0;37;40 in every expectation.
  showText(tp.session, text, {.fg = PcColour::LightGrey, .row = p.row, .col = p.col, .centre = p.centre == 1, .markup = true});
  EXPECT_EQ(sent(), "\x1b[" + std::to_string(p.sentRow) + ";" + std::to_string(p.sentCol) +
                        "f\x1b[0;37;40m" + text + "\x1b[0m");
  EXPECT_EQ(state().cursorRow, p.sentRow);
  EXPECT_EQ(state().cursorCol, p.endCol);
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionTable, ::testing::ValuesIn(kPositionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the markup, the colour rendering shows exactly the characters of
// the plain one: removing its colour sequences leaves the plain text.
TEST_F(TextOutput, ColourRenderingShowsExactlyThePlainCharacters) {
  // A fixed seed keeps the 500 generated strings the same on every run.
  std::mt19937 random(1995);
  // Every code and modifier plus letters and a blank, so strings mix paired, nested, unpaired and
  // literal codes.
  const std::string alphabet = "@^|{}~`*% ab";
  // Strips both colour (m) and positioning (f) sequences, leaving only displayed characters.
  const std::regex sequences("\x1b\\[[0-9;]*[mf]");
  for (int round = 0; round < 500; ++round) {
    std::string text;
    // Lengths run from 0 to 11, so the empty text is covered too.
    for (int n = random() % 12; n > 0; --n) text += alphabet[random() % alphabet.size()];
    caller().graphics = true;
    showText(tp.session, text, {.fg = PcColour::LightGrey, .blink = random() % 2 == 1, .row = 1, .col = 1, .markup = true});
    const std::string shown = std::regex_replace(sent(), sequences, "");
    caller().graphics = false;
    showText(tp.session, text, {.fg = PcColour::LightGrey, .row = 1, .col = 1, .markup = true});
    const std::string plain = std::regex_replace(sent(), sequences, "");
    // Streaming the text names the failing input.
    EXPECT_EQ(shown, plain) << text;
  }
}

// The bell goes after the closing reset, and the local screen model never counts it.
TEST_F(TextOutput, BellFollowsTheClosingResetAndIsNeverLocal) {
  showText(tp.session, "Hi", {.bell = true, .row = 2, .col = 3, .markup = true});
  EXPECT_EQ(sent(), "\x1b[2;3f\x1b[1;37;40mHi\x1b[0m\a");
  EXPECT_EQ(tp.screen.bellCount(), 0);

  caller().ansiEnabled = false;
  showText(tp.session, "Hi", {.bell = true, .markup = true});
  EXPECT_EQ(sent(), "Hi\a");
  EXPECT_EQ(tp.screen.bellCount(), 0);
}

// The CR LF follows the reset and moves the tracked position to column 1 of the next row.
TEST_F(TextOutput, NewLineArgumentMovesDownAfterTheText) {
  showText(tp.session, "Hi", {.row = 4, .col = 7, .newLine = true, .markup = true});
  EXPECT_EQ(sent(), "\x1b[4;7f\x1b[1;37;40mHi\x1b[0m\r\n");
  EXPECT_EQ(state().cursorRow, 5);
  EXPECT_EQ(state().cursorCol, 1);
}

// With the port reset and localMode set, none of the four routines sends anything, even with a
// bell and a new line.
TEST_F(TextOutput, LocalSessionSendsNothing) {
  caller().localMode = 1;
  tp.session.port.reset();  // a local session opens no port
  state().cursorRow = 22;
  showText(tp.session, "@Hi@", {.bell = true, .newLine = true, .markup = true});
  newLines(tp.session, 3);
  clearToEndOfLine(tp.session, {5, 5}, PcColour::Black);
  clearScreen(tp.session, PcColour::Black);
  EXPECT_EQ(sent(), "");
}

// Whatever the call's colours and the screen's earlier ones, showText leaves the local colours at
// 15 on 0, even with the local display off.
TEST_F(TextOutput, ShowTextEndsWithLocalColoursBrightWhiteOnBlack) {
  caller().screenDisplay = false;
  tp.screen.setColours(PcColour::Green, PcColour::Cyan);
  showText(tp.session, "x", {.fg = PcColour::Red, .bg = PcColour::Blue, .markup = true});
  EXPECT_EQ(tp.screen.colours(), Attribute::of(15, 0));
}

// newLines: starting row, count, inputText -> CR LF pairs sent, final row.
struct NewLinesCase {
  const char* name;
  int startRow, count;
  const char* inputText;
  // pairs is how many CR LF pairs are expected; endRow and endCol are the tracked position
  // afterwards.
  int pairs, endRow, endCol;
};

// From row 22, three lines end clamped at row 23. Five pairs are sent unless inputText is exactly
// one CR, when three are sent. A count of zero or less sends nothing and keeps column 9.
const NewLinesCase kNewLinesCases[] = {
    {"ThreeFrom22SendsFivePairs", 22, 3, "", 5, 23, 1},
    {"ThreeFrom22AfterLoneCrSendsThree", 22, 3, "\r", 3, 23, 1},
    {"OtherInputStillScrolls", 22, 3, "\r\r", 5, 23, 1},
    {"TwoFrom5", 5, 2, "", 2, 7, 1},
    {"ZeroDoesNothing", 5, 0, "", 0, 5, 9},
    {"NegativeDoesNothing", 5, -2, "", 0, 5, 9},
};

class NewLinesTable : public TextOutput, public ::testing::WithParamInterface<NewLinesCase> {};

TEST_P(NewLinesTable, PairsAndRow) {
  const NewLinesCase& n = GetParam();
  state().cursorRow = static_cast<int16_t>(n.startRow);
  state().cursorCol = 9;
  // newLines reads inputText, so each case sets it.
  state().inputText = n.inputText;
  newLines(tp.session, n.count);
  std::string expected;
  for (int i = 0; i < n.pairs; ++i) expected += "\r\n";
  EXPECT_EQ(sent(), expected);
  EXPECT_EQ(state().cursorRow, n.endRow);
  EXPECT_EQ(state().cursorCol, n.endCol);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewLinesTable, ::testing::ValuesIn(kNewLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// clearScreen: background, ANSI, colour -> bytes to the caller.
struct ClearCase {
  const char* name;
  int bg;
  bool ansi, graphics;
  const char* bytes;
};

// The foreground is always 1;37. The background 12 and 20 both give 41, 27 gives 46, 5 gives 45
// and 40 gives black. Without graphics the background is 40; without ANSI only a form feed is
// sent.
const ClearCase kClearCases[] = {
    {"Bg12AnsiColour", 12, true, true, "\x1b[1;37;41m\x1b[2J\x1b[H"},
    {"Bg12AnsiNoColour", 12, true, false, "\x1b[1;37;40m\x1b[2J\x1b[H"},
    {"Bg12NoAnsi", 12, false, true, "\f"},
    {"Bg5Kept", 5, true, true, "\x1b[1;37;45m\x1b[2J\x1b[H"},
    {"Bg20Less16", 20, true, true, "\x1b[1;37;41m\x1b[2J\x1b[H"},
    {"Bg27Less24", 27, true, true, "\x1b[1;37;46m\x1b[2J\x1b[H"},
    {"Bg40Black", 40, true, true, "\x1b[1;37;40m\x1b[2J\x1b[H"},
};

class ClearTable : public TextOutput, public ::testing::WithParamInterface<ClearCase> {};

// The tracked cursor is homed to 1,1 in every case, the form feed included.
TEST_P(ClearTable, BytesAndHome) {
  const ClearCase& c = GetParam();
  caller().ansiEnabled = c.ansi;
  caller().graphics = c.graphics;
  state().cursorRow = 12;
  state().cursorCol = 40;
  clearScreen(tp.session, static_cast<PcColour>(c.bg));
  EXPECT_EQ(sent(), c.bytes);
  EXPECT_EQ(state().cursorRow, 1);
  EXPECT_EQ(state().cursorCol, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearTable, ::testing::ValuesIn(kClearCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextOutput, ClearScreenRedrawsTheStatusLines) {
  caller().statusLinesOff = 0;
  // The redraw clears helpLineShown, so a help line shown before the clear is not assumed to be
  // still on screen.
  state().helpLineShown = 1;
  clearScreen(tp.session, PcColour::Black);
  EXPECT_EQ(state().helpLineShown, 0);
  EXPECT_EQ(tp.screen.cell({25, 60}).ch, 'H');  // "HOME=Help"
}

// Sends the position with a black reset, then the clear in bright white on blue (44) with ESC[0K,
// then the position again. The tracked and local cursors both end at 5,10.
TEST_F(TextOutput, ClearToEndOfLineMovesTheCallersCursorThere) {
  state().cursorRow = 3;
  state().cursorCol = 4;
  clearToEndOfLine(tp.session, {5, 10}, PcColour::Blue);
  EXPECT_EQ(sent(),
            "\x1b[5;10f\x1b[0;30;40m\x1b[0m"
            "\x1b[1;37;44m\x1b[0K"
            "\x1b[5;10f\x1b[0;30;40m\x1b[0m");
  EXPECT_EQ(state().cursorRow, 5);
  EXPECT_EQ(state().cursorCol, 10);
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{5, 10}));
}

// A local session moves neither the tracked position nor the local cursor.
TEST_F(TextOutput, ClearToEndOfLineInALocalSessionKeepsThePosition) {
  caller().localMode = 1;
  state().cursorRow = 3;
  state().cursorCol = 4;
  clearToEndOfLine(tp.session, {5, 10}, PcColour::Black);
  EXPECT_EQ(state().cursorRow, 3);
  EXPECT_EQ(state().cursorCol, 4);
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{3, 4}));
}

// A row outside 1..23 or a column outside 1..80 sends nothing and keeps the tracked position.
TEST_F(TextOutput, ClearToEndOfLineOutsideRows1To23DoesNothing) {
  for (const auto& [row, col] : {std::pair{24, 1}, std::pair{0, 1}, std::pair{5, 0}, std::pair{5, 81}}) {
    state().cursorRow = 3;
    state().cursorCol = 4;
    clearToEndOfLine(tp.session, {row, col}, PcColour::Black);
    EXPECT_EQ(sent(), "") << row << "," << col;
    EXPECT_EQ(state().cursorRow, 3);
    EXPECT_EQ(state().cursorCol, 4);
  }
}

// 14 on 1 gives 1;33;44 and 0 on 7 gives 0;30;47, while -1 on -1 falls back to bright white on
// black. Without graphics the two parts are 1;37 and 40 whatever was asked.
TEST(ColourSequence, TenBytesAndWhiteOnBlackWithoutColour) {
  CallerSession c;
  c.graphics = true;
  EXPECT_EQ(colourSequence(c, 14, 1).joined(), "\x1b[1;33;44m");
  EXPECT_EQ(colourSequence(c, 0, 7).joined(), "\x1b[0;30;47m");
  EXPECT_EQ(colourSequence(c, -1, -1).joined(), "\x1b[1;37;40m");
  c.graphics = false;
  EXPECT_EQ(colourSequence(c, 4, 2).foreground, "\x1b[1;37;");
  EXPECT_EQ(colourSequence(c, 4, 2).background, "40m");
}

// The local screen model mirrors what the caller sees.
class LocalMirror : public TextOutput {
 protected:
  const Cell& cell(ScreenPosition at) { return tp.screen.cell(at); }
};

// On a blue background, ^ cells are 12 on 1 and base cells 15 on 1. Blinking adds 16, so %^ gives
// 28 and %*{ gives 22. Code characters take no cells, and the local colours end at 15 on 0.
TEST_F(LocalMirror, CellsCarryTheStretchAndBaseColours) {
  showText(tp.session, "^--^ Go %^now^ %*{w{", {.bg = PcColour::Blue, .row = 3, .col = 5, .markup = true});
  EXPECT_EQ(tp.screen.rowText(3), "    -- Go now w");
  EXPECT_EQ(cell({3, 5}), (Cell{'-', Attribute::of(12, 1)}));
  EXPECT_EQ(cell({3, 6}), (Cell{'-', Attribute::of(12, 1)}));
  EXPECT_EQ(cell({3, 7}), (Cell{' ', Attribute::of(15, 1)}));
  EXPECT_EQ(cell({3, 8}), (Cell{'G', Attribute::of(15, 1)}));
  EXPECT_EQ(cell({3, 11}), (Cell{'n', Attribute::of(12 + 16, 1)}));  // bright red, blinking
  EXPECT_EQ(cell({3, 14}), (Cell{' ', Attribute::of(15, 1)}));
  EXPECT_EQ(cell({3, 15}), (Cell{'w', Attribute::of(6 + 16, 1)}));   // brown, blinking
  EXPECT_EQ(cell({3, 16}).ch, ' ');
  EXPECT_EQ(tp.screen.colours(), Attribute::of(15, 0));
}

// A local session still draws the text, with @ as 11, yet sends nothing and rings no bell.
TEST_F(LocalMirror, LocalSessionStillShowsEverything) {
  caller().localMode = 1;
  tp.session.port.reset();  // a local session opens no port
  showText(tp.session, "@Hi@", {.bell = true, .row = 7, .col = 20, .markup = true});
  EXPECT_EQ(cell({7, 20}), (Cell{'H', Attribute::of(11, 0)}));
  EXPECT_EQ(cell({7, 21}), (Cell{'i', Attribute::of(11, 0)}));
  EXPECT_EQ(tp.screen.bellCount(), 0);
  EXPECT_EQ(sent(), "");
}

// Without ANSI the local mirror still shows the plain text from column 4 of row 9, as the three
// leading blanks show.
TEST_F(LocalMirror, WithoutAnsiThePlainTextGoesAtTheCursor) {
  caller().ansiEnabled = false;
  showText(tp.session, "*@Hi@ there", {.fg = PcColour::LightGrey, .row = 9, .col = 4, .markup = true});
  EXPECT_EQ(tp.screen.rowText(9), "   Hi there");
}

// With the window set to rows 1..23, one new line on row 23 scrolls "top" off row 1. Row 24's cell
// is untouched and the cursor stays at 23,1.
TEST_F(LocalMirror, NewLinesScrollTheRows1To23WindowOnly) {
  tp.screen.setWindow(1, 23);
  showText(tp.session, "top", {.fg = PcColour::LightGrey, .row = 1, .col = 1, .markup = true});
  tp.screen.setCell({24, 1}, Cell{'S', Attribute::of(0, 7)});
  state().cursorRow = 23;
  tp.screen.placeCursor({23, 1});
  newLines(tp.session, 1);
  EXPECT_EQ(tp.screen.rowText(1), "");
  EXPECT_EQ(cell({24, 1}).ch, 'S');
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{23, 1}));
}

// Clearing from column 6 to 80 on row 23 fills the cells with blank 15 on 1 without scrolling, so
// row 1 still reads "top".
TEST_F(LocalMirror, ClearToEndOfLineOnRow23DoesNotScrollTheMirror) {
  tp.screen.setWindow(1, 23);
  showText(tp.session, "top", {.fg = PcColour::LightGrey, .row = 1, .col = 1, .markup = true});
  showText(tp.session, "Press Enter", {.fg = PcColour::LightGrey, .row = 23, .col = 1, .markup = true});
  clearToEndOfLine(tp.session, {23, 6}, PcColour::Blue);
  EXPECT_EQ(tp.screen.rowText(1), "top");
  EXPECT_EQ(tp.screen.rowText(23).substr(0, 5), "Press");
  EXPECT_EQ(cell({23, 6}), (Cell{' ', Attribute::of(15, 1)}));
  EXPECT_EQ(cell({23, 80}), (Cell{' ', Attribute::of(15, 1)}));
}

TEST_F(LocalMirror, ClearScreenBlanksTheSessionRowsAndRedrawsTheStatusLines) {
  caller().statusLinesOff = 0;
  showText(tp.session, "old", {.fg = PcColour::LightGrey, .row = 5, .col = 1, .markup = true});
  clearScreen(tp.session, PcColour::Black);
  EXPECT_EQ(tp.screen.rowText(5), "");
  // substr(59, 9) reads columns 60 to 68 of row 25.
  EXPECT_EQ(tp.screen.rowText(25).substr(59, 9), "HOME=Help");
  EXPECT_EQ(tp.screen.cursor(), (ScreenPosition{1, 1}));
}

// Status lines drawn at start-up, before the settings turned them off, are
// not left frozen on rows 24 and 25: the next clear takes them away, with or
// without ANSI, and leaves the current colours as the clear set them.
TEST_F(LocalMirror, ClearScreenWithStatusLinesOffBlanksRows24And25) {
  for (const bool ansi : {true, false}) {
    SCOPED_TRACE(ansi ? "ANSI" : "plain");
    caller().ansiEnabled = ansi;
    caller().statusLinesOff = 0;
    // Draws the status lines with them on, standing in for the start-up drawing the comment
    // describes.
    updateStatus(tp.session);
    ASSERT_EQ(tp.screen.rowText(25).substr(59, 9), "HOME=Help");
    caller().statusLinesOff = 1;
    clearScreen(tp.session, PcColour::Black);
    EXPECT_EQ(tp.screen.rowText(24), "");
    EXPECT_EQ(tp.screen.rowText(25), "");
    // Rows 24 and 25 take the attribute the clear gave row 1.
    EXPECT_EQ(cell({24, 1}).attr, cell({1, 1}).attr);
    EXPECT_EQ(cell({25, 80}).attr, cell({1, 1}).attr);
    EXPECT_EQ(tp.screen.colours(), cell({1, 1}).attr);
  }
}

}  // namespace
}  // namespace varra
