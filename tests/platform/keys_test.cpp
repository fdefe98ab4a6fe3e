#include "platform/keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal_keyboard.h"

#include "support/key_printer.h"

namespace varra {
namespace {

TEST(Key, CodeIsTheByteOr256TimesTheScanCode) {
  EXPECT_EQ(Key::character('A').code(), 65);
  EXPECT_EQ(Key::character('\x1b').code(), 27);
  EXPECT_EQ(Key::extended(0x48).code(), 0x4800);
  EXPECT_EQ(Key::extended(0x85).code(), 0x8500);
  EXPECT_EQ(Key::character('\0').code(), 0);
  EXPECT_EQ(Key::character('\xe9').code(), 0xE9);
}

// The bytes a terminal sends for each named key (xterm, vt220): the way the
// sysop's keys reach the door.
struct TerminalKey {
  std::string bytes;
  Key key;
};

const TerminalKey kTerminalKeys[] = {
    {"\r", Key::Enter},        {"\x7f", Key::Backspace},   {std::string(1, '\0'), Key::CtrlAt},
    {"\x1bOP", Key::F1},       {"\x1bOQ", Key::F2},        {"\x1bOR", Key::F3},
    {"\x1bOS", Key::F4},       {"\x1b[15~", Key::F5},      {"\x1b[17~", Key::F6},
    {"\x1b[18~", Key::F7},     {"\x1b[19~", Key::F8},      {"\x1b[20~", Key::F9},
    {"\x1b[21~", Key::F10},    {"\x1b[23~", Key::F11},     {"\x1b[24~", Key::F12},
    {"\x1b[H", Key::Home},     {"\x1b[F", Key::End},       {"\x1b[5~", Key::PageUp},
    {"\x1b[6~", Key::PageDown}, {"\x1b[2~", Key::Insert},   {"\x1b[3~", Key::Delete},
    {"\x1b[A", Key::Up},       {"\x1b[B", Key::Down},      {"\x1b[D", Key::Left},
    {"\x1b[C", Key::Right},    {"\x1bn", Key::AltN},       {"\x1bx", Key::AltX},
    {"\x1b", Key::Esc},  // last: a lone ESC is Esc once nothing follows it
};

// Every key the decoder has ready once a lone ESC has waited long enough.
std::vector<Key> decoded(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes, 0);
  std::vector<Key> keys;
  while (const std::optional<Key> key = decoder.next(KeyDecoder::kEscapeWaitMs)) keys.push_back(*key);
  return keys;
}

TEST(Key, EachNamedKeyIsWhatItsTerminalKeySends) {
  for (const TerminalKey& t : kTerminalKeys)
    EXPECT_EQ(decoded(t.bytes), std::vector<Key>{t.key}) << ::testing::PrintToString(t.bytes);
}

TEST(Key, TheSysopsKeyboardGivesTheNamedKeysInTurn) {
  std::string typed;
  std::vector<Key> expected;
  for (const TerminalKey& t : kTerminalKeys) {
    typed += t.bytes;
    expected.push_back(t.key);
  }
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ::close(fds[1]);
  TerminalKeyboard keyboard(fds[0]);
  std::vector<Key> keys;
  for (std::optional<Key> key = keyboard.readKey(); key; key = keyboard.readKey()) keys.push_back(*key);
  EXPECT_EQ(keys, expected);
  ::close(fds[0]);
}

// The door tells the sysop's keys apart by their codes.
TEST(Key, NoTwoNamedKeysShareACode) {
  std::set<int32_t> codes;
  for (const TerminalKey& t : kTerminalKeys) codes.insert(t.key.code());
  EXPECT_EQ(codes.size(), std::size(kTerminalKeys));
}

// ESC and a letter, in either case, is Alt with that letter: the PC's scan
// codes run along the letter rows of the keyboard.
TEST(Key, EscAndALetterIsAltWithTheLetter) {
  const struct {
    const char* bytes;
    int scanCode;
  } rowEnds[] = {{"\x1bq", 0x10}, {"\x1bP", 0x19}, {"\x1b" "a", 0x1E},
                 {"\x1bL", 0x26}, {"\x1bz", 0x2C}, {"\x1bM", 0x32}};
  for (const auto& c : rowEnds)
    EXPECT_EQ(decoded(c.bytes), std::vector<Key>{Key::extended(static_cast<uint8_t>(c.scanCode))}) << c.bytes + 1;
  std::set<int32_t> codes;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const char upper = static_cast<char>(letter - 'a' + 'A');
    const std::vector<Key> keys = decoded(std::string("\x1b") + letter + "\x1b" + upper);
    ASSERT_EQ(keys.size(), 2u) << letter;
    EXPECT_EQ(keys[0], keys[1]) << letter;
    EXPECT_EQ(Key::altWith(letter), keys[0]) << letter;
    codes.insert(keys[0].code());
  }
  EXPECT_EQ(codes.size(), 26u);
  EXPECT_EQ(Key::altWith('1'), std::nullopt);
  EXPECT_EQ(Key::altWith('['), std::nullopt);
}

TEST(Key, OnlyACharacterKeyTypesText) {
  EXPECT_TRUE(Key::character('a').isCharacter());
  EXPECT_EQ(Key::character('a').text(), "a");
  EXPECT_EQ(Key::character('\0').text(), std::string(1, '\0'));
  EXPECT_FALSE(Key::F1.isCharacter());
  EXPECT_EQ(Key::F1.text(), "");
  EXPECT_NE(Key::character('\x03'), Key::CtrlAt);
}

}  // namespace
}  // namespace varra
