/*
 * Tests the screens module. It checks the comma grouping of numbers and where the title, board,
 * prompt and records texts land on the screen model, with their attributes. It also checks the
 * exact bytes of the word texts, the cells eraseGallows blanks, and the shipped hang*.dat screen
 * files. The Screens fixture copies those files from the source tree's data directory into the
 * session, so the show functions draw the real pictures. interpret replays a file's cursor moves
 * and records the cells it writes. The last screen-file tests check those cells against the
 * gallows area and against the places where the game writes its own texts.
 */
#include "game/screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <limits>
#include <set>
#include <sstream>
#include <vector>

#include "door/door_test_support.h"

namespace varra::testing {
namespace {

using std::string;

// VARRA_SOURCE_DIR comes from the build, so the tests read the data files from the source tree.
const std::filesystem::path kDataDir = std::filesystem::path(VARRA_SOURCE_DIR) / "data";

// Reads in binary, so the CR LF endings reach the tests unchanged.
string dataFile(const string& name) {
  std::ifstream in(kDataDir / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A remote caller with the default installation's screen files.
struct Screens : DoorSession {
  // Declared in the fixture, so it is built after the DoorSession base whose session it uses.
  Game game{session};
  Screens() {
    // The title screen and the board bar both show this text; the leading blank separates it from
    // what comes before.
    state.versionText = " Version 1.40";
    for (const auto& entry : std::filesystem::directory_iterator(kDataDir)) {
      const string name = entry.path().filename().string();
      // A prefix test, which selects every file whose name starts with hang.
      if (name.rfind("hang", 0) == 0) files.writeAll(name, dataFile(name));
    }
  }
  // Pads the row to kScreenCols because rowText may stop at the last character drawn. Columns past
  // that point then read as blanks, and col is 1-based.
  string text(int row, int col, size_t length) const {
    string row80 = screen.rowText(row);
    row80.resize(kScreenCols, ' ');  // the row's text may end at its last character
    return row80.substr(static_cast<size_t>(col - 1), length);
  }
  Attribute attr(int row, int col) const { return screen.cell({row, col}).attr; }
};

// ----------------------------------------------------------- grouped numbers

TEST(GroupedNumber, CommasBetweenGroupsOfThreeAndNoLeadingBlanks) {
  // Negative values put the sign before the first group, and -999 gets no comma. The int64 minimum
  // has no positive counterpart in int64.
  const std::vector<std::pair<int64_t, string>> cases = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {1234567, "1,234,567"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {2147483647, "2,147,483,647"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(groupedNumber(value), text) << value;
}

// ---------------------------------------------------- texts over the screens

TEST(TitleScreen, TotalsVersionAndPlaysLeftAtTheirPlaces) {
  Screens s;
  s.game.settings.totalPlays = Fixed4::whole(12345);
  s.game.settings.totalHung = Fixed4::whole(987);
  s.game.settings.lastPlayedDate = "12-25-1995";
  s.game.play.playsLeft = 2;
  showTitleScreen(s.game);
  // Each field is followed by a blank cell, which shows that the grouped number ends there.
  EXPECT_EQ(s.text(16, 60, 7), "12,345 ");
  EXPECT_EQ(s.text(17, 62, 4), "987 ");
  EXPECT_EQ(s.text(18, 62, 11), "12-25-1995 ");
  EXPECT_EQ(s.text(11, 23, 14), " Version 1.40 ");
  const string line = "You may play this game 2 more time(s) today!!";
  EXPECT_EQ(s.text(12, 1, line.size() + 1), line + " ");
  // brown, blinking: one sequence for a colour of 7 or less
  EXPECT_NE(s.line().sent.find("\x1b[12;1f\x1b[5;33;40m" + line + "\x1b[0m"), string::npos);
  // 15 on 0 is bright white on black.
  EXPECT_EQ(s.attr(16, 60), Attribute::of(15, 0));
}

TEST(Board, TitleInTheBarAtRow22) {
  Screens s;
  s.state.programTitle = "Varra!";
  showBoard(s.game);
  // The title and the version text, with its leading blank, give 19 characters starting at column
  // 44, drawn in colour 9 on 7.
  EXPECT_EQ(s.text(22, 44, 19), "Varra! Version 1.40");
  EXPECT_EQ(s.attr(22, 44), Attribute::of(9, 7));
}

TEST(WordPrompt, LetterBoardCountersAndNoStaleDigits) {
  Screens s;
  showBoard(s.game);
  s.game.play.wordsLeft = 12345;
  s.game.play.playerScore = 1234567;
  showWordPrompt(s.game);
  EXPECT_EQ(s.text(17, 44, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(s.text(19, 62, 5), "12345");
  EXPECT_EQ(s.text(20, 62, 9), "1,234,567");
  // The counter field is padded to five columns, so 3 after 12345 leaves no stale digits.
  s.game.play.wordsLeft = 3;
  showWordPrompt(s.game);
  EXPECT_EQ(s.text(19, 62, 5), "3    ");
}

TEST(WordPrompt, GuessedLettersTurnDarkGreyAndTheNextPromptMakesThemWhite) {
  Screens s;
  showWordPrompt(s.game);
  markLetterUsed(s.session, 'A');
  markLetterUsed(s.session, 'Q');
  markLetterUsed(s.session, 'Z');
  for (int col = 44; col <= 69; ++col) {
    // The letters run from column 44, so A is at 44, Q is 16 letters later at 60, and Z is at 69.
    const bool used = col == 44 || col == 44 + 16 || col == 69;
    EXPECT_EQ(s.attr(17, col), Attribute::of(used ? 8 : 15, 0)) << col;
  }
  showWordPrompt(s.game);
  EXPECT_EQ(s.attr(17, 69), Attribute::of(15, 0));
}

// The caller's bytes of each word text, as the door sends them.
TEST(WordTexts, ReachTheCallerAtTheirPlacesAndColours) {
  // Each case draws on a fresh DoorSession, so the sent bytes hold that text alone; e is the
  // escape-bracket prefix. The letter at position 15 lands at column 62 = 48 + 14, because the
  // word row starts at column 48.
  struct Case {
    const char* name;
    std::function<void(Session&)> draw;
    string bytes;
  };
  const string e = "\x1b[";
  const std::vector<Case> cases = {
      {"dashes and length", [](Session& s) { showWordStart(s, 15); },
       e + "11;48f" + e + "0;37;40m" + string(15, '-') + e + "0m" + e + "9;53f" + e + "1;33;40m15" +
           e + "0m"},
      {"guess prompt", showGuessPrompt,
       e + "13;64f" + e + "1;37;40m        " + e + "0m" + e + "13;64f" + e + "1;37;40m" + e +
           "5;37;40m> " + e + "0m"},
      {"letter at 15", [](Session& s) { showRevealedLetter(s, 15, 'Q'); },
       e + "11;62f" + e + "1;31;40mQ" + e + "0m"},
      {"solved word", [](Session& s) { showWholeWord(s, "WORD", PcColour::LightGreen); },
       e + "11;48f" + e + "1;32;40m" + e + "5;32;40mWORD" + e + "0m"},
      {"word length blanked", blankWordLength, e + "9;53f" + e + "1;33;40m  " + e + "0m"},
      {"prompt blanked", blankGuessPrompt, e + "13;64f" + e + "1;37;40m        " + e + "0m"},
      {"word row blanked", blankWordRow, e + "11;48f" + e + "0;37;40m" + string(26, ' ') + e + "0m"},
      {"letter used", [](Session& s) { markLetterUsed(s, 'C'); }, e + "17;46f" + e + "1;30;40mC" + e + "0m"},
  };
  for (const Case& t : cases) {
    DoorSession door;
    t.draw(door.session);
    EXPECT_EQ(door.line().takeSent(), t.bytes) << t.name;
  }
}

// The at signs reach the line as they are instead of being taken as markup.
TEST(WordTexts, MarkupCharactersInAWordAreShownAsTheyAre) {
  DoorSession door;
  showWholeWord(door.session, "@AB@", PcColour::LightRed);
  EXPECT_NE(door.line().sent.find("@AB@"), string::npos);
}

// ---------------------------------------------------------------- gallows

// The blanked places, copied from the game's design: row, first column, count.
const std::vector<std::array<int, 3>> kErasedRuns = {
    {3, 11, 7},  {4, 9, 11},  {5, 9, 11},  {6, 9, 11},  {7, 11, 7},  {8, 12, 5},  {9, 11, 7},
    {10, 12, 5}, {11, 7, 15}, {12, 6, 17}, {13, 6, 17}, {14, 6, 17}, {15, 6, 17}, {16, 6, 17},
    {17, 6, 18}, {18, 8, 14}, {19, 7, 15}, {20, 6, 17}, {21, 5, 19}, {22, 3, 23}};

// A run {row, first, n} covers columns first to first + n - 1, so {3, 11, 7} covers columns 11 to
// 17 of row 3.
bool erased(int row, int col) {
  for (const auto& [r, first, n] : kErasedRuns) {
    if (r == row && col >= first && col < first + n) return true;
  }
  return false;
}

// The cells eraseGallows blanks, found by erasing a screen full of X.
std::set<std::pair<int, int>> areaEraseGallowsBlanks() {
  // Filling every cell with X first makes every blank found afterwards one that eraseGallows
  // wrote.
  DoorSession door;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) door.screen.setCell({row, col}, Cell{'X', {}});
  }
  eraseGallows(door.session);
  std::set<std::pair<int, int>> area;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      if (door.screen.cell({row, col}).ch == ' ') area.insert({row, col});
    }
  }
  return area;
}

// Every cell in the table must become a blank in white on black, and every other cell must keep
// its X.
TEST(EraseGallows, BlanksExactlyItsTableInWhite) {
  DoorSession door;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) door.screen.setCell({row, col}, Cell{'X', {}});
  }
  eraseGallows(door.session);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = door.screen.cell({row, col});
      if (erased(row, col)) {
        EXPECT_EQ(cell, (Cell{' ', Attribute::of(15, 0)})) << row << "," << col;
      } else {
        EXPECT_EQ(cell.ch, 'X') << row << "," << col;
      }
    }
  }
}

// The stage is drawn over the board: nothing clears the screen, and the right half of row 17, from
// column 41, is unchanged.
TEST(GallowsStage, IsTheStagesFileDrawnOverTheBoardWithoutClearing) {
  Screens s;
  showBoard(s.game);
  const string beforeRow = s.screen.rowText(17);
  s.line().takeSent();
  showGallowsStage(s.session, 1);
  const string sent = s.line().sent;
  EXPECT_EQ(sent.find("\x1b[2J"), string::npos);
  EXPECT_NE(sent.find(dataFile("hang1.dat").substr(0, 20)), string::npos);
  EXPECT_EQ(s.screen.rowText(17).substr(40), beforeRow.substr(40));
}

// ------------------------------------------------------- the screen files

// What a screen file draws when it is sent whole from the top-left corner:
// the cells it writes, interpreting the relative cursor moves and colours.
struct Drawing {
  // cells keeps the last character written at each 1-based row and column. faults holds a text for
  // anything interpret cannot replay, and lines counts the lines ended by CR LF.
  std::map<std::pair<int, int>, char> cells;
  std::vector<string> faults;
  size_t lines = 0;
  bool bareMove = false;  // a move without a count: the door sends the file whole
};

// The lines are joined without their CR LF and replayed from 1,1 as one stream, so a line break
// moves nothing. The cursor moves only through escape sequences, and each printable byte advances
// the column. Colour sequences are skipped. The row and column are never clamped, so a picture
// that moves off the screen shows up as out-of-range cells.
Drawing interpret(const string& file) {
  Drawing d;
  string joined;
  size_t start = 0;
  for (size_t end; (end = file.find("\r\n", start)) != string::npos; start = end + 2) {
    joined += file.substr(start, end - start);
    ++d.lines;
  }
  if (start != file.size()) d.faults.push_back("last line without CR LF");
  int row = 1, col = 1;
  for (size_t i = 0; i < joined.size();) {
    const unsigned char ch = static_cast<unsigned char>(joined[i]);
    if (ch == 0x1b) {
      size_t j = i + 1;
      if (j >= joined.size() || joined[j] != '[') {
        d.faults.push_back("bare escape");
        break;
      }
      string params;
      for (++j; j < joined.size() && (isdigit(joined[j]) || joined[j] == ';'); ++j) params += joined[j];
      if (j >= joined.size()) {
        d.faults.push_back("unfinished sequence");
        break;
      }
      const char final = joined[j];
      // A move with no count moves by 1. std::stoi reads only up to the first semicolon, which is
      // enough for cursor moves.
      const int n = params.empty() ? 1 : std::stoi(params);
      if (final == 'A') row -= n;
      else if (final == 'B') row += n;
      else if (final == 'C') col += n;
      else if (final == 'D') col -= n;
      else if (final != 'm') d.faults.push_back(string("sequence ") + final);
      if (final >= 'A' && final <= 'D' && params.empty()) d.bareMove = true;
      i = j + 1;
    } else if (ch < 32 || ch == 127) {
      d.faults.push_back("control byte " + std::to_string(ch));
      ++i;
    } else {
      d.cells[{row, col}] = static_cast<char>(ch);
      ++col;
      ++i;
    }
  }
  return d;
}

TEST(ScreenFiles, StagesUseRelativeMovesAndDrawOnlyWhereTheGallowsIsErased) {
  const std::set<std::pair<int, int>> area = areaEraseGallowsBlanks();
  // Stages 1 to 8 must each replay without faults, use at least one move without a count, and draw
  // something. They may draw only inside the area that eraseGallows blanks, so the next erase
  // removes every stage drawing.
  for (int n = 1; n <= 8; ++n) {
    const string name = "hang" + std::to_string(n) + ".dat";
    const Drawing d = interpret(dataFile(name));
    EXPECT_TRUE(d.faults.empty()) << name << ": " << (d.faults.empty() ? "" : d.faults[0]);
    EXPECT_TRUE(d.bareMove) << name;
    EXPECT_FALSE(d.cells.empty()) << name;
    for (const auto& [place, ch] : d.cells) {
      EXPECT_TRUE(area.count(place)) << name << " draws at " << place.first << "," << place.second;
    }
  }
}

// Places where the game writes its own texts; the pictures leave them blank.
struct FreePlace {
  int row, col, length;
};

struct FullScreen {
  const char* file;
  std::vector<FreePlace> free;
};

TEST(ScreenFiles, FullScreensAreSentWholeAndLeaveTheGamesPlacesFree) {
  // The word length, word row, guess prompt, letter board and the two counters, followed by the
  // gallows runs of kGallowsArea.
  std::vector<FreePlace> boardPlaces = {{9, 53, 2},  {11, 48, 33}, {13, 64, 8}, {17, 44, 26},
                                        {19, 62, 5}, {20, 62, 13}};
  for (const BlankRun& run : kGallowsArea) boardPlaces.push_back({run.row, run.col, run.count});
  const std::vector<FullScreen> screens = {
      {"hang15.dat", boardPlaces},
      {"hang9.dat", {{16, 60, 13}, {17, 62, 13}, {18, 62, 10}, {11, 23, 13}, {12, 1, 50}}},
      {"hang10.dat", {{12, 34, 38}, {13, 34, 20}, {14, 34, 10}, {19, 34, 38}, {20, 34, 20}}},
      {"hang11.dat", {}},
      {"hang12.dat", {}},
  };
  // Each full screen must stay within 22 lines and within rows 1 to 22 and columns 1 to 79. Every
  // free place must be left untouched or drawn as a blank.
  for (const FullScreen& screen : screens) {
    const Drawing d = interpret(dataFile(screen.file));
    EXPECT_TRUE(d.faults.empty()) << screen.file << ": " << (d.faults.empty() ? "" : d.faults[0]);
    EXPECT_TRUE(d.bareMove) << screen.file;
    EXPECT_LE(d.lines, 22u) << screen.file;
    for (const auto& [place, ch] : d.cells) {
      const auto [row, col] = place;
      EXPECT_TRUE(row >= 1 && row <= 22 && col >= 1 && col <= 79)
          << screen.file << " draws at " << row << "," << col;
    }
    for (const FreePlace& p : screen.free) {
      for (int col = p.col; col < p.col + p.length; ++col) {
        const auto cell = d.cells.find({p.row, col});
        EXPECT_TRUE(cell == d.cells.end() || cell->second == ' ')
            << screen.file << " draws over " << p.row << "," << col;
      }
    }
  }
}

// ------------------------------------------------- help and records screens

TEST(Records, HighScoresAtColumn34) {
  Screens s;
  GameSettings& g = s.game.settings;
  g.allTimeHighName = "JOHN SMITH";
  g.allTimeHighScore = Fixed4::whole(45000);
  g.allTimeHighDate = "11-30-1995";
  // A name made of markup characters must still print as it is at row 19.
  g.monthHighName = "@MARKUP@";
  g.monthHighScore = Fixed4::whole(3210);
  s.line().type("\r");
  showRecords(s.game);
  EXPECT_EQ(s.text(12, 34, 11), "JOHN SMITH ");
  EXPECT_EQ(s.text(13, 34, 7), "45,000 ");
  EXPECT_EQ(s.text(14, 34, 11), "11-30-1995 ");
  EXPECT_EQ(s.text(19, 34, 9), "@MARKUP@ ");
  EXPECT_EQ(s.text(20, 34, 6), "3,210 ");
  EXPECT_TRUE(s.line().toDoor.empty());  // the Enter was waited for
}

// The first 30 bytes of each page show that the first page was sent before the second. ENTER
// appearing twice, with all typed input used up, shows one wait per page.
TEST(Help, TwoPagesEachOnACleanScreenWithAWaitForEnter) {
  Screens s;
  s.line().type("\r\r");
  showHelp(s.session);
  const string sent = s.line().sent;
  const size_t first = sent.find(dataFile("hang11.dat").substr(0, 30));
  const size_t second = sent.find(dataFile("hang12.dat").substr(0, 30));
  ASSERT_NE(first, string::npos);
  ASSERT_NE(second, string::npos);
  EXPECT_LT(first, second);
  size_t waits = 0;
  for (size_t at = sent.find("ENTER"); at != string::npos; at = sent.find("ENTER", at + 1)) ++waits;
  EXPECT_EQ(waits, 2u);
  EXPECT_TRUE(s.line().toDoor.empty());
}

}  // namespace
}  // namespace varra::testing
