#include "platform/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace varra {
namespace {

std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Scripted answers arrive through a pipe that is then closed.
TEST(TerminalKeyboard, PipedBytesAreKeysUntilTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string answers = "1\nNONE\r\n\x1b[21~\x7f\x1b";
  ASSERT_EQ(write(fds[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(fds[1]);

  TerminalKeyboard keyboard(fds[0]);
  EXPECT_EQ(keyboard.pollHandle(), fds[0]);
  std::vector<std::string> keys;
  for (std::string k = keyboard.readKey(); !k.empty(); k = keyboard.readKey()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "\r", "N", "O", "N", "E", "\r", ext(0x44), "\b",
                                            "\x1b"}));
  EXPECT_TRUE(keyboard.atEnd());
  EXPECT_EQ(keyboard.pollHandle(), -1);
  EXPECT_EQ(keyboard.readKey(), "");
  close(fds[0]);
}

TEST(TerminalKeyboard, NothingTypedIsNoKeyWithoutWaiting) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalKeyboard keyboard(fds[0]);
  EXPECT_EQ(keyboard.readKey(), "");
  EXPECT_FALSE(keyboard.atEnd());
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(keyboard.readKey(), "x");
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace varra
