/*
 * Tests TerminalKeyboard reading a pipe: readKey returns one key per call without waiting, or
 * nullopt when nothing is ready. After the writer closes, atEnd turns true and pollHandle becomes
 * -1.
 */
#include "platform/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/key_printer.h"

namespace varra {
namespace {

Key ch(char c) { return Key::character(static_cast<unsigned char>(c)); }

// Scripted answers arrive through a pipe that is then closed.
TEST(TerminalKeyboard, PipedBytesAreKeysUntilTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string answers = "1\nNONE\r\n\x1b[21~\x7f\x1b";
  ASSERT_EQ(write(fds[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(fds[1]);

  TerminalKeyboard keyboard(fds[0]);
  EXPECT_EQ(keyboard.pollHandle(), fds[0]);
  std::vector<Key> keys;
  for (std::optional<Key> k = keyboard.readKey(); k; k = keyboard.readKey()) keys.push_back(*k);
  // Traced: LF and CR LF each become one CR key, the escape sequence one extended key, DEL becomes
  // backspace, and the lone Esc at the very end stays Esc.
  EXPECT_EQ(keys, (std::vector<Key>{ch('1'), ch('\r'), ch('N'), ch('O'), ch('N'), ch('E'), ch('\r'),
                                    Key::extended(0x44), ch('\b'), ch('\x1b')}));
  EXPECT_TRUE(keyboard.atEnd());
  EXPECT_EQ(keyboard.pollHandle(), -1);
  EXPECT_EQ(keyboard.readKey(), std::nullopt);
  close(fds[0]);
}

TEST(TerminalKeyboard, NothingTypedIsNoKeyWithoutWaiting) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalKeyboard keyboard(fds[0]);
  EXPECT_EQ(keyboard.readKey(), std::nullopt);
  EXPECT_FALSE(keyboard.atEnd());
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  // A byte written after an empty read is returned on the next call.
  EXPECT_EQ(keyboard.readKey(), ch('x'));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace varra
