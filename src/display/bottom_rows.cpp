#include "display/bottom_rows.h"

#include <string>

namespace varra {

// Prints at a row and column in the given colours and returns the column
// after the text. Cells are set directly: the arrows are glyphs 24..27, which
// the console stream would take for control bytes (27 is ESC), and a write
// into column 80 of row 25 would scroll the screen. Text past column 80 is
// cut off.
int printAt(LocalScreen& screen, ScreenPosition at, Attribute colours, std::string_view text) {
  auto [row, col] = at;
  screen.setColours(colours);
  for (const char ch : text) {
    if (col > kScreenCols) break;
    screen.setCell({row, col++}, Cell{static_cast<uint8_t>(ch), screen.colours()});
  }
  return col;
}

bool isPcboardKind(const CallerSession& c) {
  return c.dropFileKind == kPcboardSys || c.dropFileKind == kUsersSys;
}

void blankBottomRows(LocalScreen& screen) {
  const Cell blank{static_cast<uint8_t>(' '), screen.colours()};
  for (int row = 24; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) screen.setCell({row, col}, blank);
}

void clearBottomRows(LocalScreen& screen) {
  const std::string blanks(kScreenCols, ' ');
  printAt(screen, {24, 1}, kBottomRowColours, blanks);
  printAt(screen, {25, 1}, kBottomRowColours, blanks);
}

}  // namespace varra
