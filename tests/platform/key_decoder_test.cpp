/*
 * Tests KeyDecoder, which turns bytes fed with their arrival times into Key values. Whole escape
 * sequences become extended keys and other bytes become character keys. An ESC with nothing after
 * it is held until a wait has passed since the latest byte. The helpers feed bytes at one time and
 * drain next() at a chosen time until it yields nothing, so a test can check the keys decided at
 * once or those decided after the wait. finish() forces any held bytes to be decided.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/key_printer.h"

namespace varra {
namespace {

// Shorthand for the extended key a sequence should decode to; the int from the case tables is
// narrowed to the byte Key::extended takes.
Key ext(int scanCode) { return Key::extended(static_cast<uint8_t>(scanCode)); }

// The character keys that type each byte of text.
std::vector<Key> typing(std::string_view text) {
  std::vector<Key> keys;
  for (const char c : text) keys.push_back(Key::character(static_cast<unsigned char>(c)));
  return keys;
}

// Every key the decoder has ready at the given time.
std::vector<Key> drain(KeyDecoder& d, int64_t nowMs) {
  std::vector<Key> keys;
  // next returns an empty optional once nothing more is decided at nowMs, which ends the loop;
  // bytes still waiting stay held in the decoder.
  for (std::optional<Key> k = d.next(nowMs); k; k = d.next(nowMs)) keys.push_back(*k);
  return keys;
}

// Feeds and drains at the same time 0, so a trailing lone ESC or unfinished sequence stays held
// and yields nothing; only input that is already complete is decoded.
std::vector<Key> decodeAll(const std::string& bytes) {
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
      {"\x1bOQ", 0x3C},   {"\x1b[17~", 0x40}, {"\x1b[23~", 0x85},  {"\x1b[2~", 0x52},
  };
  for (const Case& c : cases) {
    // Each case must give exactly one key; the message prints the bytes after the ESC so a failing
    // case can be read.
    EXPECT_EQ(decodeAll(c.bytes), std::vector<Key>{ext(c.scanCode)}) << c.bytes + 1;
  }
}

TEST(KeyDecoder, OrdinaryBytesAreThemselvesWithBackspaceAndEnterMapped) {
  // Both 0x08 and 0x7f come out as backspace, while 0x03, tab and the high byte 0xe9 pass through
  // as characters.
  EXPECT_EQ(decodeAll("aZ 9~\x03\t\x08\x7f\xe9"), typing("aZ 9~\x03\t\b\b\xe9"));
}

TEST(KeyDecoder, EnterIsCrOrLfAndCrLfIsOneEnter) {
  // A CR followed by an LF collapses to one Enter, but two CRs or two LFs stay two: "4\r\nx" gives
  // 4, Enter, x.
  EXPECT_EQ(decodeAll("1\n\n4\r\nx\r\ry"), typing("1\r\r4\rx\r\ry"));
}

TEST(KeyDecoder, NulIsThePcCtrlAtKey) {
  EXPECT_EQ(decodeAll(std::string(1, '\0')), std::vector<Key>{ext(0x03)});
}

TEST(KeyDecoder, LoneEscIsEscOnlyAfterTheWait) {
  KeyDecoder d;
  d.feed("\x1b", 1000);
  EXPECT_EQ(d.next(1000), std::nullopt);
  EXPECT_EQ(d.next(1049), std::nullopt);
  // The ESC arrived at 1000, so by 1049 49 ms have passed and one is left of the 50 ms wait; at
  // 1050 it is decided, and -1 means nothing is pending.
  EXPECT_EQ(d.msUntilDecided(1049), 1);
  EXPECT_EQ(d.next(1050), Key::character('\x1b'));
  EXPECT_EQ(d.msUntilDecided(1050), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheWait) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  EXPECT_EQ(d.next(30), std::nullopt);
  // At 70, 40 ms after the [ arrived at 30, the wait has not run out, even though 70 ms have
  // passed since the ESC.
  d.feed("[", 30);
  EXPECT_EQ(d.next(70), std::nullopt);  // the wait counts from the latest byte
  d.feed("1", 70);
  d.feed("3~", 100);
  EXPECT_EQ(drain(d, 100), std::vector<Key>{ext(0x3D)});
}

// Bytes are timed by when they arrived, also when no key was asked for
// between them (the door was busy).
TEST(KeyDecoder, BytesFedApartAreKeysOfTheirOwn) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  d.feed("O", 500);
  d.feed("Q", 1000);
  // Each byte came 500 ms after the one before, past the wait, so ESC, O and Q are three typed
  // characters and not one sequence.
  EXPECT_EQ(drain(d, 1000), typing("\x1bOQ"));
  d.feed("\x1b", 2000);
  d.feed("[", 2500);
  // Only 10 ms separate [ and A, but [ came 500 ms after the ESC, so the sequence was already
  // broken there.
  d.feed("A", 2510);
  EXPECT_EQ(drain(d, 2600), typing("\x1b[A"));
}

TEST(KeyDecoder, UnfinishedSequenceAfterTheWaitIsEscAndTypedBytes) {
  KeyDecoder d;
  d.feed("\x1b[1", 0);
  // Once the wait is over, the held bytes are given back one character each, starting with the
  // ESC.
  EXPECT_EQ(drain(d, 50), typing("\x1b[1"));
}

TEST(KeyDecoder, EscOAloneIsAltO) {
  KeyDecoder d;
  d.feed("\x1bO", 0);
  EXPECT_EQ(drain(d, 50), std::vector<Key>{ext(0x18)});
}

TEST(KeyDecoder, EscBeforeAnotherSequenceOrByte) {
  EXPECT_EQ(decodeAll("\x1b\x1b[A"), (std::vector<Key>{Key::character('\x1b'), ext(0x48)}));
  EXPECT_EQ(decodeAll("\x1b" "1"), typing("\x1b" "1"));
  EXPECT_EQ(decodeAll("\x1b\r"), typing("\x1b\r"));
}

TEST(KeyDecoder, UnknownSequencesAreDropped) {
  EXPECT_EQ(decodeAll("a\x1b[99~\x1b[E\x1bOx\x1b[[Zb"), typing("ab"));
  EXPECT_EQ(decodeAll("\x1b[" + std::string(40, '1') + "~c"), typing("c"));
}

TEST(KeyDecoder, FinishDecidesAnUnfinishedSequence) {
  KeyDecoder d;
  d.feed("q\x1b", 0);
  // Without finish the trailing ESC would stay held at time 0; finish decides it as a plain ESC
  // character after the q.
  d.finish();
  EXPECT_EQ(drain(d, 0), typing("q\x1b"));
}

TEST(KeyDecoder, KeysKeepTheirOrder) {
  EXPECT_EQ(decodeAll("ab\x1b[Ac\x1bOPd"),
            (std::vector<Key>{Key::character('a'), Key::character('b'), ext(0x48), Key::character('c'),
                              ext(0x3B), Key::character('d')}));
}

}  // namespace
}  // namespace varra
