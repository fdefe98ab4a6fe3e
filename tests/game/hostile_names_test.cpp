// Callers' names with double quotes in them (free text on many BBSes) are
// stored so that they never change another item of today.dat, sysop.cfg or
// the top-ten data file; control bytes in them never reach the files that the
// BBS shows other callers, and a long name is cut to its field.
#include <gtest/gtest.h>

#include <regex>

#include "bulletins/top_ten.h"
#include "game/bookkeeping_fixture.h"
#include "game/game_files.h"
#include "game/players.h"
#include "platform/text_rules.h"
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

// Control bytes of a text file's lines, but for the CR LF that ends each,
// and the colour bulletin's own colour codes and cursor moves.
std::string controlBytesIn(const std::string& text) {
  const std::string lines = std::regex_replace(text, std::regex("\r\n"), "");
  const std::string words = std::regex_replace(lines, std::regex("\x1b\\[[0-9;]*[mC]"), "");
  std::string found;
  for (const char c : words) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) found += c;
  }
  return found;
}

TEST_F(HostileNamesTest, ControlBytesInANameReachNoFile) {
  const std::string names[] = {
      "JOE\x1b[2JBLOW",         "\x1b]0;NODE 1 IS DOWN\x07ANN", "BELL\x07" "BELL",
      "BARE\rCR",               "LINE\n\"2000\",\"FORGED\"", "DEL\x7f" "ETE",
      "TAB\tNUL" + std::string(1, '\0') + "Z",
  };
  writeFile(kTodayFile, "\"Joe Nobody\"\r\n");
  platform.session.door.gameTitle = kGameTitle;
  game.settings.allTimeHighScore = Fixed4::whole(0);
  writeSettings(game);
  int32_t score = 0;
  for (const std::string& name : names) {
    platform.session.caller.userName = name;
    game.play.playerScore = score += 100;  // each a new high
    ASSERT_EQ(playsAllowed(name, 1), 1);
    writeLogEntry(game);
    findPlayer(game);
    savePlayer(game);
    checkAllTimeHigh(game);
    addTopTenScore(platform.session, score);
  }
  for (const std::string file : {kTodayFile, kLogFile, kSettingsFile, "Varra!.BUL", "Varra!.BLT",
                                 "Varra!G.BLT"}) {
    EXPECT_EQ(controlBytesIn(readFile(file)), "") << file;
  }
  const std::string players = readFile(kPlayersFile);
  for (size_t at = 0; at < players.size(); at += kPlayerRecordLength) {
    EXPECT_EQ(controlBytesIn(decodePlayerRecord(players.substr(at, kPlayerRecordLength)).name), "");
  }
  EXPECT_NE(readFile(kTodayFile).find("\"JOE?[2JBLOW\""), std::string::npos);
  EXPECT_EQ(settingsOnDisk().allTimeHighName, "TAB?NUL?Z");
}

// A name longer than any BBS gives is cut to the field of each file; the cut
// name still counts its own plays.
TEST_F(HostileNamesTest, ALongNameIsCutToItsField) {
  const std::string name(10000, 'N');
  writeFile("today.dat", "\"Joe Nobody\"\r\n");
  EXPECT_EQ(playsAllowed(name, 2), 2);
  const std::string line = "\"" + std::string(kNameFieldLength, 'N') + "\"\r\n";
  EXPECT_EQ(readFile(kTodayFile), "\"Joe Nobody\"\r\n" + line + line);
  platform.session.door.gameTitle = kGameTitle;
  addTopTenScore(platform.session, 100);
  EXPECT_NE(readFile("Varra!.BUL").find("100 ,N" + std::string(kNameFieldLength - 1, 'n') + "\r\n"),
            std::string::npos);
  findPlayer(game);
  savePlayer(game);
  EXPECT_EQ(decodePlayerRecord(readFile(kPlayersFile).substr(kPlayerRecordLength)).name,
            std::string(25, 'N'));
}

}  // namespace
}  // namespace varra::testing
