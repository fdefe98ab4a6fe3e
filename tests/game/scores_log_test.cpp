/*
 * Tests the bookkeeping in scores_log. writeLogEntry appends one dated line per run to VARRA!.LOG.
 * checkAllTimeHigh compares the play's score with the settings and writes sysop.cfg only on a new
 * high. copyBulletins copies the two bulletin files to the paths in the settings and reports a
 * failed copy on row 20 of the local screen without stopping the game. offerTopTen asks a remote
 * caller whether to view the colour bulletin. The fixture tests run in GameFilesTest's game
 * directory with its fake clock, which starts at 14:03:22 on 12-25-1995.
 */
#include "game/scores_log.h"

#include <gtest/gtest.h>

#include "game/bookkeeping_fixture.h"
#include "game/settings.h"
#include "platform/text_rules.h"

namespace varra::testing {
namespace {

class ScoresLogTest : public GameFilesTest {
 protected:
  // Searches the whole row, so a test does not depend on the column where the text starts.
  bool screenShows(int row, const std::string& text) const {
    return platform.screen.rowText(row).find(text) != std::string::npos;
  }
};

// The date is month-day-year, and the time uses zero-padded 24-hour fields.
TEST(LogEntryTest, LineForm) {
  EXPECT_EQ(logEntryLine("JOHN SMITH", {1995, 12, 25, 14, 3, 22}),
            "JOHN SMITH enter the door on 12-25-1995 at 14:03:22");
}

// Each call appends a line after the earlier ones and reads the clock anew, so 65 seconds on from
// 14:03:22 gives 14:04:27.
TEST_F(ScoresLogTest, EveryRunAppendsOneLogLine) {
  writeFile("VARRA!.LOG", "OLD CALLER enter the door on 12-24-1995 at 23:59:59\r\n");
  platform.session.caller.userName = "JOHN SMITH";
  writeLogEntry(game);
  platform.clock.advanceSeconds(65);
  writeLogEntry(game);
  EXPECT_EQ(readFile("VARRA!.LOG"),
            "OLD CALLER enter the door on 12-24-1995 at 23:59:59\r\n"
            "JOHN SMITH enter the door on 12-25-1995 at 14:03:22\r\n"
            "JOHN SMITH enter the door on 12-25-1995 at 14:04:27\r\n");
}

TEST_F(ScoresLogTest, AllTimeHighNeedsOnePointMore) {
  platform.session.caller.userName = "JOHN SMITH";
  GameSettings& s = game.settings;
  s.allTimeHighName = "MARY JONES";
  s.allTimeHighScore = Fixed4::whole(4500);
  s.allTimeHighDate = "11-30-1995";

  game.play.playerScore = 4500;
  checkAllTimeHigh(game);
  EXPECT_EQ(s.allTimeHighName, "MARY JONES");
  EXPECT_FALSE(fileExists("sysop.cfg"));
  EXPECT_TRUE(screenShows(1, "-- Checking ALLTIME HIGH SCORE --"));
  EXPECT_FALSE(screenShows(3, "ALLTIME HIGH SCORE!!"));

  game.play.playerScore = 4501;
  checkAllTimeHigh(game);
  EXPECT_EQ(s.allTimeHighName, "JOHN SMITH");
  EXPECT_EQ(s.allTimeHighScore, Fixed4::whole(4501));
  EXPECT_EQ(s.allTimeHighDate, "12-25-1995");
  const std::vector<std::string> lines = platform.files.readLines("sysop.cfg");
  EXPECT_EQ(lines.at(12), "\"JOHN SMITH\"");
  EXPECT_EQ(lines.at(13), "4501");
  EXPECT_EQ(lines.at(14), "\"12-25-1995\"");
  EXPECT_TRUE(screenShows(3, "-- You have the ALLTIME HIGH SCORE!! --"));
}

// bulletinCopiesOff ignores case and blanks at both ends. NONE as the colour path stops both
// copies, even though the plain path names a real target. In the last loop a longer name, an empty
// path and a blank inside the word are not treated as NONE.
TEST_F(ScoresLogTest, NoneInLineOneSwitchesBothCopiesOff) {
  for (const char* none : {"NONE", "none", " none ", "  NoNe"}) {
    EXPECT_TRUE(bulletinCopiesOff(none)) << none;
    writeFile("varra!g.blt", "colour");
    writeFile("varra!.blt", "plain");
    game.settings.colourBulletinPath = none;
    game.settings.asciiBulletinPath = "plain.out";
    copyBulletins(game);
    EXPECT_FALSE(fileExists("plain.out")) << none;
  }
  for (const char* path : {"NONE.BLT", "", "NO NE"}) EXPECT_FALSE(bulletinCopiesOff(path)) << path;
}

// The shorter new bulletin fully replaces the longer old target, with no tail left behind. The
// plain path NONE is taken as an ordinary file name.
TEST_F(ScoresLogTest, CopiesBothBulletinsOverTheTargets) {
  std::filesystem::create_directories(platform.path("gen"));
  writeFile("Varra!G.BLT", "\x1b[1;37;40mcolour");
  writeFile("Varra!.BLT", "plain");
  writeFile("gen/TOPG.BLT", "an older and longer colour bulletin");
  game.settings.colourBulletinPath = "gen/TOPG.BLT";
  game.settings.asciiBulletinPath = "NONE";  // only line 1 is tested for NONE
  copyBulletins(game);
  EXPECT_EQ(readFile("gen/TOPG.BLT"), "\x1b[1;37;40mcolour");
  EXPECT_EQ(readFile("NONE"), "plain");
  EXPECT_TRUE(screenShows(5, "-- Writing Bulletins --"));
}

// The plain bulletin is missing, so only its copy fails. The colour copy still happens, and the
// notice appears on the local row 20 but is never sent down the caller's line.
TEST_F(ScoresLogTest, AFailedCopyIsANoticeOnTheLocalScreenAndTheGameGoesOn) {
  platform.connectRemoteCaller();
  writeFile("varra!g.blt", "colour");
  game.settings.colourBulletinPath = "colour.out";
  game.settings.asciiBulletinPath = "plain.out";
  EXPECT_NO_THROW(copyBulletins(game));
  EXPECT_EQ(readFile("colour.out"), "colour");
  EXPECT_FALSE(fileExists("plain.out"));
  EXPECT_TRUE(screenShows(20, "varra!.blt")) << platform.screen.rowText(20);
  EXPECT_EQ(platform.line().sent.find("varra!.blt"), std::string::npos);
}

// Blanks around the paths of sysop.cfg are no part of them.
TEST_F(ScoresLogTest, PathsAreTakenWithoutBlanksAtTheirEnds) {
  // The directory scan proves that no file or directory was created with blanks in its name, and
  // the empty row 20 shows that no notice was raised.
  std::filesystem::create_directories(platform.path("gen"));
  writeFile("Varra!G.BLT", "colour");
  writeFile("Varra!.BLT", "plain");
  game.settings.colourBulletinPath = "  gen/TOPG.BLT ";
  game.settings.asciiBulletinPath = " plain.out  ";
  copyBulletins(game);
  EXPECT_EQ(readFile("gen/TOPG.BLT"), "colour");
  EXPECT_EQ(readFile("plain.out"), "plain");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(platform.dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name, trimmedBlanks(name));
  }
  EXPECT_EQ(platform.screen.rowText(20), "");
}

// Each notice takes row 20 alone: a long one is cut at the row's end, and a
// shorter one after it leaves nothing of it there or below.
TEST_F(ScoresLogTest, ALaterNoticeLeavesNothingOfAnEarlierOne) {
  // The 90 x's make the colour notice longer than a row. After the first call the row holds only
  // the plain notice, with no x left over from the colour one. The empty row 21 shows that the
  // long notice did not wrap onto it.
  const std::string longPath = "missing/" + std::string(90, 'x') + "/TOPG.BLT";
  game.settings.colourBulletinPath = longPath;
  game.settings.asciiBulletinPath = "plain.out";
  copyBulletins(game);  // neither bulletin exists: both copies fail
  const std::string row = platform.screen.rowText(20);
  EXPECT_EQ(row.rfind("Cannot copy varra!.blt to plain.out: ", 0), 0u) << row;
  EXPECT_EQ(row.find("varra!g.blt"), std::string::npos) << row;
  EXPECT_EQ(row.find("xx"), std::string::npos) << row;
  EXPECT_EQ(platform.screen.rowText(21), "");

  writeFile("varra!.blt", "plain");
  // Now the colour notice is shown alone and is cut to exactly kScreenCols characters.
  copyBulletins(game);  // only the colour copy fails: its notice fills the row
  EXPECT_EQ(platform.screen.rowText(20).size(), static_cast<size_t>(kScreenCols));
  EXPECT_EQ(platform.screen.rowText(21), "");
}

// Each case gets a fresh remote platform with its keys typed in advance. A y in either case shows
// the bulletin, and n does not. With no keys at all, the elapsed time must land between 180 and
// 240 seconds, which shows the question's own limit ended the wait before the 240-second keyboard
// timeout.
TEST_F(ScoresLogTest, TopTenOfferShowsTheColourBulletinOnlyForY) {
  struct Case {
    const char* keys;
    bool shown;
  };
  const Case cases[] = {{"y\r", true}, {"Y\r", true}, {"n", false}, {"", false}};
  for (const Case& c : cases) {
    TestPlatform remote;
    remote.connectRemoteCaller();
    CallerSession& caller = remote.session.caller;
    caller.keyboardTimeout = 240;
    caller.minutesLeft = caller.minutesLeftAtStart = 60;
    // 14 * 60 + 3 = 843 minutes, the minute of the fake clock's start.
    remote.session.door.doorStartMinute = caller.logonMinute = 14 * 60 + 3;
    std::ofstream(remote.path("VARRA!G.BLT"), std::ios::binary) << "THE TOP TEN LIST";
    remote.line().type(c.keys);
    Game remoteGame(remote.session);
    const int32_t start = remote.session.secondsNow();
    EXPECT_EQ(exitCodeOf([&] { offerTopTen(remoteGame); }), 0) << c.keys;
    if (*c.keys == '\0') {
      const int32_t waited = remote.session.secondsNow() - start;
      EXPECT_GT(waited, 180);  // the question's own limit, before the keyboard timeout
      EXPECT_LT(waited, 240);
    }
    const std::string& sent = remote.line().sent;
    EXPECT_NE(sent.find("Would you like to view the "), std::string::npos);
    EXPECT_EQ(sent.find("THE TOP TEN LIST") != std::string::npos, c.shown) << c.keys;
  }
}

}  // namespace
}  // namespace varra::testing
