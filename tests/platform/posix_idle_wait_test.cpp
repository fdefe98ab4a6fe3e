#include "platform/posix_idle_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/stream_port.h"
#include "platform/terminal_keyboard.h"
#include "support/key_printer.h"

namespace varra {
namespace {

int32_t secondsNow() { return secondsSinceMidnight(RealClock().now()); }

// Waits that end at once (input is already there) or last a tick or two.
class PosixIdleWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe(caller_), 0);
    ASSERT_EQ(pipe(screen_), 0);
  }
  void TearDown() override {
    for (const int fd : {keys_[0], keys_[1], caller_[0], caller_[1], screen_[0], screen_[1]}) close(fd);
  }
  int keys_[2] = {-1, -1};
  int caller_[2] = {-1, -1};
  int screen_[2] = {-1, -1};  // the caller's screen, unread
  int presents_ = 0;
};

TEST_F(PosixIdleWaitTest, KeyEndsTheWaitAfterPresentingAndStaysUnread) {
  TerminalKeyboard keyboard(keys_[0]);
  PosixIdleWait wait(keyboard, [this] { ++presents_; });
  ASSERT_EQ(write(keys_[1], "k", 1), 1);
  wait.sleepTicks(18 * 3600, true);  // an hour, unless the key ends it
  EXPECT_EQ(wait.untilInputOr(-1, secondsNow(), 3600), Wake::Input);
  EXPECT_EQ(presents_, 2);
  EXPECT_EQ(keyboard.readKey(), Key::character('k'));
}

TEST_F(PosixIdleWaitTest, CallerInputOrHangUpEndsTheWait) {
  TerminalKeyboard keyboard(keys_[0]);
  PosixIdleWait wait(keyboard, [this] { ++presents_; });
  ASSERT_EQ(write(caller_[1], "c", 1), 1);
  EXPECT_EQ(wait.untilInputOr(caller_[0], secondsNow(), 3600), Wake::Input);
  close(caller_[1]);
  caller_[1] = -1;
  char byte;
  ASSERT_EQ(read(caller_[0], &byte, 1), 1);
  EXPECT_EQ(wait.untilInputOr(caller_[0], secondsNow(), 3600), Wake::CallerGone);
  EXPECT_EQ(presents_, 2);
}

TEST_F(PosixIdleWaitTest, ZeroTicksOnlyPresents) {
  TerminalKeyboard keyboard(keys_[0]);
  PosixIdleWait wait(keyboard, [this] { ++presents_; });
  wait.sleepTicks(0, false);
  EXPECT_EQ(presents_, 1);
}

TEST_F(PosixIdleWaitTest, PauseEndsOnTheCallersHangUpButNotOnHisTyping) {
  TerminalKeyboard keyboard(keys_[0]);
  PosixIdleWait wait(keyboard, [this] { ++presents_; });
  StreamPort port(caller_[0], screen_[1], false);
  ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
  ASSERT_EQ(write(caller_[1], "c", 1), 1);
  EXPECT_EQ(wait.pauseTicks(1, &port), Wake::Due);  // typed: the pause goes on
  close(caller_[1]);
  caller_[1] = -1;
  EXPECT_EQ(wait.pauseTicks(18 * 3600, &port), Wake::CallerGone);
  EXPECT_EQ(port.receiveByte(), 'c');  // gathered, kept for after the pause
}

// An Esc typed during a pause, and O and Q typed later in the same pause,
// are three keys, not the sequence of F2 they would be read together.
TEST_F(PosixIdleWaitTest, PauseTimesTheCallersBytesByTheirArrival) {
  TerminalKeyboard keyboard(keys_[0]);
  PosixIdleWait wait(keyboard, [this] { ++presents_; });
  StreamPort port(caller_[0], screen_[1], false);
  ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
  ASSERT_EQ(write(caller_[1], "\x1b", 1), 1);
  EXPECT_EQ(wait.pauseTicks(2, &port), Wake::Due);  // longer than a key's sequence takes
  ASSERT_EQ(write(caller_[1], "OQ", 2), 2);
  EXPECT_EQ(wait.pauseTicks(1, &port), Wake::Due);
  EXPECT_EQ(port.receiveByte(), 'O');
  EXPECT_EQ(port.receiveByte(), 'Q');
}

// The same for the sysop's keys: Esc on its own, not Alt-O and then Q.
TEST_F(PosixIdleWaitTest, PauseTimesTheSysopsKeysByTheirArrival) {
  TerminalKeyboard keyboard(keys_[0]);
  PosixIdleWait wait(keyboard, [this] { ++presents_; });
  ASSERT_EQ(write(keys_[1], "\x1b", 1), 1);
  EXPECT_EQ(wait.pauseTicks(2, nullptr), Wake::Due);
  ASSERT_EQ(write(keys_[1], "OQ", 2), 2);
  EXPECT_EQ(wait.pauseTicks(1, nullptr), Wake::Due);
  EXPECT_EQ(keyboard.readKey(), Key::Esc);
  EXPECT_EQ(keyboard.readKey(), Key::character('O'));
  EXPECT_EQ(keyboard.readKey(), Key::character('Q'));
}

// A descriptor that is not open is a gone caller, never a wait that returns
// at once again and again.
TEST_F(PosixIdleWaitTest, DescriptorNotOpenIsACallerGone) {
  TerminalKeyboard keyboard(keys_[0]);
  PosixIdleWait wait(keyboard, [this] { ++presents_; });
  const int closed = dup(caller_[0]);
  close(closed);
  EXPECT_EQ(wait.untilInputOr(closed, secondsNow(), 3600), Wake::CallerGone);
  StreamPort port(closed, screen_[1], false);
  EXPECT_EQ(wait.pauseTicks(18 * 3600, &port), Wake::CallerGone);
}

}  // namespace
}  // namespace varra
