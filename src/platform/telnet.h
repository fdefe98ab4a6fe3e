#pragma once
// The telnet side of a raw client connection, as a pure codec: bytes from the
// caller go in, the caller's data bytes and the replies the door owes come
// out; no descriptor inside. State carries across calls, so a command split
// over two reads is still recognised.
//
// Incoming: IAC commands and option negotiation never reach the data; IAC IAC
// is one 0xFF; CR NUL and CR LF are one CR; subnegotiations are skipped.
// Options: the door echoes and suppresses go-ahead (it offers both at the
// start, so the caller's client goes to character mode) and accepts binary
// in both directions and go-ahead suppression from the client; every other
// option is refused. Outgoing: 0xFF is doubled.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace varra {

namespace telnet {
inline constexpr uint8_t kSe = 240, kNop = 241, kSb = 250, kWill = 251, kWont = 252, kDo = 253,
                         kDont = 254, kIac = 255;
inline constexpr uint8_t kBinary = 0, kEcho = 1, kSga = 3;
}  // namespace telnet

class TelnetCodec {
 public:
  struct Decoded {
    std::string data;     // for the game
    std::string replies;  // for the caller, already encoded
  };

  // What the door sends first: WILL ECHO, WILL SUPPRESS-GO-AHEAD.
  std::string opening();
  Decoded decode(std::string_view bytes);
  static std::string encode(std::string_view bytes);

 private:
  enum class State { Data, Command, Option, Sub, SubCommand };
  void negotiate(uint8_t verb, uint8_t option, std::string& replies);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  bool afterCr_ = false;
  std::bitset<256> ours_;    // options the door has enabled on its side
  std::bitset<256> theirs_;  // options the client has enabled on its side
};

}  // namespace varra
