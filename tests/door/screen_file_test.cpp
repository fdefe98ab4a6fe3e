/*
 * Checks showScreenFile, which sends a text file to the caller and the local screen, either from
 * the top-left corner or after clearing both screens. Plain lines go out one by one, each ended
 * with NUL, CR, LF, and after every 21 lines a prompt waits for a key, where E stops the file. A
 * file holding cursor-moving sequences is sent in one piece. DoorState.cursorRow follows the lines
 * shown, and a missing file is announced before the game goes on.
 */
#include "door/screen_file.h"

#include <gtest/gtest.h>

#include "door/door_test_support.h"
#include "support/text.h"

namespace varra::testing {
namespace {

using std::string;

// What showText of an empty text at row 1, column 1 sends (mode 0).
const string kHome = "\x1b[1;1f\x1b[1;37;40m\x1b[0m";
// Built with an explicit length because the text begins with NUL, which would end a plain string
// literal.
const string kLineEnd("\0\r\n", 3);

std::vector<string> numberedLines(int count) {
  std::vector<string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST(ShowScreenFile, PlainLinesReachTheCallerWithNulCrLf) {
  DoorSession door;
  door.files.writeLines("hang1.dat", {"one", "two"});
  // The spaces around the name are trimmed before the file is opened.
  showScreenFile(door.session, " hang1.dat ", ScreenStart::TopLeft);
  EXPECT_EQ(door.line().sent, kHome + "one" + kLineEnd + "two" + kLineEnd);
  // Two lines shown from row 1 leave the cursor on row 3.
  EXPECT_EQ(door.state.cursorRow, 3);
  EXPECT_TRUE(door.screenShows("two"));
}

TEST(ShowScreenFile, FileThatMovesTheCursorIsSentWholeWithOneNul) {
  DoorSession door;
  door.files.writeLines("varra!g.blt", {"\x1b[2J", "abc", "x\x1b[s"});
  showScreenFile(door.session, "varra!g.blt", ScreenStart::TopLeft);
  // The lines are joined without line ends, and a single NUL follows the whole file.
  EXPECT_EQ(door.line().sent, kHome + "\x1b[2Jabcx\x1b[s" + string(1, '\0'));
  EXPECT_EQ(door.state.cursorRow, 3);
}

TEST(ShowScreenFile, EmptyFileSendsNothingButTheHomePosition) {
  DoorSession door;
  door.files.writeAll("empty.dat", "");
  showScreenFile(door.session, "empty.dat", ScreenStart::TopLeft);
  EXPECT_EQ(door.line().sent, kHome);
}

TEST(ShowScreenFile, ClearFirstClearsBothScreens) {
  DoorSession door;
  door.files.writeLines("hang2.dat", {"x"});
  showScreenFile(door.session, "hang2.dat", ScreenStart::ClearFirst);
  // Clearing takes the place of the home-position sequence at the start.
  EXPECT_EQ(door.line().sent, "\x1b[1;37;40m\x1b[2J\x1b[Hx" + kLineEnd);
}

TEST(ShowScreenFile, FiftyLinesArePagedAfterLines21And42) {
  DoorSession door;
  door.files.writeLines("long.dat", numberedLines(50));
  // Typed ahead so that both paging prompts find their keys waiting on the line.
  door.line().type("\rx");  // Enter at the first prompt, any key at the second
  showScreenFile(door.session, "long.dat", ScreenStart::TopLeft);
  const string sent = door.line().sent;
  EXPECT_EQ(countOf(sent, "to Exit"), 2u);
  const size_t first = sent.find("to Exit"), second = sent.rfind("to Exit");
  EXPECT_LT(sent.find("line 21" + kLineEnd), first);
  EXPECT_GT(sent.find("line 22" + kLineEnd), first);
  EXPECT_LT(sent.find("line 42" + kLineEnd), second);
  const string lastPage = sent.substr(second);
  for (int i = 43; i <= 50; ++i) EXPECT_NE(lastPage.find("line " + std::to_string(i) + kLineEnd), string::npos);
  EXPECT_EQ(countOf(lastPage, kLineEnd), 8u);
  EXPECT_EQ(countOf(sent, "\x1b[2J"), 2u);  // each new page on a cleared screen
}

TEST(ShowScreenFile, EAtThePromptStopsTheFile) {
  DoorSession door;
  door.files.writeLines("long.dat", numberedLines(50));
  door.line().type("e");
  showScreenFile(door.session, "long.dat", ScreenStart::TopLeft);
  EXPECT_EQ(door.line().sent.find("line 22"), string::npos);
  // The E that stopped the file is left in the input text.
  EXPECT_EQ(door.state.inputText, "e");
}

TEST(ShowScreenFile, MissingFileIsAnnouncedAndTheGameGoesOn) {
  DoorSession door;
  door.c.ansiEnabled = door.c.graphics = false;
  const int64_t before = door.clock.ticks();
  showScreenFile(door.session, "hang9.dat", ScreenStart::ClearFirst);
  EXPECT_EQ(door.line().sent, "\r\nFile not found!\a\r\n");
  // 36 ticks is a two-second pause; with ANSI off, ClearFirst sends no clear sequence.
  EXPECT_EQ(door.clock.ticks() - before, 36);
}

}  // namespace
}  // namespace varra::testing
