#include "platform/caller_escapes.h"

#include <algorithm>
#include <utility>

#include "platform/ansi_bytes.h"
#include "platform/number_text.h"

namespace varra {

namespace {

// ESC [ row ; column R, the answer to ESC [ 6 n.
std::optional<CursorPosition> cursorPositionIn(const std::string& sequence) {
  if (sequence.size() < 3 || sequence[1] != '[' || sequence.back() != 'R') return std::nullopt;
  const std::string_view parameters = std::string_view(sequence).substr(2, sequence.size() - 3);
  const size_t semicolon = parameters.find(';');
  const std::optional<int> row = wholeCount(parameters.substr(0, semicolon), 9999);
  const std::optional<int> column =
      wholeCount(semicolon == std::string_view::npos ? "" : parameters.substr(semicolon + 1), 9999);
  if (!row || !column || *row < 1 || *column < 1) return std::nullopt;
  return CursorPosition{.row = *row, .column = *column};
}

// Whether bytes are a cursor-position answer or its start: ESC [ digits ;
// digits R, at most four digits each.
bool startsAnswer(std::string_view bytes) {
  if (bytes.empty() || bytes[0] != ansi::kEsc) return false;
  if (bytes.size() > 1 && bytes[1] != '[') return false;
  bool column = false;
  size_t digits = 0;
  for (size_t i = 2; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9' && digits < 4) {
      ++digits;
    } else if (c == ';' && !column && digits > 0) {
      column = true;
      digits = 0;
    } else {
      return c == 'R' && column && digits > 0 && i + 1 == bytes.size();
    }
  }
  return true;
}

}  // namespace

std::string CallerEscapes::filter(std::string_view bytes, int64_t nowMs) {
  std::string data;
  if (pending() && msUntilGivenUp(nowMs) == 0) giveUp(nowMs);
  for (const char c : bytes) take(c, nowMs, data);
  if (!bytes.empty()) lastByteMs_ = nowMs;
  return data;
}

// An unfinished sequence whose next byte came too late is dropped, unless it
// may be a slow cursor-position answer.
void CallerEscapes::giveUp(int64_t nowMs) {
  if (nowMs < answerUntilMs_ && startsAnswer(sequence_)) answer_ = sequence_;
  state_ = State::Data;
}

// Takes c into a held answer, if one is held; false when c is to be taken
// as usual. A byte that does not fit gives back what was held after the ESC.
bool CallerEscapes::followsAnswer(char c, int64_t nowMs, std::string& data) {
  if (answer_.empty()) return false;
  if (nowMs < answerUntilMs_ && startsAnswer(answer_ + c)) {
    answer_ += c;
    if (c == 'R') {
      if (auto report = cursorPositionIn(answer_)) cursorReport_ = report;
      answer_.clear();
    }
    return true;
  }
  data += answer_.substr(1);
  answer_.clear();
  return false;
}

int64_t CallerEscapes::msUntilGivenUp(int64_t nowMs) const {
  if (!pending()) return -1;
  return std::max<int64_t>(0, lastByteMs_ + kSequenceWaitMs - nowMs);
}

std::optional<CursorPosition> CallerEscapes::takeCursorReport() {
  return std::exchange(cursorReport_, std::nullopt);
}

void CallerEscapes::begin(State state, char c) {
  if (state == State::Escape) sequence_.clear();
  sequence_ += c;
  state_ = state;
}

void CallerEscapes::complete(char c) {
  sequence_ += c;
  if (auto report = cursorPositionIn(sequence_)) cursorReport_ = report;
  state_ = State::Data;
}

void CallerEscapes::take(char c, int64_t nowMs, std::string& data) {
  if (followsAnswer(c, nowMs, data)) return;
  const auto b = static_cast<unsigned char>(c);
  if (b == ansi::kEsc) {
    begin(State::Escape, c);  // a new sequence; an unfinished one is dropped
    return;
  }
  if (state_ == State::Data) {
    data += c;
    return;
  }
  // A byte that cannot be part of a sequence (a control, DEL, an 8-bit
  // byte) ends it and counts, and so does any byte past the length limit.
  const bool inner = ansi::isIntermediateByte(b) || ansi::isParameterByte(b);
  if (!(inner || ansi::isFinalByte(b)) || sequence_.size() >= kMaxSequence) {
    state_ = State::Data;
    data += c;
    return;
  }
  switch (state_) {
    case State::Escape:
      if (c == '[') {
        begin(State::Csi, c);
      } else if (c == 'O') {
        begin(State::Ss3, c);
      } else {
        state_ = State::Data;
        data += c;
      }
      return;
    case State::Csi:
      if (c == '[' && sequence_.size() == 2) {
        begin(State::LinuxConsole, c);
      } else if (inner) {
        begin(State::Csi, c);
      } else {
        complete(c);
      }
      return;
    case State::Ss3:
      if (inner) {
        begin(State::Ss3, c);
      } else {
        complete(c);
      }
      return;
    case State::LinuxConsole:
      complete(c);
      return;
    case State::Data:
      return;
  }
}

}  // namespace varra
