/*
 * Runs the whole program through runProgram on the fake platform and checks what it leaves behind.
 * Each test builds sysop.cfg from the fixture with some lines replaced, types keys at the local
 * keyboard or the remote line, runs one command line, and then inspects the game files, the text
 * shown on the local screen and VESTIB.ERR. MainLineTest collects that screen text in transcript
 * for the life of the test. A test that runs the program several times can therefore match text
 * from any of its runs. A separate plain test checks how commandLineText joins and upper-cases the
 * arguments.
 */
#include "game/main_line.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "game/bookkeeping_fixture.h"
#include "game/game_steps.h"
#include "game/players.h"

namespace varra::testing {
namespace {

// The fake clock's day.
constexpr const char* kToday = "12-25-1995";

// A whole run of the program on the fake platform, from a sysop.cfg made of
// the fixture with some lines changed.
class MainLineTest : public ::testing::Test {
 protected:
  MainLineTest() {
    // Appends every piece of text written to the local screen.
    platform.screen.setTextObserver([this](std::string_view text) { transcript += text; });
  }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(platform.path(name), std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) const { return readBytes(platform.path(name)); }
  bool fileExists(const std::string& name) const {
    return std::filesystem::exists(platform.path(name));
  }

  // sysop.cfg from the fixture, with line number -> new text.
  void writeSettingsFile(const std::map<int, std::string>& changes) {
    std::istringstream in(gameFixture("sysop.cfg"));
    std::string text;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      const auto change = changes.find(number);
      // An unchanged line loses its last character, the CR left before the LF that getline stops
      // at. A replaced line is used as given, and both end in CR LF again.
      text += (change == changes.end() ? line.substr(0, line.size() - 1) : change->second) + "\r\n";
    }
    writeFile("sysop.cfg", text);
  }
  // Plays of today: 3, no copies, no upkeep due, the given changes on top.
  void writePlayableSettings(std::map<int, std::string> changes = {}) {
    // insert leaves keys that are already present in place, so the caller's changes win over these
    // defaults; e.g. {4, "0"} replaces the 3 plays.
    changes.insert({{1, "NONE"}, {3, "0"}, {4, "3"}, {5, "0"}, {8, "\"" + std::string(kToday) + "\""}});
    writeSettingsFile(changes);
  }
  std::vector<std::string> settingsFileLines() const {
    return platform.files.readLines("sysop.cfg");
  }

  // Runs the program with keys typed at the local keyboard, which ends after them.
  int run(const std::string& commandLine, const std::string& keys) {
    // Drops keys left over from an earlier run in the same test.
    platform.keyboard.keys.clear();
    platform.keyboard.typeText(keys);
    platform.keyboard.endAfterKeys = true;
    return exitCodeOf([&] { runProgram(platform.session, commandLine); });
  }
  // A LOCAL play: the name, Enter at the title, N at the top-ten offer.
  int playLocally(const std::string& typedName = "john smith") {
    // Enter ends the name and then passes the title; "n" declines the top-ten offer.
    return run("LOCAL", typedName + "\r" + "\r" + "n");
  }
  bool seen(const std::string& text) const { return transcript.find(text) != std::string::npos; }

  TestPlatform platform;
  std::string transcript;  // all text written to the local screen
};

TEST(CommandLineTest, JoinedTrimmedAtTheStartAndUpperCased) {
  EXPECT_EQ(commandLineText({"utility"}), "UTILITY");
  // Only leading blanks are trimmed: an empty second argument still adds its separating blank,
  // giving "UTILITY ".
  EXPECT_EQ(commandLineText({"UtIlItY", ""}), "UTILITY ");
  EXPECT_EQ(commandLineText({"  local"}), "LOCAL");
  EXPECT_EQ(commandLineText({"varra!.cfg", "/fd"}), "VARRA!.CFG /FD");
  EXPECT_EQ(commandLineText({}), "");
}

TEST_F(MainLineTest, UtilityWithATrailingBlankStartsTheGame) {
  // The trailing blank keeps the text from matching the utility command, so it is taken as a door
  // configuration file name.
  EXPECT_EQ(run("UTILITY ", ""), exitcode::Failure);
  EXPECT_TRUE(fileExists("VESTIB.ERR"));  // no door configuration file named UTILITY
}

// Enter, blanks or nothing that shows at the name prompt: asked again, and
// only the name typed last counts.
TEST_F(MainLineTest, ALocalNameIsAskedForUntilOneShows) {
  writePlayableSettings({{7, "60"}});
  EXPECT_EQ(playLocally("\r   \r  mary jones"), 0);
  size_t prompts = 0;
  for (size_t at = transcript.find("Logon Name"); at != std::string::npos; at = transcript.find("Logon Name", at + 1))
    ++prompts;
  // Three prompts: one for the empty Enter, one for the blanks, one for the name.
  EXPECT_EQ(prompts, 3u) << transcript;
  EXPECT_NE(readFile("today.dat").find("\"MARY JONES\""), std::string::npos) << readFile("today.dat");
  EXPECT_EQ(readFile("today.dat").find("\"\""), std::string::npos);
}

TEST_F(MainLineTest, ALocalPlayWithNoWordsRunsTheWholeEndOfPlay) {
  writePlayableSettings({{7, "60"}});
  writeFile("today.dat", "\"Joe Nobody\"\r\n");
  // The blanks around the name are trimmed and the name is upper-cased before it is logged and
  // stored.
  EXPECT_EQ(playLocally("  john smith  "), 0);

  EXPECT_EQ(readFile("varra!.log"), "JOHN SMITH enter the door on 12-25-1995 at 14:03:22\r\n");
  EXPECT_EQ(readFile("today.dat"), "\"Joe Nobody\"\r\n\"JOHN SMITH\"\r\n");
  // A new players.dat gets a DUMMY record ahead of the caller's.
  EXPECT_EQ(readFile("players.dat"),
            encodePlayerRecord({"DUMMY", 0, kToday}) +
                encodePlayerRecord({"JOHN SMITH", 0, kToday}));
  const std::vector<std::string> lines = settingsFileLines();
  EXPECT_EQ(lines.at(4), "-1");    // local display forced on
  EXPECT_EQ(lines.at(6), "240");   // keyboard timeout raised
  EXPECT_EQ(lines.at(9), "1235");  // one more play
  EXPECT_EQ(lines.at(11), "\"" + std::string(kToday) + "\"");
  EXPECT_TRUE(fileExists("Varra!.BUL"));
  EXPECT_TRUE(seen("Logon Name (Real Name):   john smith"));
  // Three plays a day, one taken, so two remain.
  EXPECT_TRUE(seen("You may play this game 2 more time(s) today!!"));
  EXPECT_TRUE(seen("-- Checking ALLTIME HIGH SCORE --"));
  EXPECT_TRUE(seen("-- Writing Bulletins --"));
  EXPECT_TRUE(seen("Would you like to view the TOP TEN (Y/N)"));
  EXPECT_FALSE(fileExists("VESTIB.ERR"));
}

TEST_F(MainLineTest, RemoteCallerWithTheLocalDisplayOff) {
  platform.files.writeLines("varra!.cfg", {"DOOR.SYS", "My BBS", "Joe", "Sysop"});
  platform.files.writeLines("door.sys", {"COM1:", "38400", "8", "3", "38400", "Y", "N", "N", "N",
                                         "john doe", "CITY", "555-1234", "555-1234", "SECRET",
                                         "100", "5", "12-24-95", "3600", "60", "GR"});
  writePlayableSettings();
  // Keys on the remote line: Enter at the title, y at the top-ten offer, Enter at the end of the
  // bulletin.
  platform.ports.line->type("\ry\r");  // title, top-ten offer, end of the bulletin
  EXPECT_EQ(run("VARRA!.CFG", ""), 0);

  EXPECT_TRUE(seen("LOCAL display toggled off.\njohn doe is currently online.\n")) << transcript;
  const std::string& sent = platform.line().sent;
  // The toggle notice goes to the local screen only, not down the line.
  EXPECT_EQ(sent.find("toggled off"), std::string::npos);
  EXPECT_NE(sent.find("Would you like to view the "), std::string::npos);
  EXPECT_NE(sent.find("Top Ten Scores"), std::string::npos);  // the colour bulletin, shown
  EXPECT_EQ(settingsFileLines().at(4), "0");
  // The caller's record follows the 39-byte DUMMY record, with the name padded to 25 characters.
  EXPECT_EQ(readFile("players.dat").substr(39, 25), "JOHN DOE                 ");
}

TEST_F(MainLineTest, KeyboardTimeoutIsAtLeast240) {
  // Stored values under 240 are raised to 240 both in use and in sysop.cfg; 600 stays.
  for (const auto& [stored, used] : {std::pair{"60", 240}, {"239", 240}, {"240", 240}, {"600", 600}}) {
    writePlayableSettings({{7, stored}});
    // A fresh today.dat for each pass, so earlier passes' plays do not use up today's three.
    std::filesystem::remove(platform.path("today.dat"));
    EXPECT_EQ(playLocally(), 0);
    EXPECT_EQ(platform.session.caller.keyboardTimeout, used) << stored;
    EXPECT_EQ(settingsFileLines().at(6), std::to_string(used)) << stored;
  }
}

TEST_F(MainLineTest, OutOfPlaysWritesNothingMore) {
  writePlayableSettings();
  const std::string settingsBefore = readFile("sysop.cfg");
  const std::string todayBefore =
      "\"Joe Nobody\"\r\n\"JOHN SMITH\"\r\n\"JOHN SMITH\"\r\n\"JOHN SMITH\"\r\n";
  writeFile("today.dat", todayBefore);
  // The typed "John Smith" counts against the upper-case entries already there.
  EXPECT_EQ(run("LOCAL", "John Smith\r"), 0);
  EXPECT_TRUE(seen("You are out of plays for today! Try again tomorrow!"));
  EXPECT_EQ(readFile("sysop.cfg"), settingsBefore);
  EXPECT_EQ(readFile("today.dat"), todayBefore);
  EXPECT_FALSE(fileExists("players.dat"));
  EXPECT_EQ(readFile("varra!.log").rfind("JOHN SMITH enter the door on 12-25-1995 at ", 0), 0u);
}

TEST_F(MainLineTest, OutOfPlaysAfterTheUpkeepKeepsWhatTheUpkeepWrote) {
  // No plays allowed and yesterday's date: the upkeep runs first, then the play is refused.
  writePlayableSettings({{4, "0"}, {8, "\"12-24-1995\""}});
  EXPECT_EQ(run("LOCAL", "John Smith\r"), 0);
  EXPECT_TRUE(seen("You are out of plays for today! Try again tomorrow!"));
  const std::vector<std::string> lines = settingsFileLines();
  EXPECT_EQ(lines.at(7), "\"" + std::string(kToday) + "\"");
  EXPECT_EQ(lines.at(9), "1235");  // the raised total went out with the upkeep
  EXPECT_EQ(readFile("today.dat"), "\"Joe Nobody\"\r\n");
  EXPECT_FALSE(fileExists("players.dat"));
}

TEST_F(MainLineTest, SettingsFailuresEndInTheErrorReport) {
  struct Case {
    const char* settingsFile;  // nullptr: no file
    int number;
  };
  // A missing sysop.cfg gives error 53, and a file of three lines gives 62; both are reported at
  // the settings-reading step.
  const Case cases[] = {{nullptr, 53}, {"NONE\r\nNONE\r\n10\r\n", 62}};
  for (const Case& c : cases) {
    // Clears the previous case's report so each case checks only its own.
    std::filesystem::remove(platform.path("VESTIB.ERR"));
    std::filesystem::remove(platform.path("sysop.cfg"));
    if (c.settingsFile) writeFile("sysop.cfg", c.settingsFile);
    EXPECT_EQ(run("LOCAL", ""), exitcode::Failure);
    const std::string expected = "Vestibule: ERROR #  " + std::to_string(c.number) +
                                 "  in Line " + std::to_string(gamestep::ReadSettings) +
                                 "  ON 12-25-1995 AT ";
    EXPECT_EQ(readFile("VESTIB.ERR").rfind(expected, 0), 0u) << readFile("VESTIB.ERR");
    EXPECT_FALSE(fileExists("varra!.log"));
  }
}

TEST_F(MainLineTest, NumberTooLargeForItsFieldEndsInTheErrorReport) {
  writePlayableSettings({{7, "40000"}});
  EXPECT_EQ(run("LOCAL", ""), exitcode::Failure);
  EXPECT_EQ(readFile("VESTIB.ERR").rfind("Vestibule: ERROR #  6  in Line 207 ", 0), 0u);
}

TEST_F(MainLineTest, NobodyAtTheLocalKeyboardLeavesWithoutPlaying) {
  writePlayableSettings();
  // With no keys typed the program ends at the name prompt with code 0, before anything is logged
  // or counted.
  EXPECT_EQ(run("LOCAL", ""), 0);
  EXPECT_FALSE(fileExists("varra!.log"));
  EXPECT_FALSE(fileExists("today.dat"));
}

}  // namespace
}  // namespace varra::testing
