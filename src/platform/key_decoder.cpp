#include "platform/key_decoder.h"

#include <algorithm>
#include <span>

#include "platform/ansi_bytes.h"
#include "platform/number_text.h"

namespace varra {

namespace {

using ansi::isFinalByte;
using ansi::isParameterByte;
using ansi::kEsc;
constexpr unsigned char kDel = 0x7F;
// No key sends more; further parameter bytes are consumed but not kept.
constexpr std::size_t kMaxSequence = 16;

struct Entry {
  int code;  // the final byte, or the number before '~'
  Key key;
};

// ESC [ x, ESC O x, and with modifiers ESC [ 1 ; m x: xterm, vt100 keypads.
constexpr Entry kByFinal[] = {
    {'A', Key::Up},   {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left},
    {'H', Key::Home}, {'F', Key::End},  {'P', Key::F1},    {'Q', Key::F2},
    {'R', Key::F3},   {'S', Key::F4},
};

// ESC [ n ~: vt220 editing keys and function keys (xterm, the Linux console).
constexpr Entry kByNumber[] = {
    {1, Key::Home},    {2, Key::Insert}, {3, Key::Delete}, {4, Key::End},
    {5, Key::PageUp},  {6, Key::PageDown}, {7, Key::Home}, {8, Key::End},
    {11, Key::F1},     {12, Key::F2},    {13, Key::F3},    {14, Key::F4},
    {15, Key::F5},     {17, Key::F6},    {18, Key::F7},    {19, Key::F8},
    {20, Key::F9},     {21, Key::F10},   {23, Key::F11},   {24, Key::F12},
};

// ESC [ [ x: the Linux console's F1 to F5.
constexpr Entry kLinuxConsole[] = {
    {'A', Key::F1}, {'B', Key::F2}, {'C', Key::F3}, {'D', Key::F4}, {'E', Key::F5},
};

std::optional<Key> lookup(std::span<const Entry> table, int code) {
  const auto it = std::find_if(table.begin(), table.end(),
                               [code](const Entry& e) { return e.code == code; });
  if (it == table.end()) return std::nullopt;
  return it->key;
}

bool isLetter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

// The first number of the parameters after ESC [.
int firstNumber(std::string_view sequence) { return leadingCount(sequence.substr(2), 1000); }

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t nowMs) {
  // A sequence that waited too long was a lone Esc, also when no key was
  // asked for meanwhile: the new bytes were typed on their own.
  if (!bytes.empty() && msUntilDecided(nowMs) == 0) giveUp();
  for (const char b : bytes) decode(static_cast<unsigned char>(b));
  lastByteMs_ = nowMs;
}

std::optional<Key> KeyDecoder::next(int64_t nowMs) {
  if (msUntilDecided(nowMs) == 0) giveUp();
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

int64_t KeyDecoder::msUntilDecided(int64_t nowMs) const {
  if (pending_.empty()) return -1;
  return std::max<int64_t>(0, lastByteMs_ + kEscapeWaitMs - nowMs);
}

void KeyDecoder::finish() {
  if (!pending_.empty()) giveUp();
}

void KeyDecoder::decode(unsigned char b) {
  if (pending_.empty()) {
    if (b == kEsc) {
      pending_.assign(1, static_cast<char>(kEsc));
      afterCr_ = false;
    } else {
      decodePlain(b);
    }
    return;
  }
  if (pending_.size() >= kMaxSequence && isParameterByte(b)) return;  // overlong: not kept
  pending_ += static_cast<char>(b);
  switch (continueSequence()) {
    case Progress::Incomplete:
      return;
    case Progress::Done:
      pending_.clear();
      return;
    case Progress::NotASequence:
      pending_.pop_back();
      giveUp();
      decode(b);
      return;
  }
}

void KeyDecoder::decodePlain(unsigned char b) {
  const bool lineFeedOfPair = b == '\n' && afterCr_;
  afterCr_ = b == '\r';
  if (lineFeedOfPair) return;
  if (b == '\r' || b == '\n') {
    push(Key::Enter);
  } else if (b == kDel) {
    push(Key::Backspace);  // the terminal's Backspace
  } else if (b == 0) {
    push(Key::CtrlAt);  // the PC reports Ctrl-@ as an extended key
  } else {
    push(Key::character(b));
  }
}

// pending_ holds ESC and at least one more byte. Known keys are queued when
// done; unknown complete sequences are dropped.
KeyDecoder::Progress KeyDecoder::continueSequence() {
  const std::string& s = pending_;
  const auto second = static_cast<unsigned char>(s[1]);
  const auto last = static_cast<unsigned char>(s.back());
  if (s.size() == 2) {
    if (second == '[' || second == 'O') return Progress::Incomplete;
    if (!isLetter(second)) return Progress::NotASequence;
    // ESC letter is Alt with that letter.
    push(Key::altWith(static_cast<char>(second)));
    return Progress::Done;
  }
  if (second == '[' && s[2] == '[') {
    if (s.size() == 3) return Progress::Incomplete;
    push(lookup(kLinuxConsole, last));
    return Progress::Done;
  }
  if (isParameterByte(last)) return Progress::Incomplete;
  if (!isFinalByte(last)) return Progress::NotASequence;
  push(last == '~' && second == '[' ? lookup(kByNumber, firstNumber(s)) : lookup(kByFinal, last));
  return Progress::Done;
}

// Nothing completed the sequence: its ESC was the Esc key and the bytes after
// it were typed on their own. ESC O alone is what Alt-O sends.
void KeyDecoder::giveUp() {
  const std::string rest = pending_.substr(1);
  pending_.clear();
  if (rest == "O") {
    push(Key::altWith('o'));
    return;
  }
  push(Key::Esc);
  for (const char b : rest) decodePlain(static_cast<unsigned char>(b));
}

// Sequences of no known key give nothing.
void KeyDecoder::push(std::optional<Key> key) {
  if (key) keys_.push_back(*key);
}

}  // namespace varra
