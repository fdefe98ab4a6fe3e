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
  int maxLength, returnAtMax;
  string expected;
  int bells;
};

class ReadInputLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadInputLines, EditsTheCallersLine) {
  const LineCase& t = GetParam();
  DoorSession door;
  door.line().type(t.callerTypes);
  readInput(door.session, t.maxLength, 0, 10, 0, t.returnAtMax, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, t.expected);
  const string sent = door.line().sent;
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), t.bells);
}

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
  readInput(door.session, 0, 0, 10, 0, 0, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.line().sent.find('\b'), string::npos);
  EXPECT_EQ(door.c.inputText, "");
}

TEST(ReadInput, LocalKeyWinsOverTheCallersByteOfTheSamePass) {
  DoorSession door;
  door.line().type("b");
  door.keyboard.typeText("a");
  readInput(door.session, 1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, "a");
  EXPECT_TRUE(door.line().toDoor.empty());  // the caller's b is lost
}

TEST(ReadInput, ExtendedLocalKeyActsAndAddsNothingToTheLine) {
  DoorSession door;
  door.line().type("b");
  door.keyboard.keys.push_back(string("\0H", 2));  // up arrow, with the caller's b
  door.onWaits({door.types("c")});
  readInput(door.session, 1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, "c");
  EXPECT_EQ(door.c.timeAdjust, -5);
  EXPECT_EQ(door.c.lastKeyCode, 0x4800);
}

TEST(ReadInput, LocalEscOutsideAChatDoesNothing) {
  DoorSession door;
  door.keyboard.typeText("\x1b");
  door.onWaits({door.types("a\r")});
  readInput(door.session, 0, 0, 10, 0, 0, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, "a");
}

TEST(ReadInput, LocalEscInAChatReturnsAtOnceAndDropsTheText) {
  DoorSession door;
  door.c.chatActive = 1;
  door.line().type("ab");
  door.onWaits({[&] { door.keyboard.typeText("\x1b"); }});
  readInput(door.session, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, "\x1b");
  EXPECT_EQ(door.line().sent.find("\r\n"), string::npos);  // no new line
}

// 79 characters whose last blank is the 75th: the 79th reaches column 80.
string lineToTheEdge() {
  string s;
  while (s.size() < 79) s += "word ";
  s.resize(79);
  return s;
}

TEST(ReadInput, WrapMovesTheLastWordDownAndReturnsTheWholeText) {
  DoorSession door;
  const string typed = lineToTheEdge() + "xyz";
  door.line().type(typed + "\r");
  readInput(door.session, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, typed);
  EXPECT_EQ(door.screen.rowText(1), typed.substr(0, 74));  // the tail blanked out
  EXPECT_EQ(door.screen.rowText(2).substr(0, 7), "wordxyz");
  EXPECT_EQ(door.c.cursorRow, 3);
}

TEST(ReadInput, BackspaceReturnsToTheWrappedSegment) {
  DoorSession door;
  const string edge = lineToTheEdge();
  door.line().type(edge + "\b\b\b\b\bZ\r");
  readInput(door.session, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, edge.substr(0, 74) + "Z");
  EXPECT_EQ(door.screen.rowText(1).substr(0, 75), edge.substr(0, 74) + "Z");
  EXPECT_EQ(door.c.cursorRow, 2);
}

TEST(ReadInput, LineWithoutBlanksRunsOnWithoutWrapping) {
  DoorSession door;
  door.line().type(string(85, 'a') + "\r");
  readInput(door.session, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, string(85, 'a'));
  EXPECT_EQ(door.c.cursorRow, 2);
}

TEST(ReadInput, MoreThanTwentyWrapsKeepEveryCharacter) {
  DoorSession door;
  string typed;
  while (typed.size() < 25 * 80) typed += "ab ";
  door.line().type(typed + "\r");
  readInput(door.session, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, typed);
}

TEST(ReadInput, BackspaceWithTheLocalDisplayOffKeepsTheCallersColumn) {
  DoorSession door;
  door.c.screenDisplay = false;
  door.line().type("ab\bc\r");
  readInput(door.session, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  const string sent = door.line().sent;
  const size_t erase = sent.find("\b \b");
  ASSERT_NE(erase, string::npos);
  EXPECT_NE(sent.find("\x1b[1;2f", erase), string::npos);  // c goes where b was
  EXPECT_EQ(door.c.inputText, "ac");
}

TEST(ReadInput, TimeLimitCountsFromTheCallAndDropsTheText) {
  DoorSession door;
  std::deque<std::function<void()>> steps;
  for (int i = 0; i < 10; ++i) steps.push_back(door.types("a"));
  door.onWaits(steps);
  const int32_t start = door.session.secondsNow();
  readInput(door.session, 10, 5, 10, 0, 0, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, "-1");
  EXPECT_EQ(door.session.secondsNow() - start, 6);
}

TEST(ReadInput, TimeLimitStartedBeforeMidnightDoesNotExpireAfterIt) {
  DoorSession door;
  door.clock.set({1995, 12, 25, 23, 59, 58});
  door.c.doorStartMinute = 23 * 60 + 59;
  std::deque<std::function<void()>> steps(20, door.nothing());
  steps.push_back(door.types("\r"));
  door.onWaits(steps);
  readInput(door.session, 1, 5, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.c.inputText, "");
}

TEST(ReadInput, StatusIsRecomputedWhenTheClockReachesHalfAMinute) {
  DoorSession door;  // 14:03:22
  door.c.minutesLeftAtStart = 45;
  std::vector<int> seen;  // minutesLeft at each wait, from :22
  std::deque<std::function<void()>> steps;
  for (int i = 0; i < 10; ++i) steps.push_back([&] { seen.push_back(door.c.minutesLeft); });
  steps.push_back(door.types("\r"));
  door.onWaits(steps);
  readInput(door.session, 1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(seen, (std::vector<int>{60, 60, 60, 60, 60, 60, 60, 60, 45, 45}));
}

TEST(ReadInput, ShellTimeNeitherExpiresTheInputNorLosesIt) {
  DoorSession door;
  door.line().type("ab");
  door.onWaits({[&] { door.keyboard.keys.push_back(string("\0?", 2)); },  // F5
                [&] {
                  door.clock.advanceSeconds(200);
                  door.line().type("\r");  // "Press ENTER" after the shell
                },
                door.types("c\r")});
  readInput(door.session, 5, 100, 10, 0, 0, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.shell.runs, 1);
  EXPECT_EQ(door.c.inputText, "abc");
}

TEST(ReadInput, IdleLoopWaitsOncePerSecond) {
  DoorSession door;
  std::deque<std::function<void()>> steps(4, door.nothing());
  steps.push_back(door.types("x"));
  door.onWaits(steps);
  readInput(door.session, 1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  EXPECT_EQ(door.idle.waits, 5);
}

TEST(WaitForEnter, OnlyEnterEndsAndTypingStaysHidden) {
  DoorSession door;
  door.c.cursorRow = 5;
  door.c.cursorCol = 7;
  door.line().type("q\r");
  waitForEnter(door.session);
  const string sent = door.line().sent;
  EXPECT_NE(sent.find("\x1b[23;26f"), string::npos);  // the prompt, centred on row 23
  EXPECT_EQ(sent.find('q'), string::npos);
  EXPECT_EQ(door.c.cursorRow, 5);
  EXPECT_EQ(door.c.cursorCol, 7);
  EXPECT_EQ(door.c.skipNextNewLine, 0);
}

TEST(WaitForEnterOrExit, OneKeyEndsTheWait) {
  DoorSession door;
  door.line().type("e");
  waitForEnterOrExit(door.session);
  EXPECT_EQ(door.c.inputText, "e");
  EXPECT_NE(door.line().sent.find("Press ("), string::npos);
}

TEST(PauseSeconds, WaitsEighteenTicksAUnit) {
  DoorSession door;
  const int64_t before = door.clock.ticks();
  pauseSeconds(door.session, 3);
  EXPECT_EQ(door.clock.ticks() - before, 54);
  pauseSeconds(door.session, 0);
  EXPECT_EQ(door.idle.waits, 1);
}

TEST(KeyCodeOf, FirstBytePlus256TimesTheSecond) {
  EXPECT_EQ(keyCodeOf("A"), 65);
  EXPECT_EQ(keyCodeOf("\x1b"), 27);
  EXPECT_EQ(keyCodeOf(string("\0H", 2)), 0x4800);
  EXPECT_EQ(keyCodeOf(string("\0\x85", 2)), 0x8500);
  EXPECT_EQ(keyCodeOf(""), 0);
}

}  // namespace
}  // namespace varra::testing
