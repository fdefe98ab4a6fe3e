#include "platform/local_screen.h"

namespace varra {

LocalScreen::LocalScreen() = default;
void LocalScreen::write(std::string_view) { touch(); }
void LocalScreen::placeCursor(int row, int col) { cursor_ = {row, col}; }
void LocalScreen::setColours(int fg, int bg) { attr_ = Attribute::of(fg, bg); }
void LocalScreen::setWindow(int top, int bottom) { windowTop_ = top; windowBottom_ = bottom; }
void LocalScreen::clearWindow() {}
void LocalScreen::newLine() {}
ScreenPosition LocalScreen::eraseLeft() { return cursor_; }
const Cell& LocalScreen::cell(int row, int col) const { return cells_[(row - 1) * kScreenCols + col - 1]; }
void LocalScreen::setCell(int row, int col, Cell c) { cells_[(row - 1) * kScreenCols + col - 1] = c; }
std::string LocalScreen::rowText(int) const { return {}; }

}  // namespace varra
