/*
 * Parses incoming bytes with a state kept across decode calls, so a command split between two
 * reads is still understood. ours_ holds the options the door performs and theirs_ those the other
 * side performs. decode strips commands from the data and collects negotiation replies for the
 * caller to send. encode doubles IAC in outgoing data, and opening() announces ECHO and SGA.
 */
#include "platform/telnet.h"

#include <initializer_list>

namespace varra {
using namespace telnet;

namespace {

// The door performs ECHO, SGA and BINARY, but lets the other side perform only SGA and BINARY, so
// a WILL ECHO from it is refused.
bool weOffer(uint8_t option) { return option == kEcho || option == kSga || option == kBinary; }
bool weAccept(uint8_t option) { return option == kSga || option == kBinary; }

void reply(std::string& replies, uint8_t verb, uint8_t option) {
  replies += static_cast<char>(kIac);
  replies += static_cast<char>(verb);
  replies += static_cast<char>(option);
}

// A request to enable an option on one side: refused when the door does not
// take it, agreed (yes) when it is not on yet.
void enable(std::bitset<256>& side, bool taken, uint8_t option, uint8_t yes, uint8_t no,
            std::string& replies) {
  if (!taken) {
    reply(replies, no, option);
  } else if (!side.test(option)) {
    side.set(option);
    reply(replies, yes, option);
  }
}

// A request to disable an option on one side: agreed when it is on.
void disable(std::bitset<256>& side, uint8_t option, uint8_t no, std::string& replies) {
  if (side.test(option)) {
    side.reset(option);
    reply(replies, no, option);
  }
}

}  // namespace

std::string TelnetCodec::opening() {
  std::string bytes;
  for (uint8_t option : {kEcho, kSga}) {
    ours_.set(option);
    reply(bytes, kWill, option);
  }
  return bytes;
}

// Answers only a change of state, so two sides that agree never loop.
void TelnetCodec::negotiate(uint8_t verb, uint8_t option, std::string& replies) {
  switch (verb) {
    case kDo:
      enable(ours_, weOffer(option), option, kWill, kWont, replies);
      break;
    case kDont:
      disable(ours_, option, kWont, replies);
      break;
    case kWill:
      enable(theirs_, weAccept(option), option, kDo, kDont, replies);
      break;
    case kWont:
      disable(theirs_, option, kDont, replies);
      break;
  }
}

TelnetCodec::Decoded TelnetCodec::decode(std::string_view bytes) {
  Decoded out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Command;
        } else if (afterCr_ && (b == 0 || b == '\n')) {
          afterCr_ = false;
        } else {
          afterCr_ = b == '\r';
          out.data += c;
        }
        break;
      case State::Command:
        state_ = State::Data;
        // IAC IAC is a data byte 255. afterCr_ is cleared so that a NUL or LF after it stays data.
        if (b == kIac) {
          afterCr_ = false;
          out.data += c;
        } else if (b >= kWill) {
          verb_ = b;
          state_ = State::Option;
        } else if (b == kSb) {
          state_ = State::Sub;
        }
        break;
      case State::Option:
        negotiate(verb_, b, out.replies);
        state_ = State::Data;
        break;
      // Subnegotiation is skipped up to IAC SE; IAC followed by any other byte goes back to
      // skipping.
      case State::Sub:
        if (b == kIac) state_ = State::SubCommand;
        break;
      case State::SubCommand:
        state_ = b == kSe ? State::Data : State::Sub;
        break;
    }
  }
  return out;
}

std::string TelnetCodec::encode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<uint8_t>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace varra
