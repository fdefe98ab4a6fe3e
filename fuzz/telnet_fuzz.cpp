// The caller's byte stream through the telnet codec: cutting the stream
// anywhere changes nothing, replies are whole negotiations no longer than
// the commands they answer, and encoded data decodes to itself.
#include <string>

#include "fuzz_support.h"
#include "platform/telnet.h"

namespace {

using varra::TelnetCodec;
using varra::fuzzing::finding;
namespace telnet = varra::telnet;

void checkReplies(const std::string& replies) {
  if (replies.size() % 3 != 0) finding("telnet replies are not whole commands");
  for (size_t i = 0; i < replies.size(); i += 3) {
    const auto verb = static_cast<uint8_t>(replies[i + 1]);
    if (static_cast<uint8_t>(replies[i]) != telnet::kIac || verb < telnet::kWill)
      finding("telnet reply is not a negotiation");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = varra::fuzzing::viewOf(data, size);

  TelnetCodec whole;
  whole.opening();
  const TelnetCodec::Decoded all = whole.decode(input);
  if (all.data.size() > input.size()) finding("telnet data longer than the input");
  checkReplies(all.replies);

  // The same stream in pieces whose lengths the stream itself chooses.
  TelnetCodec pieces;
  pieces.opening();
  std::string text, replies;
  for (size_t at = 0; at < input.size();) {
    const size_t length = 1 + static_cast<uint8_t>(input[at]) % 7;
    const TelnetCodec::Decoded part = pieces.decode(input.substr(at, length));
    text += part.data;
    replies += part.replies;
    at += length;
  }
  if (text != all.data || replies != all.replies) finding("telnet result depends on the cuts");

  // Each command of three bytes has at most one answer of three bytes: no
  // input makes the door talk on by itself.
  if (all.replies.size() > input.size()) finding("telnet replies longer than the input");

  if (all.data.find('\r') == std::string::npos) {
    TelnetCodec fresh;
    const TelnetCodec::Decoded again = fresh.decode(TelnetCodec::encode(all.data));
    if (again.data != all.data || !again.replies.empty()) finding("encoded data does not decode to itself");
  }
  return 0;
}
