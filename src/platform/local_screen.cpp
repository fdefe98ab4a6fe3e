#include "platform/local_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ansi_bytes.h"
#include "platform/number_text.h"

namespace varra {

namespace {

constexpr int kTabWidth = 8;
// Bytes kept of one sequence; what comes beyond is consumed but not stored.
constexpr std::size_t kMaxEscapeLength = 32;
constexpr int kMaxParameter = 9999;

bool isParameterOrIntermediate(unsigned char b) {
  return ansi::isParameterByte(b) || ansi::isIntermediateByte(b);
}

// "12;;5" -> {12, 0, 5}; missing numbers are 0, and bytes other than digits
// within a number are passed over.
std::vector<int> parseParameters(std::string_view text) {
  std::vector<int> numbers;
  for (;;) {
    const size_t semicolon = text.find(';');
    std::string digits(text.substr(0, semicolon));
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    numbers.push_back(leadingCount(digits, kMaxParameter));
    if (semicolon == std::string_view::npos) return numbers;
    text.remove_prefix(semicolon + 1);
  }
}

// The first parameter as a count: missing or 0 means 1.
int countOf(const std::vector<int>& p) { return std::max(1, p[0]); }

}  // namespace

LocalScreen::LocalScreen() = default;

void LocalScreen::write(std::string_view bytes) {
  std::size_t runStart = 0;  // start of the plain text not yet written
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!pendingEscape_.empty()) {
      if (continueEscape(b)) {
        runStart = i + 1;
        continue;
      }
      runStart = i;  // not part of a sequence: the byte is output after all
    }
    if (b == ansi::kEsc) {
      writeText(bytes.substr(runStart, i - runStart));
      pendingEscape_ = std::string(1, static_cast<char>(ansi::kEsc));
      runStart = i + 1;
    }
  }
  writeText(bytes.substr(runStart));
  touch();
}

// Adds b to the pending sequence and carries the sequence out when b ends it.
// False when b cannot belong to it: the sequence is dropped.
bool LocalScreen::continueEscape(unsigned char b) {
  const bool introduced = pendingEscape_.size() >= 2;  // ESC '[' seen
  if (introduced && ansi::isFinalByte(b)) {
    pendingEscape_ += static_cast<char>(b);
    applyEscape(pendingEscape_);
    pendingEscape_.clear();
    return true;
  }
  const bool fits = introduced ? isParameterOrIntermediate(b) : b == '[';
  if (fits) {
    // Overlong parameters are cut; the numbers are capped anyway.
    if (pendingEscape_.size() < kMaxEscapeLength) pendingEscape_ += static_cast<char>(b);
    return true;
  }
  pendingEscape_.clear();
  return false;
}

// Text without escape sequences: control bytes act, everything else is a glyph.
void LocalScreen::writeText(std::string_view text) {
  for (const char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case '\r':
        cursor_.col = 1;
        wrapPending_ = false;
        break;
      case '\n':
        lineFeed();
        report("\n");
        break;
      case '\b':
        if (!wrapPending_) cursor_.col = std::max(1, cursor_.col - 1);
        wrapPending_ = false;
        break;
      case '\a':
        bell();
        break;
      case '\t':
        do {
          putChar(' ');
        } while ((cursor_.col - 1) % kTabWidth != 0 && !wrapPending_);
        break;
      default:
        putChar(static_cast<uint8_t>(c));
    }
  }
}

void LocalScreen::putChar(uint8_t ch) {
  if (wrapPending_) {
    cursor_.col = 1;
    lineFeed();
  }
  at(cursor_.row, cursor_.col) = Cell{ch, attr_};
  const char glyph = static_cast<char>(ch);
  report(std::string_view(&glyph, 1));
  if (cursor_.col < kScreenCols) {
    ++cursor_.col;
  } else {
    // The move to the next row waits for the next character, so a CR LF
    // right after a full row leaves no empty row and filling the last cell
    // of the window does not scroll it.
    wrapPending_ = true;
  }
}

void LocalScreen::lineFeed() {
  wrapPending_ = false;
  if (cursor_.row == windowBottom_) {
    scrollWindow();
  } else if (cursor_.row < kScreenRows) {
    ++cursor_.row;
  }
}

void LocalScreen::scrollWindow() {
  auto first = cells_.begin() + (windowTop_ - 1) * kScreenCols;
  auto last = cells_.begin() + windowBottom_ * kScreenCols;
  std::move(first + kScreenCols, last, first);
  std::fill(last - kScreenCols, last, Cell{' ', attr_});
}

// Blanks the cells from (row, fromCol) to (toRow, toCol) in reading order.
void LocalScreen::fill(int row, int fromCol, int toRow, int toCol) {
  const int first = (row - 1) * kScreenCols + fromCol - 1;
  const int last = (toRow - 1) * kScreenCols + toCol;  // one past
  if (first < last) std::fill(cells_.begin() + first, cells_.begin() + last, Cell{' ', attr_});
}

void LocalScreen::moveCursor(int row, int col) {
  cursor_ = {std::clamp(row, 1, kScreenRows), std::clamp(col, 1, kScreenCols)};
  wrapPending_ = false;
}

void LocalScreen::placeCursor(ScreenPosition at) {
  moveCursor(at.row, at.col);
  touch();
}

void LocalScreen::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  touch();
}

void LocalScreen::setWindow(int top, int bottom) {
  windowTop_ = std::clamp(top, 1, kScreenRows);
  windowBottom_ = std::clamp(bottom, windowTop_, kScreenRows);
}

void LocalScreen::clearWindow() {
  fill(windowTop_, 1, windowBottom_, kScreenCols);
  moveCursor(windowTop_, 1);
  touch();
}

void LocalScreen::newLine() {
  cursor_.col = 1;
  lineFeed();
  report("\n");
  touch();
}

ScreenPosition LocalScreen::eraseLeft() {
  if (wrapPending_) {
    // The cursor stands just past column 80: the character left of it is there.
    wrapPending_ = false;
  } else if (cursor_.col > 1) {
    --cursor_.col;
  } else if (cursor_.row > 1) {
    --cursor_.row;
    cursor_.col = kScreenCols;
  } else {
    return cursor_;
  }
  at(cursor_.row, cursor_.col) = Cell{' ', attr_};
  touch();
  return cursor_;
}

const Cell& LocalScreen::cell(ScreenPosition p) const {
  static const Cell kOutside{};
  if (p.row < 1 || p.row > kScreenRows || p.col < 1 || p.col > kScreenCols) return kOutside;
  return cells_[(p.row - 1) * kScreenCols + p.col - 1];
}

void LocalScreen::setCell(ScreenPosition p, Cell c) {
  if (p.row < 1 || p.row > kScreenRows || p.col < 1 || p.col > kScreenCols) return;
  at(p.row, p.col) = c;
  touch();
}

std::string LocalScreen::rowText(int row) const {
  std::string text;
  for (int col = 1; col <= kScreenCols; ++col) text += static_cast<char>(cell({row, col}).ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// sequence is ESC '[' parameters final.
void LocalScreen::applyEscape(const std::string& sequence) {
  const char final = sequence.back();
  const std::string parameterText = sequence.substr(2, sequence.size() - 3);
  if (!parameterText.empty() && (parameterText[0] < '0' || parameterText[0] > ';')) {
    return;  // private sequences (ESC[?25h and the like) are not PC console codes
  }
  const std::vector<int> p = parseParameters(parameterText);
  const ScreenPosition c = cursor_;
  const bool inWindow = c.row >= windowTop_ && c.row <= windowBottom_;
  switch (final) {
    case 'H':
    case 'f':
      moveCursor(p[0], p.size() > 1 ? p[1] : 1);
      break;
    case 'A':
      moveCursor(std::max(c.row - countOf(p), inWindow ? windowTop_ : 1), c.col);
      break;
    case 'B':
      moveCursor(std::min(c.row + countOf(p), inWindow ? windowBottom_ : kScreenRows), c.col);
      break;
    case 'C':
      moveCursor(c.row, c.col + countOf(p));
      break;
    case 'D':
      moveCursor(c.row, c.col - countOf(p));
      break;
    case 'J':
      if (p[0] == 2) {
        clearWindow();
      } else if (p[0] == 1) {
        fill(inWindow ? windowTop_ : 1, 1, c.row, c.col);
      } else {
        fill(c.row, c.col, inWindow ? windowBottom_ : kScreenRows, kScreenCols);
      }
      break;
    case 'K':
      if (p[0] == 2) {
        fill(c.row, 1, c.row, kScreenCols);
      } else if (p[0] == 1) {
        fill(c.row, 1, c.row, c.col);
      } else {
        fill(c.row, c.col, c.row, kScreenCols);
      }
      break;
    case 'm':
      applySgr(parameterText);
      break;
    case 's':
      saved_ = cursor_;
      break;
    case 'u':
      moveCursor(saved_.row, saved_.col);
      break;
    default:
      break;  // not a code the door writes
  }
}

void LocalScreen::applySgr(const std::string& parameters) {
  for (const int n : parseParameters(parameters)) attr_ = withSgrParameter(attr_, n);
}

}  // namespace varra
