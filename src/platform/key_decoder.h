#pragma once
// Turns the bytes a terminal keyboard sends into PC keys. Pure: bytes and the
// time they arrived go in, keys come out; it never reads or sleeps.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace varra {

class KeyDecoder {
 public:
  // A lone ESC is the Esc key once nothing has followed it for this long.
  static constexpr int64_t kEscapeWaitMs = 50;

  // Bytes that arrived at nowMs (milliseconds on any steady scale).
  void feed(std::string_view bytes, int64_t nowMs);
  // The next complete key, if there is one (yet).
  std::optional<Key> next(int64_t nowMs);
  // Milliseconds until an unfinished sequence is decided; -1 when none waits.
  int64_t msUntilDecided(int64_t nowMs) const;
  // The input has ended: an unfinished sequence is decided at once.
  void finish();
  // Nothing waits: no complete key and no unfinished sequence.
  bool idle() const { return keys_.empty() && pending_.empty(); }
  // Complete keys not yet taken.
  size_t keysWaiting() const { return keys_.size(); }

 private:
  enum class Progress { Incomplete, Done, NotASequence };

  std::string pending_;  // an unfinished escape sequence, ESC first
  int64_t lastByteMs_ = 0;
  bool afterCr_ = false;  // the LF of a CR LF pair is not a second Enter
  std::deque<Key> keys_;

  void decode(unsigned char b);
  void decodePlain(unsigned char b);
  Progress continueSequence();
  void giveUp();
  void push(std::optional<Key> key);
};

}  // namespace varra
