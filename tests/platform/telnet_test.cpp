/*
 * Tests TelnetCodec on its own. opening() gives the offers sent when the connection starts.
 * decode() splits incoming bytes into data for the game and replies to send back, and it carries
 * unfinished sequences from one call to the next. The static encode() escapes outgoing data. Most
 * tests call opening() first so the codec behaves as on a connection where the offers were already
 * sent.
 */
#include "platform/telnet.h"

#include <gtest/gtest.h>

namespace varra {
namespace {

// Bytes written as a string with \xFF and friends spelled out.
const std::string IAC = "\xFF", WILL = "\xFB", WONT = "\xFC", DO = "\xFD", DONT = "\xFE",
                  SB = "\xFA", SE = "\xF0";
const std::string ECHO_ = "\x01", SGA = "\x03", BINARY = std::string(1, '\0'), NAWS = "\x1F",
                  TTYPE = "\x18";

TEST(TelnetCodec, OpensWithEchoAndSuppressGoAhead) {
  TelnetCodec codec;
  EXPECT_EQ(codec.opening(), IAC + WILL + ECHO_ + IAC + WILL + SGA);
}

TEST(TelnetCodec, DecodesTheCallersBytes) {
  struct Case {
    std::string in, data, replies;
  };
  // Both telnet line ends, CR NUL and CR LF, reach the game as a lone CR, while a bare LF or a NUL
  // that does not follow CR passes unchanged.
  const Case cases[] = {
      {"hello", "hello", ""},
      {IAC + IAC, "\xFF", ""},
      {"a" + IAC + IAC + "b", "a\xFF" "b", ""},
      {"\r" + std::string(1, '\0'), "\r", ""},
      {"\r\n", "\r", ""},
      {"\r\r\n", "\r\r", ""},
      {"\n", "\n", ""},
      {"x" + std::string(1, '\0') + "y", std::string("x\0y", 3), ""},
      // Commands without an option vanish: NOP, GA, AYT, IP.
      {"a" + IAC + "\xF1" + IAC + "\xF9" + IAC + "\xF6" + IAC + "\xF4" + "b", "ab", ""},
      // Subnegotiation skipped, an escaped 0xFF inside it too.
      {"a" + IAC + SB + TTYPE + std::string("\0VT100", 6) + IAC + IAC + IAC + SE + "b", "ab", ""},
      {IAC + SB + NAWS + std::string("\0\x50\0\x19", 4) + IAC + SE + "k", "k", ""},
      // Negotiation: supported options acknowledged once, others refused.
      {IAC + DO + ECHO_ + IAC + DO + SGA, "", ""},  // answers to the opening offer
      {IAC + DO + BINARY, "", IAC + WILL + BINARY},
      {IAC + DO + NAWS, "", IAC + WONT + NAWS},
      {IAC + WILL + NAWS + IAC + WILL + TTYPE, "", IAC + DONT + NAWS + IAC + DONT + TTYPE},
      {IAC + WILL + SGA, "", IAC + DO + SGA},
      {IAC + WONT + NAWS, "", ""},
      {IAC + DONT + ECHO_, "", IAC + WONT + ECHO_},
      {IAC + DONT + NAWS, "", ""},
  };
  // Each case gets a fresh codec, so no agreement carries over between cases.
  for (const Case& c : cases) {
    TelnetCodec codec;
    codec.opening();
    const TelnetCodec::Decoded out = codec.decode(c.in);
    EXPECT_EQ(out.data, c.data) << ::testing::PrintToString(c.in);
    EXPECT_EQ(out.replies, c.replies) << ::testing::PrintToString(c.in);
  }
}

TEST(TelnetCodec, AgreementIsNotRepeated) {
  TelnetCodec codec;
  codec.opening();
  // The first WILL SGA is answered and the repeat is not; DONT ECHO is confirmed with WONT ECHO
  // once; a later DO ECHO is answered again because the state changed in between.
  EXPECT_EQ(codec.decode(IAC + WILL + SGA).replies, IAC + DO + SGA);
  EXPECT_EQ(codec.decode(IAC + WILL + SGA).replies, "");
  EXPECT_EQ(codec.decode(IAC + DONT + ECHO_).replies, IAC + WONT + ECHO_);
  EXPECT_EQ(codec.decode(IAC + DONT + ECHO_).replies, "");
  EXPECT_EQ(codec.decode(IAC + DO + ECHO_).replies, IAC + WILL + ECHO_);
}

TEST(TelnetCodec, SequencesSplitAcrossReadsAreStillRecognised) {
  const std::string stream = "ab" + IAC + DO + NAWS + "c" + IAC + IAC + "\r" +
                             std::string(1, '\0') + IAC + SB + NAWS + "xy" + IAC + SE + "d\r\nz";
  // Every way of cutting the stream in two gives the same result.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    TelnetCodec codec;
    codec.opening();
    TelnetCodec::Decoded first = codec.decode(stream.substr(0, cut));
    const TelnetCodec::Decoded second = codec.decode(stream.substr(cut));
    EXPECT_EQ(first.data + second.data, "abc\xFF\rd\rz") << cut;
    EXPECT_EQ(first.replies + second.replies, IAC + WONT + NAWS) << cut;
  }
}

TEST(TelnetCodec, OutgoingIacIsDoubled) {
  EXPECT_EQ(TelnetCodec::encode("plain\r\n"), "plain\r\n");
  EXPECT_EQ(TelnetCodec::encode("\xFF"), "\xFF\xFF");
  // Only 0xFF is doubled; other high bytes such as 0xDB go out unchanged.
  EXPECT_EQ(TelnetCodec::encode("a\xFF\xFF" "b\xDB"), "a\xFF\xFF\xFF\xFF" "b\xDB");
}

}  // namespace
}  // namespace varra
