/*
 * Checks the input routines against a DoorSession harness whose line, local keyboard, clock and
 * idle loop are scripted. line().type queues the caller's bytes and keyboard queues local keys.
 * onWaits takes a queue of steps, one run at each idle wait, which advance the clock or type more.
 * Results are read from inputText, the bytes sent, the screen mirror and counters of waits, port
 * opens and closes, and shell runs. The guard cases run one idle session twice, sleeping until due
 * versus looking once a second, and require identical outcomes.
 */
#include "door/caller_input.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "door/door_test_support.h"

namespace varra::testing {
namespace {

using std::string;

struct LineCase {
  const char* name;
  string callerTypes;
  // returnAtMax nonzero ends the input as soon as maxLength characters are in; a maxLength of 0
  // sets no limit in these cases.
  int maxLength, returnAtMax;
  string expected;
  int bells;
};

class ReadInputLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadInputLines, EditsTheCallersLine) {
  const LineCase& t = GetParam();
  DoorSession door;
  door.line().type(t.callerTypes);
  readInput(door.session, {.maxLength = t.maxLength, .returnAtMax = t.returnAtMax != 0});
  EXPECT_EQ(door.state.inputText, t.expected);
  const string sent = door.line().sent;
  // bells counts the BEL bytes sent, one per refused key.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), t.bells);
}

// The eleventh key of a ten-character line is refused with one bell. The caller's ESC and the high
// byte 0xE9 are dropped, while DEL 0x7F is kept as a character.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInputLines,
    ::testing::Values(LineCase{"FirstKeyReturnsAtMax", "xy", 1, 1, "x", 0},
                      LineCase{"EnterAloneIsEmpty", "\r", 1, 1, "", 0},
                      LineCase{"EleventhKeyRingsAndIsRefused", "abcdefghijk\r", 10, 0, "abcdefghij", 1},
                      LineCase{"BackspaceTakesBack", "ab\bc\r", 0, 0, "ac", 0},
                      LineCase{"CallersEscIsIgnored", "\x1b" "a\r", 0, 0, "a", 0},
                      LineCase{"HighBytesRefusedDeleteKept", "\xe9\x7f\r", 0, 0, "\x7f", 0}),
    [](const auto& info) { return string(info.param.name); });

TEST(ReadInput, BackspaceOnAnEmptyLineSendsNothing) {
  DoorSession door;
  door.line().type("\b\r");
  readInput(door.session, {.maxLength = 0, .returnAtMax = false});
  // No backspace byte is echoed when there is nothing to erase.
  EXPECT_EQ(door.line().sent.find('\b'), string::npos);
  EXPECT_EQ(door.state.inputText, "");
}

// The caller's b is consumed in the same pass as the local a but never added, so only "a" comes
// back.
TEST(ReadInput, LocalKeyWinsOverTheCallersByteOfTheSamePass) {
  DoorSession door;
  door.line().type("b");
  door.keyboard.typeText("a");
  readInput(door.session);
  EXPECT_EQ(door.state.inputText, "a");
  EXPECT_TRUE(door.line().toDoor.empty());  // the caller's b is lost
}

// Key::Up changes timeAdjust by -5 and adds no character; the caller's b of that pass is lost too,
// leaving "c".
TEST(ReadInput, ExtendedLocalKeyActsAndAddsNothingToTheLine) {
  DoorSession door;
  door.line().type("b");
  door.keyboard.keys.push_back(Key::Up);  // with the caller's b
  door.onWaits({door.types("c")});
  readInput(door.session);
  EXPECT_EQ(door.state.inputText, "c");
  EXPECT_EQ(door.c.timeAdjust, -5);
}

TEST(ReadInput, LocalEscOutsideAChatDoesNothing) {
  DoorSession door;
  door.keyboard.typeText("\x1b");
  door.onWaits({door.types("a\r")});
  readInput(door.session, {.maxLength = 0, .returnAtMax = false});
  EXPECT_EQ(door.state.inputText, "a");
}

// A local ESC during chat ends the input with inputText set to ESC, dropping "ab", and sends no CR
// LF.
TEST(ReadInput, LocalEscInAChatReturnsAtOnceAndDropsTheText) {
  DoorSession door;
  door.state.chatActive = 1;
  door.line().type("ab");
  door.onWaits({[&] { door.keyboard.typeText("\x1b"); }});
  readInput(door.session, {.maxLength = 0});
  EXPECT_EQ(door.state.inputText, "\x1b");
  EXPECT_EQ(door.line().sent.find("\r\n"), string::npos);  // no new line
}

// 79 characters whose last blank is the 75th: the 79th reaches column 80.
string lineToTheEdge() {
  string s;
  while (s.size() < 79) s += "word ";
  // The loop builds 80 characters; trimming to 79 leaves "word" in columns 76..79.
  s.resize(79);
  return s;
}

// "word" and "xyz" move to row 2 as "wordxyz", and row 1 keeps its first 74 characters. inputText
// still holds everything typed.
TEST(ReadInput, WrapMovesTheLastWordDownAndReturnsTheWholeText) {
  DoorSession door;
  const string typed = lineToTheEdge() + "xyz";
  door.line().type(typed + "\r");
  readInput(door.session, {.maxLength = 0});
  EXPECT_EQ(door.state.inputText, typed);
  EXPECT_EQ(door.screen.rowText(1), typed.substr(0, 74));  // the tail blanked out
  EXPECT_EQ(door.screen.rowText(2).substr(0, 7), "wordxyz");
  EXPECT_EQ(door.state.cursorRow, 3);
}

// Four backspaces erase the moved "word" and the fifth erases the blank at column 75, so Z lands
// back on row 1 at column 75.
TEST(ReadInput, BackspaceReturnsToTheWrappedSegment) {
  DoorSession door;
  const string edge = lineToTheEdge();
  door.line().type(edge + "\b\b\b\b\bZ\r");
  readInput(door.session, {.maxLength = 0});
  EXPECT_EQ(door.state.inputText, edge.substr(0, 74) + "Z");
  EXPECT_EQ(door.screen.rowText(1).substr(0, 75), edge.substr(0, 74) + "Z");
  EXPECT_EQ(door.state.cursorRow, 2);
}

// With no blank to break at, all 85 characters come back unbroken.
TEST(ReadInput, LineWithoutBlanksRunsOnWithoutWrapping) {
  DoorSession door;
  door.line().type(string(85, 'a') + "\r");
  readInput(door.session, {.maxLength = 0});
  EXPECT_EQ(door.state.inputText, string(85, 'a'));
  EXPECT_EQ(door.state.cursorRow, 2);
}

// "ab " repeated to at least 2000 characters forces more than twenty wraps, and no character is
// lost.
TEST(ReadInput, MoreThanTwentyWrapsKeepEveryCharacter) {
  DoorSession door;
  string typed;
  while (typed.size() < 25 * 80) typed += "ab ";
  door.line().type(typed + "\r");
  readInput(door.session, {.maxLength = 0});
  EXPECT_EQ(door.state.inputText, typed);
}

TEST(ReadInput, BackspaceWithTheLocalDisplayOffKeepsTheCallersColumn) {
  DoorSession door;
  door.c.screenDisplay = false;
  door.line().type("ab\bc\r");
  readInput(door.session, {.maxLength = 0});
  const string sent = door.line().sent;
  const size_t erase = sent.find("\b \b");
  ASSERT_NE(erase, string::npos);
  // After the erase, the caller is sent row 1, column 2, where b was.
  EXPECT_NE(sent.find("\x1b[1;2f", erase), string::npos);  // c goes where b was
  EXPECT_EQ(door.state.inputText, "ac");
}

// The limit counts from the call, not from the last key, so steady typing does not extend it. Six
// seconds in, the input ends with "-1" and the typed text is dropped.
TEST(ReadInput, TimeLimitCountsFromTheCallAndDropsTheText) {
  DoorSession door;
  std::deque<std::function<void()>> steps;
  for (int i = 0; i < 10; ++i) steps.push_back(door.types("a"));
  door.onWaits(steps);
  const int32_t start = door.session.secondsNow();
  readInput(door.session, {.maxLength = 10, .timeLimit = 5, .returnAtMax = false});
  EXPECT_EQ(door.state.inputText, "-1");
  EXPECT_EQ(door.session.secondsNow() - start, 6);
}

TEST(ReadInput, TimeLimitStartedBeforeMidnightDoesNotExpireAfterIt) {
  DoorSession door;
  // Starting two seconds before midnight, the 20 idle waits do not trip the 5-second limit, and
  // Enter ends the input empty rather than with "-1".
  door.clock.set({1995, 12, 25, 23, 59, 58});
  door.state.doorStartMinute = 23 * 60 + 59;
  std::deque<std::function<void()>> steps(20, door.nothing());
  steps.push_back(door.types("\r"));
  door.onWaits(steps);
  readInput(door.session, {.timeLimit = 5});
  EXPECT_EQ(door.state.inputText, "");
}

struct RedrawCase {
  const char* name;
  int statusLinesOff;
  std::vector<string> wakes;  // the clock at each wait, from 14:03:22
  std::vector<int> minutesLeft;  // as last computed then
};
void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }


class StatusRedrawWakes : public ::testing::TestWithParam<RedrawCase> {};

// The loop sleeps from one redraw to the next; without the lines only the
// minute's recompute of the minutes left is due.
TEST_P(StatusRedrawWakes, WaitsEndWhenTheStatusIsDue) {
  DoorSession door;  // 14:03:22
  door.line().refreshable = false;
  door.c.statusLinesOff = static_cast<int16_t>(GetParam().statusLinesOff);
  door.c.minutesLeftAtStart = 45;
  std::vector<string> wakes;
  std::vector<int> left;
  std::deque<std::function<void()>> steps;
  for (int i = 0; i < 4; ++i) {
    steps.push_back([&] {
      wakes.push_back(timeText(door.clock.now()));
      left.push_back(door.c.minutesLeft);
    });
  }
  steps.push_back(door.types("\r"));
  door.onWaits(steps);
  readInput(door.session);
  EXPECT_EQ(wakes, GetParam().wakes);
  EXPECT_EQ(left, GetParam().minutesLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatusRedrawWakes,
    ::testing::Values(RedrawCase{"Shown", 0, {"14:03:22", "14:03:30", "14:04:00", "14:04:30"}, {60, 45, 44, 44}},
                      RedrawCase{"Off", 1, {"14:03:22", "14:04:00", "14:05:00", "14:06:00"}, {60, 44, 43, 42}}),
    [](const auto& info) { return string(info.param.name); });

// Where an idle session ends, run by the loop that sleeps until something is
// due and by the loop that looked round once a second: the same second, the
// same bytes to the caller, the same port refreshes.
struct GuardCase {
  const char* name;
  LocalTime start;
  int minutesLeftAtStart;
  int timeLimit;
  int statusLinesOff;
  bool refreshable;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }


struct GuardRun {
  int exitCode;
  LocalTime end;
  string sent;
  int opens, closes;
  string input;
  int waits;
};

// longestStep 0 runs the sleep-until-due loop and 1 the once-a-second loop. ends runs three idle
// readInput calls until the session exits and returns its exit code.
GuardRun idleRun(const GuardCase& t, int32_t longestStep) {
  DoorSession door;
  door.clock.set(t.start);
  door.state.doorStartMinute = static_cast<int16_t>(t.start.hour * 60 + t.start.minute);
  door.c.minutesLeftAtStart = static_cast<int16_t>(t.minutesLeftAtStart);
  door.c.statusLinesOff = static_cast<int16_t>(t.statusLinesOff);
  door.line().refreshable = t.refreshable;
  door.idle.longestStep = longestStep;
  const int code = door.ends([&] {
    for (int call = 0; call < 3; ++call) readInput(door.session, {.timeLimit = t.timeLimit});
  });
  return {code, door.clock.now(), door.line().sent, door.line().opens, door.line().closes, door.state.inputText,
          door.idle.waits};
}

class GuardsFireAsBefore : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardsFireAsBefore, SameSecondAsTheOnceASecondLoop) {
  const GuardRun due = idleRun(GetParam(), 0);
  const GuardRun everySecond = idleRun(GetParam(), 1);
  EXPECT_EQ(due.exitCode, everySecond.exitCode);
  EXPECT_EQ(timeText(due.end), timeText(everySecond.end));
  EXPECT_EQ(due.end, everySecond.end);
  EXPECT_EQ(due.sent, everySecond.sent);
  EXPECT_EQ(due.opens, everySecond.opens);
  EXPECT_EQ(due.closes, everySecond.closes);
  EXPECT_EQ(due.input, everySecond.input);
  // The sleep-until-due loop must also wait less than a tenth as often.
  EXPECT_LT(due.waits * 10, everySecond.waits);
}

// 60 minutes left leads to a keyboard timeout and 4 minutes to time expiry; the midnight cases
// start just before 00:00 to cover the day's wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuardsFireAsBefore,
    ::testing::Values(
        GuardCase{"KeyboardTimeout", {1995, 12, 25, 14, 3, 22}, 60, 0, 1, false},
        GuardCase{"KeyboardTimeoutWithRefreshes", {1995, 12, 25, 14, 3, 22}, 60, 0, 0, true},
        GuardCase{"TimeExpiresLinesShown", {1995, 12, 25, 14, 3, 22}, 4, 0, 0, false},
        GuardCase{"TimeExpiresLinesOff", {1995, 12, 25, 14, 3, 22}, 4, 0, 1, true},
        GuardCase{"TimeLimitOfTheInput", {1995, 12, 25, 14, 3, 22}, 60, 100, 1, true},
        GuardCase{"TimeExpiresAfterMidnight", {1995, 12, 25, 23, 58, 10}, 5, 0, 1, true},
        GuardCase{"TimeLimitAcrossMidnight", {1995, 12, 25, 23, 59, 0}, 30, 100, 0, false},
        GuardCase{"RefreshAcrossMidnight", {1995, 12, 25, 23, 58, 50}, 60, 0, 1, true}),
    [](const auto& info) { return string(info.param.name); });

// Bytes already received never wait for the clock, also those the line
// ignores (NUL, "*" under /FD).
TEST(ReadInput, IgnoredBytesBeforeAKeyAreTakenWithoutWaiting) {
  DoorSession door;
  door.state.useFossil = true;
  // With useFossil, the NULs and asterisks are skipped and R is taken at once, with no wait and no
  // clock movement.
  door.line().type(string(20, '\0') + "**" + "R");
  const LocalTime before = door.clock.now();
  readInput(door.session, {.timeLimit = 300});
  EXPECT_EQ(door.state.inputText, "R");
  EXPECT_EQ(door.idle.waits, 0);
  EXPECT_EQ(door.clock.now(), before);
}

TEST(ReadInput, ShellTimeNeitherExpiresTheInputNorLosesIt) {
  DoorSession door;
  door.line().type("ab");
  // F5 runs the shell. The 200 seconds that pass and the CR typed for it neither expire the
  // 100-second limit nor end the input, so "ab" and "c" join as "abc".
  door.onWaits({[&] { door.keyboard.keys.push_back(Key::F5); },
                [&] {
                  door.clock.advanceSeconds(200);
                  door.line().type("\r");  // "Press ENTER" after the shell
                },
                door.types("c\r")});
  readInput(door.session, {.maxLength = 5, .timeLimit = 100, .returnAtMax = false});
  EXPECT_EQ(door.shell.runs, 1);
  EXPECT_EQ(door.state.inputText, "abc");
}

TEST(ReadInput, IdleLoopWaitsOnlyWhenAPassTookNothing) {
  DoorSession door;
  std::deque<std::function<void()>> steps(4, door.nothing());
  steps.push_back(door.types("x"));
  door.onWaits(steps);
  readInput(door.session);
  // Four empty passes and the pass that found x make five waits.
  EXPECT_EQ(door.idle.waits, 5);
}

TEST(WaitForEnter, OnlyEnterEndsAndTypingStaysHidden) {
  DoorSession door;
  door.state.cursorRow = 5;
  door.state.cursorCol = 7;
  door.line().type("q\r");
  waitForEnter(door.session);
  const string sent = door.line().sent;
  // The typed q is never echoed, and the tracked position returns to 5,7 afterwards.
  EXPECT_NE(sent.find("\x1b[23;26f"), string::npos);  // the prompt, centred on row 23
  EXPECT_EQ(sent.find('q'), string::npos);
  EXPECT_EQ(door.state.cursorRow, 5);
  EXPECT_EQ(door.state.cursorCol, 7);
  EXPECT_EQ(door.state.skipNextNewLine, 0);
}

TEST(WaitForEnterOrExit, OneKeyEndsTheWait) {
  DoorSession door;
  door.line().type("e");
  waitForEnterOrExit(door.session);
  EXPECT_EQ(door.state.inputText, "e");
  // Any one key ends the wait and stays in inputText.
  EXPECT_NE(door.line().sent.find("Press ("), string::npos);
}

TEST(PauseSeconds, WaitsEighteenTicksAUnit) {
  DoorSession door;
  const int64_t before = door.clock.ticks();
  pauseSeconds(door.session, 3);
  // Three units make 3 × 18 = 54 ticks. Across both calls the idle loop waits only once.
  EXPECT_EQ(door.clock.ticks() - before, 54);
  pauseSeconds(door.session, 0);
  EXPECT_EQ(door.idle.waits, 1);
}

}  // namespace
}  // namespace varra::testing
