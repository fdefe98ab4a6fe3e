/*
 * Draws text as large letters on the local screen by looking each character up in a small table of
 * 8 x 8 dot patterns and setting one screen cell for each set dot. A character without a pattern
 * is skipped but keeps its 8-column block, so the letters after it keep their places.
 */
#include "display/large_letters.h"

#include <array>

namespace varra {

namespace {

constexpr int kGlyphSize = 8;

// Our own dot patterns for the letters the door draws large ('#' = set dot).
struct Glyph {
  char ch;
  std::array<std::string_view, kGlyphSize> rows;
};

// Only E, R, O and '!' have patterns, which is enough for "ERROR!". Each row must be exactly 8
// characters, since the drawing loop reads indices 0 to 7.
constexpr std::array<Glyph, 4> kGlyphs = {{
    {'E', {" ###### ",
           " ##     ",
           " ##     ",
           " #####  ",
           " ##     ",
           " ##     ",
           " ###### ",
           "        "}},
    {'R', {" #####  ",
           " ##  ## ",
           " ##  ## ",
           " #####  ",
           " ####   ",
           " ## ##  ",
           " ##  ## ",
           "        "}},
    {'O', {"  ####  ",
           " ##  ## ",
           " ##  ## ",
           " ##  ## ",
           " ##  ## ",
           " ##  ## ",
           "  ####  ",
           "        "}},
    {'!', {"   ##   ",
           "   ##   ",
           "   ##   ",
           "   ##   ",
           "   ##   ",
           "        ",
           "   ##   ",
           "        "}},
}};

// Returns nullptr for a character without a pattern, which drawLargeText skips.
const Glyph* glyphFor(char ch) {
  for (const Glyph& g : kGlyphs) {
    if (g.ch == ch) return &g;
  }
  return nullptr;
}

bool onScreen(ScreenPosition p) {
  return p.row >= 1 && p.row <= kScreenRows && p.col >= 1 && p.col <= kScreenCols;
}

}  // namespace

void drawLargeText(LocalScreen& screen, std::string_view text, ScreenPosition at, char fill,
                   Attribute attr) {
  const auto [row, col] = at;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const Glyph* glyph = glyphFor(text[k]);
    if (glyph == nullptr) continue;
    // Letter k starts 8k columns right of at.col. For example, in "ERROR!" drawn at column 20, the
    // '!' (k = 5) starts at column 60.
    const int left = col + kGlyphSize * static_cast<int>(k);
    for (int dy = 0; dy < kGlyphSize; ++dy) {
      for (int dx = 0; dx < kGlyphSize; ++dx) {
        const ScreenPosition p{row + dy, left + dx};
        // Cells beneath clear dots keep their content, and dots that fall outside the screen are
        // never written.
        if (glyph->rows[dy][dx] != '#' || !onScreen(p)) continue;
        screen.setCell(p, Cell{static_cast<uint8_t>(fill), attr});
      }
    }
  }
}

}  // namespace varra
