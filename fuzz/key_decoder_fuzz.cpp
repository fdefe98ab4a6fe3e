// The local keyboard decoder: bytes arrive in bursts at chosen moments; every
// key that comes out is a character key of a byte it keeps, or an extended
// key it knows; no more keys come out than bytes went in, and an unfinished
// sequence is decided once its wait has passed.
#include <optional>
#include <set>

#include "fuzz_support.h"
#include "platform/key_decoder.h"

namespace {

using varra::Key;
using varra::KeyDecoder;
using varra::fuzzing::finding;

void checkKey(Key key) {
  if (key.isCharacter()) {
    const int32_t b = key.code();
    if (b == 0 || b == '\n' || b == 0x7F) finding("key decoder passed a byte it translates");
    return;
  }
  static const std::set<int> kScanCodes = {0x03, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                           0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24,
                                           0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32,
                                           0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43,
                                           0x44, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51,
                                           0x52, 0x53, 0x85, 0x86};
  if (!kScanCodes.count(key.code() / 256))
    finding("key decoder made an extended key it does not know");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder decoder;
  int64_t now = 0;
  size_t fed = 0, keys = 0;
  const auto drain = [&] {
    for (std::optional<Key> key = decoder.next(now); key; key = decoder.next(now)) {
      checkKey(*key);
      ++keys;
    }
    const int64_t wait = decoder.msUntilDecided(now);
    if (wait < -1 || wait > KeyDecoder::kEscapeWaitMs) finding("key decoder waits out of range");
  };
  // Each burst: a control byte (delay before it in 4 ms steps, length 1 to 8),
  // then the burst's bytes.
  for (size_t at = 0; at < size;) {
    const uint8_t control = data[at++];
    now += (control >> 3) * 4;
    const size_t length = std::min<size_t>(1 + (control & 7), size - at);
    decoder.feed(varra::fuzzing::viewOf(data + at, length), now);
    fed += length;
    at += length;
    drain();
  }
  now += KeyDecoder::kEscapeWaitMs;
  drain();
  if (decoder.msUntilDecided(now) != -1) finding("key decoder still waits after its wait");
  decoder.finish();
  drain();
  if (!decoder.idle()) finding("key decoder not idle after the input ended");
  if (keys > fed) finding("more keys than bytes");
  return 0;
}
