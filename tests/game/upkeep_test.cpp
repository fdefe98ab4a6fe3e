/*
 * Tests the daily and monthly upkeep that runDailyUpkeep does, and the count of each caller's
 * plays kept in today.dat. UpkeepTest sets the clock and the play's session date together, then
 * lays down today.dat, players.dat, the top-ten bulletin and sysop.cfg. Each test checks which
 * files were cut back, deleted or rewritten, and what the settings hold afterwards. A new day cuts
 * today.dat back to its first line and writes the date into sysop.cfg. A new month also deletes
 * players.dat and the bulletin and takes the bulletin's first entry as the month's top. Other
 * cases cover countPlaysToday and takePlayToday, an upkeep broken off between its steps, and the
 * sysop.cfg lock during the new-month notice.
 */
#include "game/upkeep.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/bookkeeping_fixture.h"
#include "game/settings.h"
#include "platform/errors.h"
#include "support/file_locks.h"

namespace varra::testing {
namespace {

// A title line, then ten " score ,name" entries ending in CR LF. A month reset takes the first
// entry, 1500 for Player One, as the month high.
const char kTopTenData[] =
    "Varra!.BLT\r\n 1500 ,Player One\r\n 800 ,John Smith\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n"
    " 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n";

class UpkeepTest : public GameFilesTest {
 protected:
  // The clock and the session date are set to the same day, so the run sees a single today.
  void startRunOn(const LocalTime& day) {
    platform.clock.set(day);
    game.play.sessionDate = dateText(day);
  }
  // Index 7 is the maintenance date, 8 the month, 15 the month high name and 16 its score, as in
  // the fixture's order.
  std::vector<std::string> settingsFileLines() {
    return platform.files.readLines("sysop.cfg");
  }
};

TEST(UpkeepMonthTest, NewMonthRule) {
  struct Case {
    float storedMonth;
    const char* today;
    bool newMonth;
  };
  // Going by these cases, it is a new month when today's month is above the stored one, or when
  // today is January and the stored month is not. May 1995 followed by March 1996 is not a new
  // month, although the year has changed.
  const Case cases[] = {
      {12, "01-01-1996", true},   // December to January
      {12, "02-03-1996", false},  // 2 is not above 12 and not January
      {12, "12-31-1995", false},  {5, "03-01-1996", false}, {5, "06-01-1995", true},
      {11, "12-01-1995", true},   {1, "01-15-1996", false}, {0, "01-02-1996", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isNewMonth(c.storedMonth, c.today), c.newMonth) << c.storedMonth << " " << c.today;
}

TEST_F(UpkeepTest, DayAndMonthTests) {
  struct Case {
    const char* maintenanceDate;
    float maintenanceMonth;
    LocalTime today;
    bool newDay, newMonth;
  };
  // A new day is any maintenance date that differs from today. A new month follows isNewMonth, so
  // crossing into 1996 in February or March is only a new day.
  const Case cases[] = {
      {"12-25-1995", 12, {1995, 12, 25}, false, false},
      {"12-24-1995", 12, {1995, 12, 25}, true, false},
      {"12-31-1995", 12, {1996, 1, 1}, true, true},
      {"12-31-1995", 12, {1996, 2, 3}, true, false},
      {"05-31-1995", 5, {1996, 3, 1}, true, false},
      {"05-31-1995", 5, {1995, 6, 1}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dateText(c.today));
    // A new day keeps only the first line, the placeholder.
    const std::string todayBefore = "\"Joe Nobody\"\r\n\"SYSOP\"\r\n";
    const std::string playersBefore(39, 'p');
    writeFile("today.dat", todayBefore);
    writeFile("players.dat", playersBefore);
    writeFile("Varra!.BUL", kTopTenData);
    // sysop.cfg is removed so that its existence afterwards shows the upkeep wrote it on a new
    // day, and that it did not on the same day.
    std::filesystem::remove(platform.path("sysop.cfg"));
    game.settings = GameSettings{};
    game.settings.maintenanceDate = c.maintenanceDate;
    game.settings.maintenanceMonth = c.maintenanceMonth;
    game.settings.monthHighName = "Old Top";
    startRunOn(c.today);

    runDailyUpkeep(game);

    const std::string today = dateText(c.today);
    EXPECT_EQ(readFile("today.dat"), c.newDay ? "\"Joe Nobody\"\r\n" : todayBefore);
    EXPECT_EQ(game.settings.maintenanceDate, c.newDay ? today : c.maintenanceDate);
    EXPECT_EQ(fileExists("sysop.cfg"), c.newDay);
    if (c.newDay) {
      EXPECT_EQ(settingsFileLines().at(7), "\"" + today + "\"");
    }
    EXPECT_EQ(fileExists("players.dat"), !c.newMonth);
    EXPECT_EQ(fileExists("Varra!.BUL"), !c.newMonth);
    EXPECT_EQ(game.settings.maintenanceMonth,
              c.newMonth ? static_cast<float>(c.today.month) : c.maintenanceMonth);
    // On a new month the high name comes from the bulletin's first entry, and the stored one stays
    // otherwise.
    EXPECT_EQ(game.settings.monthHighName, c.newMonth ? "Player One" : "Old Top");
  }
}

TEST_F(UpkeepTest, MonthResetTakesLastMonthsTopAndRewritesTheSettings) {
  writeFile("varra!.bul", kTopTenData);
  // Only whether players.dat still exists is checked, not its contents.
  writeFile("players.dat", std::string(78, 'p'));
  // With the default settings, January 2 counts as both a new day and a new month, as the deleted
  // files below show.
  startRunOn({1996, 1, 2});
  runDailyUpkeep(game);
  EXPECT_EQ(game.settings.monthHighScore, Fixed4::whole(1500));
  EXPECT_EQ(game.settings.monthHighName, "Player One");
  EXPECT_EQ(game.settings.maintenanceDate, "01-02-1996");
  EXPECT_EQ(game.settings.maintenanceMonth, 1);
  const std::vector<std::string> lines = settingsFileLines();
  EXPECT_EQ(lines.at(7), "\"01-02-1996\"");
  EXPECT_EQ(lines.at(8), "1");
  EXPECT_EQ(lines.at(15), "\"Player One\"");
  EXPECT_EQ(lines.at(16), "1500");
  EXPECT_FALSE(fileExists("players.dat"));
  EXPECT_FALSE(fileExists("varra!.bul"));
  // The notice appears on screen row 1.
  EXPECT_NE(platform.screen.rowText(1).find("NEW MONTH! -- Resetting door -- please wait...."),
            std::string::npos);
}

TEST_F(UpkeepTest, MonthResetWithoutTopTenFileTakesNobody) {
  game.settings.monthHighName = "Old Top";
  game.settings.monthHighScore = Fixed4::whole(99);
  startRunOn({1996, 1, 2});
  runDailyUpkeep(game);
  EXPECT_EQ(game.settings.monthHighScore, Fixed4{});
  EXPECT_EQ(game.settings.monthHighName, "Nobody");
  EXPECT_EQ(settingsFileLines().at(15), "\"Nobody\"");
}

TEST_F(UpkeepTest, TodayFileIsCreatedWithItsPlaceholderOnlyWhenMissing) {
  // With no today.dat, it is created holding only the placeholder in capitals.
  createTodayFile(game);
  EXPECT_EQ(readFile("today.dat"), "\"JOE NOBODY\"\r\n");
  writeFile("today.dat", "\"Joe Nobody\"\r\n\"SYSOP\"\r\n");
  createTodayFile(game);
  EXPECT_EQ(readFile("today.dat"), "\"Joe Nobody\"\r\n\"SYSOP\"\r\n");
  writeFile("today.dat", "");  // as the default game directory ships it: taken as missing
  createTodayFile(game);
  EXPECT_EQ(readFile("today.dat"), "\"JOE NOBODY\"\r\n");
}

TEST_F(UpkeepTest, CountsTheCallersPlays) {
  struct Case {
    const char* todayFile;
    float playsPerDay;
    float playNumber;
    PlayCount result;
  };
  const std::string placeholder = "\"Joe Nobody\"\r\n";
  // playNumber is the count of earlier lines naming the caller, plus this play. For example,
  // SYSOP, OTHER, SYSOP gives 2 + 1 = 3, which is allowed at 3 a day, and three SYSOP lines give
  // 4, which is refused. With playsPerDay 0, the first play (1) is already too many.
  const Case cases[] = {
      {"", 3, 0, PlayCount::Allowed},  // no lines: this play counts as none
      {"\"JOE NOBODY\"\r\n", 3, 1, PlayCount::Allowed},
      {"\"Joe Nobody\"\r\n\"SYSOP\"\r\n\"OTHER\"\r\n\"SYSOP\"\r\n", 3, 3, PlayCount::Allowed},
      {"\"Joe Nobody\"\r\n\"SYSOP\"\r\n\"SYSOP\"\r\n\"SYSOP\"\r\n", 3, 4, PlayCount::OutOfPlays},
      {"\"Joe Nobody\"\r\n\"SYSOP\"\r\n\"SYSOP\"\r\n\"SYSOP\"\r\n\"SYSOP\"\r\n\"SYSOP\"\r\n", 3, 4,
       PlayCount::OutOfPlays},  // stops at the first play too many
      {"\"Joe Nobody\"\r\n\"sysop\"\r\n", 3, 1, PlayCount::Allowed},
      {"\"Joe Nobody\"\r\n", 0, 1, PlayCount::OutOfPlays},
  };
  // Names are matched exactly, so a line reading "sysop" belongs to another caller and does not
  // count for SYSOP.
  platform.session.caller.userName = "SYSOP";
  for (const Case& c : cases) {
    writeFile("today.dat", c.todayFile);
    game.settings.playsPerDay = c.playsPerDay;
    EXPECT_EQ(countPlaysToday(game), c.result) << c.todayFile;
    EXPECT_EQ(game.play.playNumber, c.playNumber) << c.todayFile;
  }
}

TEST_F(UpkeepTest, AnAllowedPlayIsRecordedARefusedOneIsNot) {
  platform.session.caller.userName = "JOHN SMITH";
  game.settings.playsPerDay = 2;
  writeFile("today.dat", "\"JOE NOBODY\"\r\n");
  EXPECT_EQ(takePlayToday(game), PlayCount::Allowed);
  EXPECT_EQ(takePlayToday(game), PlayCount::Allowed);
  EXPECT_EQ(game.play.playNumber, 2);
  EXPECT_EQ(takePlayToday(game), PlayCount::OutOfPlays);
  // Only the two allowed plays were appended; the refused third left the file as it was.
  EXPECT_EQ(readFile("today.dat"), "\"JOE NOBODY\"\r\n\"JOHN SMITH\"\r\n\"JOHN SMITH\"\r\n");
}

TEST_F(UpkeepTest, APlayAfterALastLineWithoutItsEndStillCounts) {
  platform.session.caller.userName = "JOHN SMITH";
  game.settings.playsPerDay = 3;
  writeFile("today.dat", "\"JOE NOBODY\"\r\n\"JOHN SMITH\"");  // edited by hand
  EXPECT_EQ(takePlayToday(game), PlayCount::Allowed);
  EXPECT_EQ(game.play.playNumber, 2);
  // The line without its ending gets its CR LF before the new line is appended, and it counts as
  // an earlier play (1 + 1 = 2).
  EXPECT_EQ(readFile("today.dat"), "\"JOE NOBODY\"\r\n\"JOHN SMITH\"\r\n\"JOHN SMITH\"\r\n");
  EXPECT_EQ(takePlayToday(game), PlayCount::Allowed);
  EXPECT_EQ(game.play.playNumber, 3);
}

// A run that ends between two steps of the upkeep (here: a file operation
// that fails, for a name that is a directory) leaves the old date, and the
// next run does the whole upkeep with the same result as one run would.
TEST_F(UpkeepTest, AnUpkeepEndedBetweenItsStepsIsDoneAgainByTheNextRun) {
  struct Case {
    // A directory under a file's name makes the upkeep's operation on that file fail, and
    // runDailyUpkeep throws.
    const char* obstacle;  // a directory in this file's place
    LocalTime today;
    bool newMonth;
  };
  const Case cases[] = {
      {"today.dat", {1995, 12, 26}, false},
      {"today.dat", {1996, 1, 2}, true},
      {"players.dat", {1996, 1, 2}, true},
      {"Varra!.BUL", {1996, 1, 2}, true},
  };
  const std::string todayBefore = "\"Joe Nobody\"\r\n\"SYSOP\"\r\n\"SYSOP\"\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.obstacle) + " " + dateText(c.today));
    writeFile("today.dat", todayBefore);
    writeFile("players.dat", std::string(78, 'p'));
    writeFile("Varra!.BUL", kTopTenData);
    game.settings = GameSettings{};
    game.settings.maintenanceDate = "12-25-1995";
    game.settings.maintenanceMonth = 12;
    game.settings.monthHighName = "Old Top";
    game.settingsOnDisk.clear();
    writeSettings(game);
    const std::string settingsBefore = readFile("sysop.cfg");
    const std::string obstacle = platform.path(c.obstacle).string();
    std::filesystem::remove(obstacle);
    std::filesystem::create_directories(obstacle + "/in the way");
    startRunOn(c.today);

    // A fresh Game reads sysop.cfg as a separate run would. The session date is copied because
    // startRunOn set it only on game.
    Game first{platform.session};
    readSettings(first);
    first.play.sessionDate = game.play.sessionDate;
    EXPECT_THROW(runDailyUpkeep(first), PlatformError);
    // The old maintenance date stays on disk, so the next run still sees the upkeep as not done.
    EXPECT_EQ(readFile("sysop.cfg"), settingsBefore) << "the upkeep is not recorded as done";

    std::filesystem::remove_all(obstacle);
    // remove_all deleted the obstacle, so today.dat and the bulletin are written again with their
    // contents. players.dat only has to end up missing.
    if (std::string(c.obstacle) == "today.dat") writeFile("today.dat", todayBefore);
    if (std::string(c.obstacle) == "Varra!.BUL") writeFile("Varra!.BUL", kTopTenData);
    Game next{platform.session};
    readSettings(next);
    next.play.sessionDate = game.play.sessionDate;
    runDailyUpkeep(next);

    const std::string today = dateText(c.today);
    EXPECT_EQ(readFile("today.dat"), "\"Joe Nobody\"\r\n");
    EXPECT_EQ(fileExists("players.dat"), !c.newMonth);
    EXPECT_EQ(fileExists("Varra!.BUL"), !c.newMonth);
    Game after{platform.session};
    readSettings(after);
    EXPECT_EQ(after.settings.maintenanceDate, today);
    // A day-only case keeps month 12.
    EXPECT_EQ(after.settings.maintenanceMonth, c.newMonth ? c.today.month : 12);
    EXPECT_EQ(after.settings.monthHighName, c.newMonth ? "Player One" : "Old Top");
  }
}

// The notice of a new month is drawn with sysop.cfg's lock given back: a
// send to a caller who stopped reading must not hold up the other nodes.
TEST_F(UpkeepTest, TheNewMonthNoticeIsShownWithoutTheSettingsLock) {
  game.settings.maintenanceDate = "12-25-1995";
  game.settings.maintenanceMonth = 12;
  writeSettings(game);
  writeFile("Varra!.BUL", kTopTenData);
  startRunOn({1996, 1, 2});
  std::optional<bool> freeDuringNotice;
  std::string shown;
  // The observer sees every text sent. The first time the gathered text contains "NEW MONTH!", it
  // checks once whether the lock file is free.
  platform.screen.setTextObserver([&](std::string_view text) {
    shown += text;
    if (!freeDuringNotice && shown.find("NEW MONTH!") != std::string::npos)
      freeDuringNotice = lockIsFree(platform.path("sysop.cfg.lck"));
  });
  runDailyUpkeep(game);
  // Having a value proves the notice was shown at all.
  ASSERT_TRUE(freeDuringNotice.has_value());
  EXPECT_TRUE(*freeDuringNotice);
  EXPECT_EQ(game.settings.maintenanceMonth, 1);
  EXPECT_EQ(game.settings.monthHighName, "Player One");
  EXPECT_FALSE(fileExists("Varra!.BUL"));
}

}  // namespace
}  // namespace varra::testing
