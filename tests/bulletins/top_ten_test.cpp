/*
 * Checks the top-ten score list from end to end: placing a score in a TopTenTable, reading and
 * writing data lines, the plain and colour bulletin lines, and the files that loadTopTen,
 * addTopTenScore and writeTopTenFiles leave in the game directory. The pure functions are tested
 * on tables built in place. The TopTenFiles fixture runs the file operations on a TestPlatform
 * whose session carries the title Varra!. Failures are checked through the VESTIB.ERR report that
 * errorReportOf reads once the operation has ended with exitcode::Failure. Golden fixtures pin a
 * whole update byte for byte.
 */
#include "bulletins/top_ten.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/file_bytes.h"
#include "support/test_platform.h"

namespace varra {
namespace {

using testing::TestPlatform;

// VARRA_SOURCE_DIR comes from outside this file, so the fixtures are found whatever the working
// directory is.
const std::filesystem::path kFixtures = std::filesystem::path(VARRA_SOURCE_DIR) / "tests" /
                                        "bulletins" / "fixtures";

using testing::readExistingFile;
using testing::writeFile;

// Every slot first gets the default {0, "NO NAME"}, then the given entries fill the slots from
// entry 1 down, so callers pass no more entries than the table holds. For example, tableOf({{1500,
// "Player One"}}) is Player One at 1500 followed by NO NAME entries at 0.
TopTenTable tableOf(std::vector<TopTenEntry> entries) {
  TopTenTable table;
  for (auto& e : table.entries) e = TopTenEntry{0, "NO NAME"};
  for (size_t i = 0; i < entries.size(); ++i) table.entries[i] = entries[i];
  return table;
}

std::string defaultDataFile() {
  std::string text = "Varra!.BLT\r\n";
  for (int i = 0; i < 10; ++i) text += "0,NO NAME\r\n";
  return text;
}

class TopTenFiles : public ::testing::Test {
 protected:
  // Both titles are set to Varra!, so the data file is Varra!.BUL and the default bulletin is
  // Varra!.BLT.
  TopTenFiles() {
    DoorState& door = p.session.door;
    door.programTitle = door.gameTitle = "Varra!";
  }
  // Runs an operation that must end in the error report; returns VESTIB.ERR.
  template <typename F>
  std::string errorReportOf(F&& f) {
    // The operation must end through the error path with exitcode::Failure; the report appended to
    // VESTIB.ERR is then read back.
    EXPECT_EQ(testing::exitCodeOf(f), exitcode::Failure);
    return readExistingFile(p.path("VESTIB.ERR"));
  }
  TestPlatform p;
};

// The worked example: score 1500, name Player One, the number in column 12
// and the score in columns 63 to 66.
TEST(TopTenBulletins, ExampleLineIsByteExact) {
  const TopTenTable table = tableOf({{1500, "Player One"}});
  const auto plain = plainBulletinLines(table, "Varra!", LocalTime{});
  EXPECT_EQ(plain[3], "           1. Player One                                      1500");
  const auto colour = colourBulletinLines(table, "Varra!", LocalTime{});
  EXPECT_EQ(colour[3], "\x1b[1;31;40m\x1b[11C 1. Player One\x1b[1;31;40m\x1b[35C      1500");
  EXPECT_EQ(colour[4], "\x1b[1;36;40m\x1b[11C 2. NO NAME\x1b[1;36;40m\x1b[38C         0");
}

// The score is right-aligned in the ten columns from index 56, which ends it in column 66. In the
// data line the minus takes the place where a positive score has its leading blank, giving "-5 ,".
TEST(TopTenBulletins, NegativeScoreKeepsItsSignInTheScoreColumns) {
  const auto plain = plainBulletinLines(tableOf({{-5, "A"}}), "Varra!", LocalTime{});
  EXPECT_EQ(plain[3].substr(56), "        -5");
  EXPECT_EQ(topTenDataLine({-5, "A"}), "-5 ,A");
}

// Where a long line text ends its line: the plain bulletin when the text
// reaches column 57, the colour one when the cursor move would go negative.
TEST(TopTenBulletins, LongNamesPutTheScoreOnTheNextLine) {
  // Each case gives an entry, a name length, and the expected line counts of the plain and colour
  // bulletins: 14 lines when every entry fits, 15 when one score moves to its own line.
  struct Case {
    int entry;
    size_t nameLength;
    size_t plainLines, colourLines;
  };
  // Plain: the text before the name is 14 characters, so a name of 42 ends in column 56 and fits,
  // while 43 reaches column 57 and spills. Colour: the move is 45 minus the name length, so 45
  // gives 0 and still fits, while 46 gives -1 and spills. Entries 1 and 10 give the same results.
  const Case cases[] = {
      {1, 42, 14, 14}, {1, 43, 15, 14}, {1, 45, 15, 14}, {1, 46, 15, 15},
      {10, 42, 14, 14}, {10, 43, 15, 14}, {10, 45, 15, 14}, {10, 46, 15, 15},
  };
  for (const Case& c : cases) {
    TopTenTable table = tableOf({});
    table.entries[c.entry - 1] = TopTenEntry{77, std::string(c.nameLength, 'N')};
    const auto plain = plainBulletinLines(table, "Varra!", LocalTime{});
    const auto colour = colourBulletinLines(table, "Varra!", LocalTime{});
    SCOPED_TRACE("entry " + std::to_string(c.entry) + ", name of " +
                 std::to_string(c.nameLength));
    ASSERT_EQ(plain.size(), c.plainLines);
    ASSERT_EQ(colour.size(), c.colourLines);
    const size_t below = 3 + c.entry;  // the line after the entry's own
    if (plain.size() == 15) {
      // The line pushed below the entry holds only the score, still ending in column 66.
      EXPECT_EQ(plain[below], std::string(64, ' ') + "77");
    }
    if (colour.size() == 15) {
      // The spilled colour line keeps the SGR colour of its entry.
      const std::string sgr = c.entry == 1 ? "\x1b[1;31;40m" : "\x1b[1;36;40m";
      EXPECT_EQ(colour[below], sgr + "\x1b[60C        77");
    }
  }
  // A cursor move of 0 columns stays as written: the text ends in column 60.
  TopTenTable table = tableOf({{9, std::string(45, 'N')}});
  EXPECT_NE(colourBulletinLines(table, "Varra!", LocalTime{})[3].find("\x1b[0C         9"),
            std::string::npos);
}

// The G goes into the last path part only, whether the separator is a slash or a backslash, and a
// dot in a directory (DIR.X) is ignored. Before the first dot, an eight-letter base has its eighth
// letter replaced (TOPSCORE.BLT), while a nine-letter base gets the G added (TOPSCORESG.BLT). With
// no dot, a base of eight or nine letters keeps seven and then takes G. An empty name gives just
// G.
TEST(TopTenBulletins, ColourBulletinNameGetsItsG) {
  const std::pair<const char*, const char*> cases[] = {
      {"Varra!.BLT", "Varra!G.BLT"},
      {"TOPSCORE.BLT", "TOPSCORG.BLT"},
      {"C:\\BBS\\GEN\\TOPSCORE.BLT", "C:\\BBS\\GEN\\TOPSCORG.BLT"},
      {"TOP", "TOPG"},
      {"TOPSCORE", "TOPSCORG"},
      {"TOPSCORES", "TOPSCORG"},
      {"TOPSCORES.BLT", "TOPSCORESG.BLT"},
      {"A.B.C", "AG.B.C"},
      {"C:\\DIR.X\\TOP", "C:\\DIR.X\\TOPG"},
      {"/home/bbs/top.blt", "/home/bbs/topG.blt"},
      {"", "G"},
  };
  for (const auto& [plain, colour] : cases) EXPECT_EQ(colourBulletinName(plain), colour) << plain;
}

// The cases pin these rules. A tie goes below the equal scores already there. A new name enters
// only by beating entry 10, which drops off. A name already listed keeps a single entry and moves
// only on a strictly higher score, the entries between shifting down. The name is matched without
// regard to case, and a replaced entry takes the name as it is given ("b" replaces "B"). A score
// of 0 does not beat a list of zeros.
TEST(TopTenList, PlacingAScore) {
  const TopTenTable steps = tableOf({{1000, "A"}, {900, "B"}, {800, "C"}, {800, "D"},
                                     {700, "E"}, {600, "F"}, {500, "G"}, {400, "H"},
                                     {300, "I"}, {200, "J"}});
  const TopTenTable fifth = tableOf({{1000, "A"}, {950, "B"}, {920, "C"}, {850, "D"},
                                     {800, "PLAYER ONE"}, {700, "F"}, {600, "G"}, {500, "H"},
                                     {400, "I"}, {300, "J"}});
  struct Case {
    const char* what;
    TopTenTable before;
    const char* name;
    int32_t score;
    TopTenTable after;
  };
  const Case cases[] = {
      {"first play", tableOf({}), "Player One", 1500, tableOf({{1500, "Player One"}})},
      {"0 never enters a list of 0 and more", tableOf({}), "Player One", 0, tableOf({})},
      {"equal scores: below those already there", steps, "New", 800,
       tableOf({{1000, "A"}, {900, "B"}, {800, "C"}, {800, "D"}, {800, "New"}, {700, "E"},
                {600, "F"}, {500, "G"}, {400, "H"}, {300, "I"}})},
      {"a caller on the list keeps one entry", fifth, "Player One", 900,
       tableOf({{1000, "A"}, {950, "B"}, {920, "C"}, {900, "Player One"}, {850, "D"},
                {700, "F"}, {600, "G"}, {500, "H"}, {400, "I"}, {300, "J"}})},
      {"a lower score of a listed caller changes nothing", fifth, "Player One", 700, fifth},
      {"an equal score of a listed caller changes nothing", fifth, "PLAYER ONE", 800, fifth},
      {"beating entry 10 pushes out only entry 10", steps, "New", 250,
       tableOf({{1000, "A"}, {900, "B"}, {800, "C"}, {800, "D"}, {700, "E"}, {600, "F"},
                {500, "G"}, {400, "H"}, {300, "I"}, {250, "New"}})},
      {"not beating entry 10 changes nothing", steps, "New", 200, steps},
      {"a better score in the same place", steps, "b", 950,
       tableOf({{1000, "A"}, {950, "b"}, {800, "C"}, {800, "D"}, {700, "E"}, {600, "F"},
                {500, "G"}, {400, "H"}, {300, "I"}, {200, "J"}})},
      {"entry 10 climbing to the top", steps, "J", 2000,
       tableOf({{2000, "J"}, {1000, "A"}, {900, "B"}, {800, "C"}, {800, "D"}, {700, "E"},
                {600, "F"}, {500, "G"}, {400, "H"}, {300, "I"}})},
  };
  for (const Case& c : cases) {
    // placeTopTenScore edits the table in place, so each case works on its own copy of before.
    TopTenTable table = c.before;
    placeTopTenScore(table, c.name, c.score);
    EXPECT_EQ(table, c.after) << c.what;
  }
}

// The number is the text before the first comma, read leniently: blanks are skipped, a fraction is
// rounded (2.6 gives 3, 2.4 gives 2), reading stops at the first non-digit (12x gives 12), and no
// digits give 0. The name is everything after the first comma, so "Smith, John" keeps its own
// comma. In these cases a line without a comma gives an empty entry.
TEST(TopTenList, DataLinesReadBack) {
  const std::pair<const char*, TopTenEntry> cases[] = {
      {" 1500 ,Player One", {1500, "Player One"}},
      {"-5 ,X", {-5, "X"}},
      {"800,Zed", {800, "Zed"}},
      {"   42,Blanks before", {42, "Blanks before"}},
      {"2.6,Rounded", {3, "Rounded"}},
      {"2.4 ,Rounded", {2, "Rounded"}},
      {"12x,Digits first", {12, "Digits first"}},
      {"abc,No number", {0, "No number"}},
      {",Empty", {0, "Empty"}},
      {" 7 ,Smith, John", {7, "Smith, John"}},
      {"No comma at all", {0, ""}},
      {"", {0, ""}},
  };
  for (const auto& [line, entry] : cases) EXPECT_EQ(topTenEntryFromLine(line), entry) << line;
  // Written lines put a sign position before the score and a blank after it, then the comma and
  // the name as given.
  EXPECT_EQ(topTenDataLine({1500, "Player One"}), " 1500 ,Player One");
}

// loadTopTen returns the name of the data file it used. A missing file is created with the
// defaults, and the session records the default bulletin name.
TEST_F(TopTenFiles, MissingDataFileIsCreatedWithDefaults) {
  TopTenTable table;
  EXPECT_EQ(loadTopTen(p.session, table), "Varra!.BUL");
  EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")), defaultDataFile());
  EXPECT_EQ(table, tableOf({}));
  EXPECT_EQ(p.session.door.bulletinName, "Varra!.BLT");
}

// The data file name trims the blanks from the game title, but bulletinName is built from the
// untrimmed title and keeps them.
TEST_F(TopTenFiles, TitleIsTrimmedForTheDataFileOnly) {
  p.session.door.gameTitle = " Varra! ";
  TopTenTable table;
  EXPECT_EQ(loadTopTen(p.session, table), "Varra!.BUL");
  EXPECT_EQ(p.session.door.bulletinName, " Varra! .BLT");
}

// addTopTenScore stores the caller's name in mixed case (PLAYER ONE becomes Player One). It
// rewrites every entry in the topTenDataLine form, so the defaults become " 0 ,NO NAME", and it
// writes both bulletins.
TEST_F(TopTenFiles, FirstPlayLeavesTheCallerAtEntryOne) {
  p.session.caller.userName = "PLAYER ONE";
  addTopTenScore(p.session, 1500);
  std::string expected = "Varra!.BLT\r\n 1500 ,Player One\r\n";
  for (int i = 0; i < 9; ++i) expected += " 0 ,NO NAME\r\n";
  EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")), expected);
  EXPECT_TRUE(std::filesystem::exists(p.path("Varra!.BLT")));
  EXPECT_TRUE(std::filesystem::exists(p.path("Varra!G.BLT")));
}

// A whole update: a data file partly edited by hand, a caller who ties with
// entries 3 and 4, a long name at entry 6 and one at entry 10.
TEST_F(TopTenFiles, UpdateWritesTheGoldenFiles) {
  // The golden files cover the data file, the plain bulletin and the colour bulletin, so a change
  // to any line format must be matched in after.BUL, after.blt and afterg.blt.
  writeFile(p.path("Varra!.BUL"), readExistingFile(kFixtures / "before.BUL"));
  p.session.caller.userName = "SAM SPADE";
  addTopTenScore(p.session, 3100);
  EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")), readExistingFile(kFixtures / "after.BUL"));
  EXPECT_EQ(readExistingFile(p.path("Varra!.BLT")), readExistingFile(kFixtures / "after.blt"));
  EXPECT_EQ(readExistingFile(p.path("Varra!G.BLT")), readExistingFile(kFixtures / "afterg.blt"));
}

TEST_F(TopTenFiles, WrittenFileReadsBackToTheSameEntries) {
  // A negative score, a comma inside a name and an empty name all survive a write followed by a
  // load, because the name is read as everything after the first comma.
  const TopTenTable table = tableOf({{5000, "Player One"}, {-20, "Smith, John"}, {0, ""}});
  writeTopTenFiles(p.session, "Varra!.BUL", "Varra!.BLT", table);
  TopTenTable read;
  loadTopTen(p.session, read);
  EXPECT_EQ(read, table);
}

TEST_F(TopTenFiles, EveryUpdateRedatesTheBulletins) {
  p.session.caller.userName = "PLAYER ONE";
  addTopTenScore(p.session, 800);
  // A lower score (700 after 800) must leave the data file as it was, byte for byte.
  const std::string data = readExistingFile(p.path("Varra!.BUL"));
  p.clock.set({1996, 1, 2, 9, 5, 0});
  addTopTenScore(p.session, 700);
  EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")), data);
  std::istringstream plain(readExistingFile(p.path("Varra!.BLT")));
  std::string line;
  std::getline(plain, line);
  // The date is on the second line of the plain bulletin. getline keeps the CR of each CR LF,
  // which is why the expected text ends in \r. The date is MM-DD-YYYY and the time HH:MM.
  std::getline(plain, line);
  EXPECT_EQ(line, std::string(22, ' ') + "Last updated on 01-02-1996 at 09:05\r");
}

TEST_F(TopTenFiles, NamesMatchWithoutRegardToCase) {
  writeFile(p.path("Varra!.BUL"), "Varra!.BLT\r\n 800 ,PLAYER ONE\r\n" +
                                       defaultDataFile().substr(12, 9 * 11));
  p.session.caller.userName = "PLAYER ONE";
  // The stored PLAYER ONE is the same caller, so 900 replaces that entry instead of adding a
  // second one, and the name is rewritten in mixed case.
  addTopTenScore(p.session, 900);
  std::string expected = "Varra!.BLT\r\n 900 ,Player One\r\n";
  for (int i = 0; i < 9; ++i) expected += " 0 ,NO NAME\r\n";
  EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")), expected);
}

// The monthly reset and the utility name the file in lower case.
TEST_F(TopTenFiles, DataFileNameIgnoresLetterCase) {
  writeFile(p.path("varra!.bul"), defaultDataFile());
  p.session.caller.userName = "PLAYER ONE";
  addTopTenScore(p.session, 10);
  int bulFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(p.dir.path())) {
    if (entry.path().extension() == ".bul" || entry.path().extension() == ".BUL") ++bulFiles;
  }
  // The existing lower-case file is updated in place: only one data file is left, with no
  // upper-case twin beside it.
  EXPECT_EQ(bulFiles, 1);
  EXPECT_NE(readExistingFile(p.path("varra!.bul")).find(" 10 ,Player One\r\n"), std::string::npos);
}

TEST_F(TopTenFiles, ShortDataFileIsRecreated) {
  // This two-line file is rewritten with the defaults, whereas the three-line file in
  // DataFileWithTooFewLinesIsReported ends in error 62.
  writeFile(p.path("Varra!.BUL"), "X\r\n1,A\r\n");
  TopTenTable table;
  loadTopTen(p.session, table);
  EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")), defaultDataFile());
}

// Line 1 names the bulletins, which stay in the game directory whatever
// directory the line puts before the name; the data file then holds the name.
TEST_F(TopTenFiles, BulletinsGoWhereLineOneSaysInTheGameDirectory) {
  namespace fs = std::filesystem;
  // The bulls directory exists so that the directory forms could point into it; the final check
  // shows nothing was written there.
  fs::create_directory(p.path("bulls"));
  const std::string lineOnes[] = {"TOPSCORE.BLT", "bulls\\TOPSCORE.BLT", "bulls/TOPSCORE.BLT",
                                  "../TOPSCORE.BLT", "..\\..\\TOPSCORE.BLT",
                                  p.path("bulls").string() + "/TOPSCORE.BLT"};
  for (const std::string& lineOne : lineOnes) {
    // Each round starts without any bulletin, so the checks see only the files of this round.
    for (const char* name : {"TOPSCORE.BLT", "TOPSCORG.BLT", "Varra!.BLT"}) fs::remove(p.path(name));
    writeFile(p.path("Varra!.BUL"), lineOne + defaultDataFile().substr(10));
    p.session.caller.userName = "PLAYER ONE";
    addTopTenScore(p.session, 10);
    EXPECT_TRUE(fs::exists(p.path("TOPSCORE.BLT"))) << lineOne;
    EXPECT_TRUE(fs::exists(p.path("TOPSCORG.BLT"))) << lineOne;
    EXPECT_FALSE(fs::exists(p.path("Varra!.BLT"))) << lineOne;
    EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")).substr(0, 14), "TOPSCORE.BLT\r\n") << lineOne;
  }
  EXPECT_TRUE(fs::is_empty(p.path("bulls")));
  // The ../ forms do not reach the parent of the game directory.
  EXPECT_FALSE(fs::exists(p.dir.path().parent_path() / "TOPSCORE.BLT"));
}

TEST_F(TopTenFiles, DataFileWithTooFewLinesIsReported) {
  writeFile(p.path("Varra!.BUL"), "Varra!.BLT\r\n 5 ,A\r\n 4 ,B\r\n");
  const std::string report = errorReportOf([&] {
    TopTenTable table;
    loadTopTen(p.session, table);
  });
  // The 38 characters compared end at the O of ON, so the check skips the date and time. Error 62
  // is raised at step 304, where the list is read.
  EXPECT_EQ(report.substr(0, 38), "Vestibule: ERROR #  62  in Line 304  O");
}

TEST_F(TopTenFiles, ScoreTooLargeIsAnOverflow) {
  // 99999999999 does not fit a score, and the test expects an overflow, error 6, at the same step
  // 304.
  writeFile(p.path("Varra!.BUL"), "Varra!.BLT\r\n99999999999,A\r\n" +
                                       defaultDataFile().substr(12, 9 * 11));
  p.session.caller.userName = "PLAYER ONE";
  const std::string report = errorReportOf([&] { addTopTenScore(p.session, 1); });
  EXPECT_EQ(report.substr(0, 37), "Vestibule: ERROR #  6  in Line 304  O");
}

// A bulletin that cannot be written stops the update before the data file
// is touched, so the list survives.
TEST_F(TopTenFiles, UnwritableBulletinKeepsTheList) {
  const std::string data = "TOP.BLT\r\n 5 ,A\r\n" + defaultDataFile().substr(12, 9 * 11);
  writeFile(p.path("Varra!.BUL"), data);
  std::filesystem::create_directory(p.path("TOP.BLT"));  // no file can take its place
  p.session.caller.userName = "PLAYER ONE";
  const std::string report = errorReportOf([&] { addTopTenScore(p.session, 100); });
  // Step 322 is where the bulletin write failed, which tells it apart from the read at step 304.
  EXPECT_NE(report.find(" in Line 322  ON "), std::string::npos);
  EXPECT_EQ(readExistingFile(p.path("Varra!.BUL")), data);
}

}  // namespace
}  // namespace varra
