/*
 * Tests LocalScreen, an 80-column, 25-row grid of cells that interprets the ANSI text a door
 * writes. Colour SGRs become PC attributes, cursor sequences move within the screen, and line
 * feeds, clears and vertical moves act only inside the window set by setWindow. Rows and columns
 * count from 1, and a sequence split across write calls is completed by the next write. Besides
 * the grid, the screen keeps a bell count, a generation counter that moves on every visible
 * change, and an optional observer that receives the plain text and line ends.
 */
#include "platform/local_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace varra {
namespace {

// Reads only the attribute of the cell at a 1-based row and column.
Attribute attrAt(const LocalScreen& s, int row, int col) { return s.cell({row, col}).attr; }

TEST(LocalScreen, TextGoesAtCursorInCurrentColours) {
  LocalScreen s;
  s.setColours(PcColour::Yellow, PcColour::Blue);
  s.placeCursor({3, 10});
  s.write("Hi");
  // rowText keeps the blanks before column 10 and drops trailing ones, so the row reads as nine
  // spaces and then Hi.
  EXPECT_EQ(s.rowText(3), std::string(9, ' ') + "Hi");
  EXPECT_EQ(attrAt(s, 3, 10), Attribute::of(14, 1));
  EXPECT_EQ(s.cursor(), (ScreenPosition{3, 12}));
}

// Each SGR as the door writes it, and the PC attribute it leaves.
TEST(LocalScreen, SgrColoursMapOntoPcColours) {
  struct Case {
    const char* sgr;
    int fg, bg;
  };
  // Parameters act in order, so a 1 before or after the colours gives the same bright foreground
  // 12, and a bare m equals 0. A 5 raises the expected foreground by 16 over the same colour
  // without it: 36 alone gives 3, 5;36 gives 19, and 1;31 followed by 5;31 gives 28.
  const Case cases[] = {
      {"\x1b[0;30;40m", 0, 0},   {"\x1b[0;34;44m", 1, 1},  {"\x1b[0;32;42m", 2, 2},
      {"\x1b[0;36;46m", 3, 3},   {"\x1b[0;31;41m", 4, 4},  {"\x1b[0;35;45m", 5, 5},
      {"\x1b[0;33;43m", 6, 6},   {"\x1b[0;37;47m", 7, 7},  {"\x1b[1;30;40m", 8, 0},
      {"\x1b[1;31;40m", 12, 0},  {"\x1b[1;33;44m", 14, 1}, {"\x1b[1;37;40m", 15, 0},
      {"\x1b[0m\x1b[5;36;40m", 19, 0},  {"\x1b[1;31;40m\x1b[5;31;40m", 28, 0},
      {"\x1b[40;31;1m", 12, 0},     {"\x1b[0m", 7, 0},        {"\x1b[m", 7, 0},
  };
  for (const Case& c : cases) {
    LocalScreen s;
    // The screen starts in colours no case expects, which shows that every SGR, even a bare reset,
    // replaces both colours.
    s.setColours(PcColour::LightGreen, PcColour::Cyan);
    s.write(std::string(c.sgr) + "x");
    // The SGR does not move the cursor, so x lands in row 1, column 1.
    EXPECT_EQ(attrAt(s, 1, 1), Attribute::of(c.fg, c.bg)) << c.sgr + 1;
  }
}

TEST(LocalScreen, CursorSequences) {
  struct Case {
    const char* bytes;
    ScreenPosition at;
  };
  // Moves are clamped to the screen: 99;99 stops at 25,80 and column 78 plus 9 stops at 80. A
  // count of 0 still moves one, an empty row defaults to 1, s and u restore the position across
  // text, CR returns to column 1, and backspace stops at column 1.
  const Case cases[] = {
      {"\x1b[7;20f", {7, 20}},  {"\x1b[7;20H", {7, 20}},     {"\x1b[H", {1, 1}},
      {"\x1b[;5H", {1, 5}},     {"\x1b[99;99H", {25, 80}},   {"\x1b[10;10H\x1b[3A", {7, 10}},
      {"\x1b[10;10H\x1b[B", {11, 10}}, {"\x1b[10;10H\x1b[5C", {10, 15}},
      {"\x1b[10;10H\x1b[0D", {10, 9}}, {"\x1b[10;78H\x1b[9C", {10, 80}},
      {"\x1b[5;6H\x1b[s\x1b[20;1Hxyz\x1b[u", {5, 6}},
      {"\x1b[20;5Habc\rd", {20, 2}},   {"\x1b[20;5Hab\b\b\b\b\b\b\b", {20, 1}},
  };
  for (const Case& c : cases) {
    LocalScreen s;
    s.write(c.bytes);
    EXPECT_EQ(s.cursor(), c.at) << c.bytes + 1;
  }
}

TEST(LocalScreen, VerticalMovesStayInsideTheWindow) {
  LocalScreen s;
  // With the window ending at row 23, moving ten rows down from row 20 stops at 23, not at the
  // screen bottom.
  s.setWindow(1, 23);
  s.write("\x1b[20;1H\x1b[10B");
  EXPECT_EQ(s.cursor().row, 23);
}

TEST(LocalScreen, ClearScreenSequenceClearsOnlyTheWindow) {
  LocalScreen s;
  s.write("\x1b[1;1Htop\x1b[24;1Hstatus one\x1b[25;1Hstatus two");
  s.setWindow(1, 23);
  // 2J blanks the window in the current colours, here 37;44 giving 7 on 1, and homes the cursor to
  // the window's top left, leaving rows 24 and 25 alone.
  s.write("\x1b[0;37;44m\x1b[2J");
  EXPECT_EQ(s.rowText(1), "");
  EXPECT_EQ(attrAt(s, 12, 40), Attribute::of(7, 1));
  EXPECT_EQ(s.rowText(24), "status one");
  EXPECT_EQ(s.rowText(25), "status two");
  EXPECT_EQ(s.cursor(), (ScreenPosition{1, 1}));
}

TEST(LocalScreen, EraseToEndOfLineUsesCurrentBackground) {
  LocalScreen s;
  s.write("\x1b[4;1H0123456789\x1b[5;1Hnext");
  // K at column 5 erases through column 80 in the new colours, 15 on 4, while columns 1 to 4 keep
  // the default 7 on 0 and the next row is untouched.
  s.write("\x1b[4;5H\x1b[1;37;41m\x1b[0K");
  EXPECT_EQ(s.rowText(4), "0123");
  EXPECT_EQ(attrAt(s, 4, 5), Attribute::of(15, 4));
  EXPECT_EQ(attrAt(s, 4, 80), Attribute::of(15, 4));
  EXPECT_EQ(attrAt(s, 4, 4), Attribute::of(7, 0));
  EXPECT_EQ(s.rowText(5), "next");
  EXPECT_EQ(s.cursor(), (ScreenPosition{4, 5}));
}

TEST(LocalScreen, CharacterAfterColumn80WrapsToNextRow) {
  LocalScreen s;
  s.write("\x1b[3;1H" + std::string(80, 'a'));
  // The 80th character leaves the cursor on column 80, and the wrap happens only when another
  // character is written.
  EXPECT_EQ(s.cursor(), (ScreenPosition{3, 80}));
  s.write("b");
  EXPECT_EQ(s.rowText(3), std::string(80, 'a'));
  EXPECT_EQ(s.rowText(4), "b");
  EXPECT_EQ(s.cursor(), (ScreenPosition{4, 2}));
}

TEST(LocalScreen, FullRowThenCrLfLeavesNoEmptyRow) {
  LocalScreen s;
  s.write("\x1b[3;1H" + std::string(80, 'a') + "\r\nnext");
  // Because the wrap waits, CR LF after a full row moves down only once, so no blank row appears.
  EXPECT_EQ(s.rowText(4), "next");
}

TEST(LocalScreen, LineFeedAtWindowBottomScrollsOnlyTheWindow) {
  LocalScreen s;
  // Cells below the window are set directly so the check can show the scroll leaves them alone.
  s.setCell({24, 1}, Cell{'S', Attribute::of(0, 7)});
  s.setCell({25, 80}, Cell{'T', Attribute::of(0, 7)});
  s.setWindow(1, 23);
  s.write("\x1b[1;1Hfirst\x1b[2;1Hsecond\x1b[23;1Hlast");
  // The row scrolled into the window takes the current colours, so 37;41 shows as 7 on 4 on row
  // 23.
  s.write("\x1b[0;37;41m\r\nnew");
  EXPECT_EQ(s.rowText(1), "second");
  EXPECT_EQ(s.rowText(22), "last");
  EXPECT_EQ(s.rowText(23), "new");
  EXPECT_EQ(attrAt(s, 23, 70), Attribute::of(7, 4));  // the new row in the current colours
  EXPECT_EQ(s.cell({24, 1}).ch, 'S');
  EXPECT_EQ(s.cell({25, 80}).ch, 'T');
  EXPECT_EQ(s.cursor(), (ScreenPosition{23, 4}));
}

TEST(LocalScreen, FillingTheLastCellOfTheScreenDoesNotScroll) {
  LocalScreen s;
  // Filling column 80 of row 25 does not scroll row 1 away, since the wrap waits for a next
  // character.
  s.write("\x1b[1;1Htop\x1b[25;1H" + std::string(80, '-'));
  EXPECT_EQ(s.rowText(1), "top");
  EXPECT_EQ(s.rowText(25), std::string(80, '-'));
}

TEST(LocalScreen, NewLineScrollsWindowAtItsBottom) {
  LocalScreen s;
  s.setWindow(1, 23);
  s.write("\x1b[1;1Hgone\x1b[23;10Hstay");
  // newLine at the window bottom scrolls: gone leaves row 1, stay moves from row 23 to 22, and the
  // cursor goes to column 1 of row 23.
  s.newLine();
  EXPECT_EQ(s.rowText(1), "");
  EXPECT_EQ(s.rowText(22), std::string(9, ' ') + "stay");
  EXPECT_EQ(s.cursor(), (ScreenPosition{23, 1}));
}

TEST(LocalScreen, EraseLeftFromColumnOneGoesToEndOfPreviousRow) {
  LocalScreen s;
  s.write("\x1b[5;1H" + std::string(80, 'x') + "y");
  // The y wrapped to row 6, column 1, leaving the cursor at column 2; erasing it returns column 1,
  // and the next erase crosses back to column 80 of row 5.
  EXPECT_EQ(s.eraseLeft(), (ScreenPosition{6, 1}));
  EXPECT_EQ(s.rowText(6), "");
  EXPECT_EQ(s.eraseLeft(), (ScreenPosition{5, 80}));
  EXPECT_EQ(s.rowText(5), std::string(79, 'x'));
  EXPECT_EQ(s.eraseLeft(), (ScreenPosition{5, 79}));
}

TEST(LocalScreen, EraseLeftRightAfterColumn80ErasesColumn80) {
  LocalScreen s;
  s.write("\x1b[5;1H" + std::string(80, 'x'));
  // With the cursor still on column 80 after a full row, eraseLeft erases column 80 itself, and
  // the next character refills that column without wrapping.
  EXPECT_EQ(s.eraseLeft(), (ScreenPosition{5, 80}));
  EXPECT_EQ(s.rowText(5), std::string(79, 'x'));
  s.write("z");
  EXPECT_EQ(s.cell({5, 80}).ch, 'z');
}

TEST(LocalScreen, EraseLeftAtTopLeftDoesNothing) {
  LocalScreen s;
  s.write("\x1b[1;1H");
  EXPECT_EQ(s.eraseLeft(), (ScreenPosition{1, 1}));
}

TEST(LocalScreen, SequenceSplitAcrossWritesIsCompleted) {
  const std::string whole = "ab\x1b[12;34f\x1b[1;33;44mcd";
  // Every cut point, inside the ESC and the parameters and at both ends, must give the same result
  // as one write.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    LocalScreen s;
    s.write(whole.substr(0, cut));
    s.write(whole.substr(cut));
    EXPECT_EQ(s.rowText(1), "ab") << "cut at " << cut;
    EXPECT_EQ(s.cell({12, 34}).ch, 'c') << "cut at " << cut;
    EXPECT_EQ(attrAt(s, 12, 35), Attribute::of(14, 1)) << "cut at " << cut;
  }
}

TEST(LocalScreen, ForeignAndBrokenSequencesChangeNothing) {
  LocalScreen s;
  // ?25l is taken in with nothing shown, ESC followed by Z drops only the ESC so Z is printed
  // after a, and the 40-digit row still ends at H.
  s.write("\x1b[?25la\x1bZb\x1b[12\rc\x1b[" + std::string(40, '1') + "Hd");
  EXPECT_EQ(s.rowText(1), "cZb");  // CR ended the broken one; 'c' overwrote 'a'
  EXPECT_EQ(s.rowText(25), "d");   // the overlong position is clamped
}

TEST(LocalScreen, ControlAndHighBytesAreGlyphs) {
  LocalScreen s;
  s.write("\x18\x19\x1a\xc9\xcd\xbb");
  // These low control bytes and bytes above 0x7f are stored unchanged as glyphs.
  EXPECT_EQ(s.rowText(1), "\x18\x19\x1a\xc9\xcd\xbb");
}

TEST(LocalScreen, BellIsCountedNotShown) {
  LocalScreen s;
  s.write("a\ab");
  EXPECT_EQ(s.rowText(1), "ab");
  EXPECT_EQ(s.bellCount(), 1);
}

TEST(LocalScreen, TabAdvancesToNextMultipleOfEight) {
  LocalScreen s;
  s.write("ab\tc");
  // From column 3 the tab moves to column 9, the next multiple of eight plus one, so c follows six
  // blanks.
  EXPECT_EQ(s.rowText(1), "ab      c");
}

TEST(LocalScreen, ClearWindowUsesCurrentColoursAndHomesToWindowTop) {
  LocalScreen s;
  s.write("\x1b[25;1Hkeep");
  s.setWindow(1, 23);
  s.setColours(PcColour::LightGrey, PcColour::Blue);
  s.write("\x1b[10;10Hgone");
  // clearWindow fills rows 1 to 23 with the colours set just before it and homes to row 1, column
  // 1, leaving row 25 untouched.
  s.clearWindow();
  EXPECT_EQ(s.rowText(10), "");
  EXPECT_EQ(attrAt(s, 23, 80), Attribute::of(7, 1));
  EXPECT_EQ(s.rowText(25), "keep");
  EXPECT_EQ(s.cursor(), (ScreenPosition{1, 1}));
}

TEST(LocalScreen, BlinkingForegroundFromSetColours) {
  LocalScreen s;
  s.setColours(PcColour::White, PcColour::Red, true);
  // 0xCF splits into blink in the top bit, background 4 in the next three bits and foreground 15
  // in the low four.
  EXPECT_EQ(s.colours().value, 0xCF);
  EXPECT_TRUE(s.colours().blink());
  EXPECT_EQ(s.colours().foreground(), 15);
  EXPECT_EQ(s.colours().background(), 4);
}

TEST(LocalScreen, ObserverSeesTextAndLineEndsOnly) {
  LocalScreen s;
  std::string seen;
  // The observer collects only printable text and turns CR LF and newLine into a single line end;
  // sequences add nothing, even one split across writes.
  s.setTextObserver([&](std::string_view text) { seen += text; });
  s.write("\x1b[2J\x1b[1;37;40mMenu\r\n\x1b[5;1H[1] Quit\r\n");
  s.newLine();
  s.write("Sel");
  s.write("\x1b[0;");
  s.write("31mx");
  EXPECT_EQ(seen, "Menu\n[1] Quit\n\nSelx");
}

TEST(LocalScreen, GenerationMovesOnEveryVisibleChange) {
  LocalScreen s;
  uint64_t g = s.generation();
  // Reports whether the generation moved since the last call and then resets the baseline, so each
  // check covers one step.
  auto changed = [&] {
    const bool moved = s.generation() != g;
    g = s.generation();
    return moved;
  };
  s.write("a");
  EXPECT_TRUE(changed());
  s.placeCursor({3, 3});
  EXPECT_TRUE(changed());
  s.setCursorVisible(false);
  EXPECT_TRUE(changed());
  s.setCell({2, 2}, Cell{'x', Attribute{}});
  EXPECT_TRUE(changed());
  // A second check with no change in between must find the generation unchanged.
  EXPECT_FALSE(changed());
}

}  // namespace
}  // namespace varra
