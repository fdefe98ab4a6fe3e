#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varra {
namespace {

std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Every key the decoder has ready at the given time.
std::vector<std::string> drain(KeyDecoder& d, int64_t nowMs) {
  std::vector<std::string> keys;
  for (std::string k = d.next(nowMs); !k.empty(); k = d.next(nowMs)) keys.push_back(k);
  return keys;
}

std::vector<std::string> decodeAll(const std::string& bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  return drain(d, 0);
}

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
  struct Case {
    const char* bytes;
    int scanCode;
  };
  const Case cases[] = {
      {"\x1b[A", 0x48},   {"\x1bOA", 0x48},   {"\x1b[1;5A", 0x48}, {"\x1b[B", 0x50},
      {"\x1bOB", 0x50},   {"\x1b[C", 0x4D},   {"\x1bOC", 0x4D},    {"\x1b[D", 0x4B},
      {"\x1bOD", 0x4B},   {"\x1b[H", 0x47},   {"\x1bOH", 0x47},    {"\x1b[1~", 0x47},
      {"\x1b[7~", 0x47},  {"\x1bOR", 0x3D},   {"\x1b[13~", 0x3D},  {"\x1b[[C", 0x3D},
      {"\x1bOS", 0x3E},   {"\x1b[14~", 0x3E}, {"\x1b[[D", 0x3E},   {"\x1b[15~", 0x3F},
      {"\x1b[[E", 0x3F},  {"\x1b[18~", 0x41}, {"\x1b[19~", 0x42},  {"\x1b[20~", 0x43},
      {"\x1b[21~", 0x44}, {"\x1b[21;2~", 0x44}, {"\x1bx", 0x2D},   {"\x1bX", 0x2D},
      {"\x1bn", 0x31},    {"\x1bq", 0x10},    {"\x1bm", 0x32},     {"\x1b[F", 0x4F},
      {"\x1b[4~", 0x4F},  {"\x1b[5~", 0x49},  {"\x1b[6~", 0x51},   {"\x1b[3~", 0x53},
      {"\x1bOP", 0x3B},   {"\x1b[[A", 0x3B},  {"\x1b[11~", 0x3B},  {"\x1b[24~", 0x86},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), std::vector<std::string>{ext(c.scanCode)}) << c.bytes + 1;
  }
}

TEST(KeyDecoder, OrdinaryBytesAreThemselvesWithBackspaceAndEnterMapped) {
  EXPECT_EQ(decodeAll("aZ 9~\x03\t\x08\x7f\xe9"),
            (std::vector<std::string>{"a", "Z", " ", "9", "~", "\x03", "\t", "\b", "\b", "\xe9"}));
}

TEST(KeyDecoder, EnterIsCrOrLfAndCrLfIsOneEnter) {
  EXPECT_EQ(decodeAll("1\n\n4\r\nx\r\ry"),
            (std::vector<std::string>{"1", "\r", "\r", "4", "\r", "x", "\r", "\r", "y"}));
}

TEST(KeyDecoder, NulIsThePcCtrlAtKey) {
  EXPECT_EQ(decodeAll(std::string(1, '\0')), std::vector<std::string>{ext(0x03)});
}

TEST(KeyDecoder, LoneEscIsEscOnlyAfterTheWait) {
  KeyDecoder d;
  d.feed("\x1b", 1000);
  EXPECT_EQ(d.next(1000), "");
  EXPECT_EQ(d.next(1049), "");
  EXPECT_EQ(d.msUntilDecided(1049), 1);
  EXPECT_EQ(d.next(1050), "\x1b");
  EXPECT_EQ(d.msUntilDecided(1050), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheWait) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  EXPECT_EQ(d.next(30), "");
  d.feed("[", 30);
  EXPECT_EQ(d.next(70), "");  // the wait counts from the latest byte
  d.feed("1", 70);
  d.feed("3~", 100);
  EXPECT_EQ(drain(d, 100), std::vector<std::string>{ext(0x3D)});
}

TEST(KeyDecoder, UnfinishedSequenceAfterTheWaitIsEscAndTypedBytes) {
  KeyDecoder d;
  d.feed("\x1b[1", 0);
  EXPECT_EQ(drain(d, 50), (std::vector<std::string>{"\x1b", "[", "1"}));
}

TEST(KeyDecoder, EscOAloneIsAltO) {
  KeyDecoder d;
  d.feed("\x1bO", 0);
  EXPECT_EQ(drain(d, 50), std::vector<std::string>{ext(0x18)});
}

TEST(KeyDecoder, EscBeforeAnotherSequenceOrByte) {
  EXPECT_EQ(decodeAll("\x1b\x1b[A"), (std::vector<std::string>{"\x1b", ext(0x48)}));
  EXPECT_EQ(decodeAll("\x1b" "1"), (std::vector<std::string>{"\x1b", "1"}));
  EXPECT_EQ(decodeAll("\x1b\r"), (std::vector<std::string>{"\x1b", "\r"}));
}

TEST(KeyDecoder, UnknownSequencesAreDropped) {
  EXPECT_EQ(decodeAll("a\x1b[99~\x1b[E\x1bOx\x1b[[Zb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(decodeAll("\x1b[" + std::string(40, '1') + "~c"), std::vector<std::string>{"c"});
}

TEST(KeyDecoder, FinishDecidesAnUnfinishedSequence) {
  KeyDecoder d;
  d.feed("q\x1b", 0);
  d.finish();
  EXPECT_EQ(drain(d, 0), (std::vector<std::string>{"q", "\x1b"}));
}

TEST(KeyDecoder, KeysKeepTheirOrder) {
  EXPECT_EQ(decodeAll("ab\x1b[Ac\x1bOPd"),
            (std::vector<std::string>{"a", "b", ext(0x48), "c", ext(0x3B), "d"}));
}

}  // namespace
}  // namespace varra
