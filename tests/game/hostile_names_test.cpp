// Callers' names with double quotes in them (free text on many BBSes) are
// stored so that they never change another item of today.dat, sysop.cfg or
// the top-ten data file.
#include <gtest/gtest.h>

#include "bltsubs/top_ten.h"
#include "game/bookkeeping_fixture.h"
#include "game/scores_log.h"
#include "game/settings.h"
#include "game/upkeep.h"

namespace varra::testing {
namespace {

class HostileNamesTest : public GameFilesTest {
 protected:
  // Plays taken by one caller until the door refuses one; the count of the
  // plays allowed.
  int playsAllowed(const std::string& name, int limit) {
    platform.session.caller.userName = name;
    game.settings.playsPerDay = static_cast<float>(limit);
    int allowed = 0;
    while (allowed <= limit && takePlayToday(game) == PlayCount::Allowed) ++allowed;
    return allowed;
  }
  // sysop.cfg as another run reads it.
  GameSettings settingsOnDisk() {
    Game reader{platform.session};
    readSettings(reader);
    return reader.settings;
  }
};

TEST_F(HostileNamesTest, AQuotedNickIsCountedAgainstItsOwnPlays) {
  writeFile("today.dat", "\"Joe Nobody\"\r\n");
  EXPECT_EQ(playsAllowed("JOE \"SLICK\" BLOW", 3), 3);
  EXPECT_EQ(readFile("today.dat"),
            "\"Joe Nobody\"\r\n\"JOE 'SLICK' BLOW\"\r\n\"JOE 'SLICK' BLOW\"\r\n"
            "\"JOE 'SLICK' BLOW\"\r\n");
}

TEST_F(HostileNamesTest, ANameOfSeveralItemsUsesNobodyElsesPlays) {
  writeFile("today.dat", "\"Joe Nobody\"\r\n");
  EXPECT_EQ(playsAllowed("A\", \"BOB\", \"BOB\", \"BOB", 3), 3);
  EXPECT_EQ(playsAllowed("BOB", 3), 3);
}

TEST_F(HostileNamesTest, ANameCannotForgeTheAllTimeHigh) {
  const std::string name = "ME\",2000000000,\"01-01-1999";
  platform.session.caller.userName = name;
  game.settings.allTimeHighName = "MARY JONES";
  game.settings.allTimeHighScore = Fixed4::whole(4500);
  game.settings.allTimeHighDate = "11-30-1995";
  writeSettings(game);
  game.play.playerScore = 4501;
  checkAllTimeHigh(game);

  const GameSettings stored = settingsOnDisk();
  EXPECT_EQ(stored.allTimeHighName, "ME',2000000000,'01-01-1999");
  EXPECT_EQ(stored.allTimeHighScore, Fixed4::whole(4501));
  EXPECT_EQ(stored.allTimeHighDate, "12-25-1995");
  EXPECT_EQ(stored.monthHighName, game.settings.monthHighName);
}

TEST_F(HostileNamesTest, LastMonthsTopKeepsItsWholeNameThroughTheTopTen) {
  platform.session.door.gameTitle = "Varra!";
  platform.session.caller.userName = "\"SLICK\" JOE";
  addTopTenScore(platform.session, 1200);
  EXPECT_EQ(readFile("Varra!.BUL").find('"'), std::string::npos);

  platform.clock.set({1996, 1, 2});
  runDailyUpkeep(game);
  const GameSettings stored = settingsOnDisk();
  EXPECT_EQ(stored.monthHighName, "'Slick' Joe");
  EXPECT_EQ(stored.monthHighScore, Fixed4::whole(1200));
  EXPECT_EQ(stored.allTimeHighScore, game.settings.allTimeHighScore);
}

}  // namespace
}  // namespace varra::testing
