#pragma once
// The sysop's 80 x 25 PC text screen as data. Bytes go in (text with the ANSI
// sequences the door writes); cells come out. It knows nothing of terminals:
// a renderer draws it, tests read its cells.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/pc_colours.h"

namespace varra {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';  // CP437 byte
  Attribute attr{};
  bool operator==(const Cell&) const = default;
};

struct ScreenPosition {
  int row = 1;  // 1..25
  int col = 1;  // 1..80
  bool operator==(const ScreenPosition&) const = default;
};

class LocalScreen {
 public:
  LocalScreen();

  // Interprets text and ANSI: ESC[r;cH / f, A-D, J, K, m, s/u; CR, LF, BS,
  // BEL, TAB. Characters are written at the cursor in the current colours;
  // other bytes (control glyphs, 128..255) are stored as CP437 characters. A
  // sequence split across calls is completed by the next call.
  //
  // A character after one written in column 80 goes to column 1 of the next
  // row (scrolling the window at its last row). Until that character comes
  // the cursor stays in column 80, so a full row followed by CR LF leaves no
  // empty row and filling the bottom-right cell does not scroll.
  void write(std::string_view bytes);

  void placeCursor(ScreenPosition at);
  ScreenPosition cursor() const { return cursor_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  void setColours(PcColour fg, PcColour bg, bool blink = false) { attr_ = Attribute::of(fg, bg, blink); }
  void setColours(Attribute colours) { attr_ = colours; }
  Attribute colours() const { return attr_; }

  // Scrolling window, rows top..bottom (1..23 or 1..25).
  void setWindow(int top, int bottom);
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }
  void clearWindow();        // blanks the window in the current colours, cursor to its top-left
  void newLine();            // start of next window line, scrolling at the bottom
  // Erases the character left of the cursor (from column 1: the last column of
  // the previous row) and returns the new cursor position.
  ScreenPosition eraseLeft();
  void bell() {
    ++bells_;
    touch();
  }
  int bellCount() const { return bells_; }

  const Cell& cell(ScreenPosition at) const;
  void setCell(ScreenPosition at, Cell c);
  // The characters of one row as text (CP437 bytes) without its trailing
  // blanks, for tests and logs.
  std::string rowText(int row) const;

  // Incremented on every change, so a renderer knows when to look.
  uint64_t generation() const { return generation_; }

  // Sees the text as it is written: runs of characters (CP437 bytes) and "\n"
  // for every line feed. Escape sequences and cursor moves are not reported.
  // A console that is not a terminal keeps a plain transcript this way.
  using TextObserver = std::function<void(std::string_view)>;
  void setTextObserver(TextObserver observer) { observer_ = std::move(observer); }

 private:
  std::array<Cell, kScreenRows * kScreenCols> cells_{};
  ScreenPosition cursor_{};
  ScreenPosition saved_{};
  Attribute attr_{};
  bool cursorVisible_ = true;
  bool wrapPending_ = false;  // a character was written in column 80
  int windowTop_ = 1, windowBottom_ = 25;
  int bells_ = 0;
  uint64_t generation_ = 0;
  std::string pendingEscape_;  // an incomplete sequence carried to the next write
  TextObserver observer_;

  Cell& at(int row, int col) { return cells_[(row - 1) * kScreenCols + col - 1]; }
  void writeText(std::string_view text);
  void putChar(uint8_t ch);
  void lineFeed();
  void scrollWindow();
  void fill(int row, int fromCol, int toRow, int toCol);
  void moveCursor(int row, int col);
  bool continueEscape(unsigned char b);
  void applyEscape(const std::string& sequence);
  void applySgr(const std::string& parameters);
  void report(std::string_view text) {
    if (observer_) observer_(text);
  }
  void touch() { ++generation_; }
};

}  // namespace varra
