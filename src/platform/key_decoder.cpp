#include "platform/key_decoder.h"

#include <algorithm>
#include <span>

#include "platform/ansi_bytes.h"

namespace varra {

namespace {

using ansi::isFinalByte;
using ansi::isParameterByte;
using ansi::kEsc;
constexpr unsigned char kDel = 0x7F;
// No key sends more; further parameter bytes are consumed but not kept.
constexpr std::size_t kMaxSequence = 16;

// PC scan codes of the extended keys.
namespace scan {
constexpr int CtrlAt = 0x03;
constexpr int F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40;
constexpr int F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr int Home = 0x47, Up = 0x48, PageUp = 0x49, Left = 0x4B, Right = 0x4D;
constexpr int End = 0x4F, Down = 0x50, PageDown = 0x51, Insert = 0x52, Delete = 0x53;
}  // namespace scan

struct Entry {
  int code;  // the final byte, or the number before '~'
  int scanCode;
};

// ESC [ x, ESC O x, and with modifiers ESC [ 1 ; m x: xterm, vt100 keypads.
constexpr Entry kByFinal[] = {
    {'A', scan::Up},   {'B', scan::Down}, {'C', scan::Right}, {'D', scan::Left},
    {'H', scan::Home}, {'F', scan::End},  {'P', scan::F1},    {'Q', scan::F2},
    {'R', scan::F3},   {'S', scan::F4},
};

// ESC [ n ~: vt220 editing keys and function keys (xterm, the Linux console).
constexpr Entry kByNumber[] = {
    {1, scan::Home},    {2, scan::Insert}, {3, scan::Delete}, {4, scan::End},
    {5, scan::PageUp},  {6, scan::PageDown}, {7, scan::Home}, {8, scan::End},
    {11, scan::F1},     {12, scan::F2},    {13, scan::F3},    {14, scan::F4},
    {15, scan::F5},     {17, scan::F6},    {18, scan::F7},    {19, scan::F8},
    {20, scan::F9},     {21, scan::F10},   {23, scan::F11},   {24, scan::F12},
};

// ESC [ [ x: the Linux console's F1 to F5.
constexpr Entry kLinuxConsole[] = {
    {'A', scan::F1}, {'B', scan::F2}, {'C', scan::F3}, {'D', scan::F4}, {'E', scan::F5},
};

// ESC letter is Alt with that letter; PC scan codes run along the key rows.
struct KeyRow {
  std::string_view letters;
  int firstScanCode;
};
constexpr KeyRow kAltRows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};

int lookup(std::span<const Entry> table, int code) {
  const auto it = std::find_if(table.begin(), table.end(),
                               [code](const Entry& e) { return e.code == code; });
  return it == table.end() ? -1 : it->scanCode;
}

int altScanCode(unsigned char letter) {
  const char lower = static_cast<char>(letter | 0x20);
  for (const KeyRow& row : kAltRows) {
    const auto at = row.letters.find(lower);
    if (at != std::string_view::npos) return row.firstScanCode + static_cast<int>(at);
  }
  return -1;
}

bool isLetter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

// The first number of the parameters after ESC [.
int firstNumber(const std::string& sequence) {
  int n = 0;
  for (std::size_t i = 2; i < sequence.size() && sequence[i] >= '0' && sequence[i] <= '9'; ++i) {
    n = std::min(n * 10 + (sequence[i] - '0'), 1000);
  }
  return n;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t nowMs) {
  for (const char b : bytes) decode(static_cast<unsigned char>(b));
  lastByteMs_ = nowMs;
}

std::string KeyDecoder::next(int64_t nowMs) {
  if (msUntilDecided(nowMs) == 0) giveUp();
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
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
    keys_.emplace_back("\r");
  } else if (b == kDel) {
    keys_.emplace_back("\b");  // the terminal's Backspace
  } else if (b == 0) {
    pushExtended(scan::CtrlAt);  // the PC reports Ctrl-@ as an extended key
  } else {
    keys_.emplace_back(1, static_cast<char>(b));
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
    pushExtended(altScanCode(second));
    return Progress::Done;
  }
  if (second == '[' && s[2] == '[') {
    if (s.size() == 3) return Progress::Incomplete;
    pushExtended(lookup(kLinuxConsole, last));
    return Progress::Done;
  }
  if (isParameterByte(last)) return Progress::Incomplete;
  if (!isFinalByte(last)) return Progress::NotASequence;
  pushExtended(last == '~' && second == '[' ? lookup(kByNumber, firstNumber(s))
                                            : lookup(kByFinal, last));
  return Progress::Done;
}

// Nothing completed the sequence: its ESC was the Esc key and the bytes after
// it were typed on their own. ESC O alone is what Alt-O sends.
void KeyDecoder::giveUp() {
  const std::string rest = pending_.substr(1);
  pending_.clear();
  if (rest == "O") {
    pushExtended(altScanCode('o'));
    return;
  }
  keys_.emplace_back(1, static_cast<char>(kEsc));
  for (const char b : rest) decodePlain(static_cast<unsigned char>(b));
}

void KeyDecoder::pushExtended(int scanCode) {
  if (scanCode < 0) return;
  keys_.push_back(std::string{'\0', static_cast<char>(scanCode)});
}

}  // namespace varra
