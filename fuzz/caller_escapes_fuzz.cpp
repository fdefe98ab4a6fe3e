// The caller's bytes through the escape codec: cutting the stream anywhere
// (in the same instant) changes nothing, no ESC ever reaches the game, the
// data is never longer than the input, and no sequence waits for ever.
#include <string>

#include "fuzz_support.h"
#include "platform/caller_escapes.h"

using varra::CallerEscapes;
using varra::fuzzing::finding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = varra::fuzzing::viewOf(data, size);

  CallerEscapes whole;
  const std::string all = whole.filter(input, 0);
  if (all.size() > input.size()) finding("escape data longer than the input");
  if (all.find('\x1b') != std::string::npos) finding("an ESC reached the game");

  CallerEscapes pieces;
  std::string text;
  for (size_t at = 0; at < input.size();) {
    const size_t length = 1 + static_cast<uint8_t>(input[at]) % 5;
    text += pieces.filter(input.substr(at, length), 0);
    at += length;
  }
  if (text != all) finding("escape result depends on the cuts");

  if (whole.msUntilGivenUp(0) > CallerEscapes::kSequenceWaitMs) finding("a sequence waits too long");
  whole.filter({}, CallerEscapes::kSequenceWaitMs);
  if (whole.pending()) finding("an unfinished sequence outlived its wait");
  return 0;
}
