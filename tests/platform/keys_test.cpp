#include "platform/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

TEST(Key, NamedKeysHaveTheirPcCodes) {
  const struct {
    Key key;
    int32_t code;
  } cases[] = {
      {Key::Enter, 0x0D},  {Key::Backspace, 0x08}, {Key::Esc, 0x1B},     {Key::CtrlAt, 0x0300},
      {Key::F1, 0x3B00},   {Key::F2, 0x3C00},      {Key::F3, 0x3D00},    {Key::F4, 0x3E00},
      {Key::F5, 0x3F00},   {Key::F6, 0x4000},      {Key::F7, 0x4100},    {Key::F8, 0x4200},
      {Key::F9, 0x4300},   {Key::F10, 0x4400},     {Key::F11, 0x8500},   {Key::F12, 0x8600},
      {Key::Home, 0x4700}, {Key::Up, 0x4800},      {Key::PageUp, 0x4900}, {Key::Left, 0x4B00},
      {Key::Right, 0x4D00}, {Key::End, 0x4F00},    {Key::Down, 0x5000},  {Key::PageDown, 0x5100},
      {Key::Insert, 0x5200}, {Key::Delete, 0x5300}, {Key::AltX, 0x2D00}, {Key::AltN, 0x3100},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key.code(), c.code) << std::hex << c.code;
}

TEST(Key, AltWithALetterFollowsTheKeyRows) {
  EXPECT_EQ(Key::altWith('q'), Key::extended(0x10));
  EXPECT_EQ(Key::altWith('P'), Key::extended(0x19));
  EXPECT_EQ(Key::altWith('a'), Key::extended(0x1E));
  EXPECT_EQ(Key::altWith('O'), Key::extended(0x18));
  EXPECT_EQ(Key::altWith('m'), Key::extended(0x32));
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
