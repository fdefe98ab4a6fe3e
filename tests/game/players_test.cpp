/*
 * Tests the players.dat store. encodePlayerRecord and decodePlayerRecord map a record to fixed
 * bytes and back, and findPlayer and savePlayer use that form. findPlayer looks the caller up by
 * name and loads the record's score into game.play.playerScore. savePlayer writes the score back
 * under the session date. Each fixture test seeds players.dat, sets the caller with callerIs,
 * calls findPlayer before savePlayer, and then compares the whole file byte for byte.
 */
#include "game/players.h"

#include <gtest/gtest.h>

#include "game/bookkeeping_fixture.h"

namespace varra::testing {
namespace {

// Builds the expected bytes of one record: a 25-byte name field, 4 score bytes and the date. The
// size checks make a mistyped literal fail here instead of shifting every record after it. Every
// date used has 10 characters, so each record is 39 bytes.
std::string record(const std::string& name25, const std::string& score4, const char* date) {
  EXPECT_EQ(name25.size(), 25u);
  EXPECT_EQ(score4.size(), 4u);
  return name25 + score4 + date;
}

const std::string kDummy =
    record("DUMMY                    ", std::string(4, '\0'), "12-25-1995");
// The length argument keeps the zero bytes, which a plain char pointer conversion would stop at.
const std::string kSmith =
    record("John Smith               ", std::string("\xDC\x05\x00\x00", 4), "12-20-1995");
// The leading blanks stay part of the stored name, and these score bytes decode to -2, as the last
// check of the layout test shows.
const std::string kJones =
    record("  MARY JONES             ", std::string("\xFE\xFF\xFF\xFF", 4), "12-21-1995");

class PlayersTest : public GameFilesTest {
 protected:
  void SetUp() override { game.play.sessionDate = "12-25-1995"; }  // the fake clock's day
  // Sets both the name that findPlayer searches for and the score it should replace, so each
  // lookup starts from a known value.
  void callerIs(const std::string& name, int32_t score = 0) {
    platform.session.caller.userName = name;
    game.play.playerScore = score;
  }
};

// The long-name case shows that a name is cut to its first 25 characters and that the score is
// stored low byte first: 0x01020304 becomes 04 03 02 01. Decoding keeps the name's padding blanks.
TEST(PlayerRecordTest, LayoutIsByteExact) {
  EXPECT_EQ(encodePlayerRecord({"DUMMY", 0, "12-25-1995"}), kDummy);
  EXPECT_EQ(encodePlayerRecord({"John Smith", 1500, "12-20-1995"}), kSmith);
  EXPECT_EQ(encodePlayerRecord({"  MARY JONES", -2, "12-21-1995"}), kJones);
  EXPECT_EQ(encodePlayerRecord({"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 0x01020304, "01-01-1996"}),
            record("ABCDEFGHIJKLMNOPQRSTUVWXY", "\x04\x03\x02\x01", "01-01-1996"));
  EXPECT_EQ(decodePlayerRecord(kSmith), (PlayerRecord{"John Smith               ", 1500, "12-20-1995"}));
  EXPECT_EQ(decodePlayerRecord(kJones).score, -2);
}

// With no players.dat, findPlayer creates it holding only the placeholder and leaves the score at
// 0. savePlayer then appends the caller as the second record, and 560 = 0x0230 is stored as 30 02
// 00 00.
TEST_F(PlayersTest, FirstCallerOfTheMonthGetsThePlaceholderThenTheirRecord) {
  callerIs("JOHN SMITH");
  findPlayer(game);
  EXPECT_EQ(readFile("players.dat"), kDummy);
  EXPECT_EQ(game.play.playerScore, 0);
  game.play.playerScore = 560;
  savePlayer(game);
  EXPECT_EQ(readFile("players.dat"),
            kDummy + record("JOHN SMITH               ", std::string("\x30\x02\x00\x00", 4),
                            "12-25-1995"));
}

// The name is found in the middle of the file and its record is rewritten in place, so the record
// after it stays. The score becomes 1500 + 300 = 1800 = 0x0708.
TEST_F(PlayersTest, FindsAnExistingCallerAndUpdatesTheirRecord) {
  writeFile("players.dat", kDummy + kSmith + kJones);
  callerIs("MARY JONES");
  findPlayer(game);
  EXPECT_EQ(game.play.playerScore, -2);

  callerIs("JOHN SMITH");  // stored as "John Smith": upper-cased before comparing
  findPlayer(game);
  EXPECT_EQ(game.play.playerScore, 1500);
  game.play.playerScore += 300;
  savePlayer(game);
  EXPECT_EQ(readFile("players.dat"),
            kDummy +
                record("JOHN SMITH               ", std::string("\x08\x07\x00\x00", 4),
                       "12-25-1995") +
                kJones);
}

// The ten trailing bytes are less than one record, so the new record starts where they began and
// the file ends on a whole record.
TEST_F(PlayersTest, ANewCallerIsAppendedOverATrailingPartialRecord) {
  writeFile("players.dat", kDummy + kSmith + "half a rec");
  callerIs("NEW CALLER");
  findPlayer(game);
  EXPECT_EQ(game.play.playerScore, 0);
  game.play.playerScore = 300;
  savePlayer(game);
  EXPECT_EQ(readFile("players.dat"),
            kDummy + kSmith +
                record("NEW CALLER               ", std::string("\x2C\x01\x00\x00", 4),
                       "12-25-1995"));
}

// Of two records with the same name, the earlier one is loaded and rewritten as 1501 = 0x05DD, and
// the later copy is left untouched.
TEST_F(PlayersTest, SameNameTwiceUsesTheLowerRecord) {
  writeFile("players.dat", kDummy + kSmith + kSmith);
  callerIs("JOHN SMITH");
  findPlayer(game);
  EXPECT_EQ(game.play.playerScore, 1500);
  game.play.playerScore += 1;
  savePlayer(game);
  EXPECT_EQ(readFile("players.dat"),
            kDummy + record("JOHN SMITH               ", std::string("\xDD\x05\x00\x00", 4), "12-25-1995") +
                kSmith);
}

// The placeholder's name matches like any other name, so the score goes into the first record and
// nothing is appended.
TEST_F(PlayersTest, ACallerNamedDummyPlaysOnThePlaceholder) {
  writeFile("players.dat", kDummy + kSmith);
  callerIs("DUMMY");
  findPlayer(game);
  game.play.playerScore = 1;
  savePlayer(game);
  EXPECT_EQ(readFile("players.dat").substr(0, 39),
            record("DUMMY                    ", std::string("\x01\x00\x00\x00", 4), "12-25-1995"));
}

// On the second play the long name still finds the record that holds its first 25 characters and
// reads 100 from it. The file ends with one record of 200 = 0xC8, not two records.
TEST_F(PlayersTest, ANameLongerThan25IsStoredCutAndFoundAgainByItsStoredForm) {
  const std::string longName = "BARTHOLOMEW MONTGOMERY-SMITHERS";
  writeFile("players.dat", kDummy);
  for (int play = 0; play < 2; ++play) {
    callerIs(longName);
    findPlayer(game);
    EXPECT_EQ(game.play.playerScore, 100 * play);
    game.play.playerScore += 100;
    savePlayer(game);
  }
  const std::string stored = record(longName.substr(0, 25), std::string("\xc8\x00\x00\x00", 4),
                                    "12-25-1995");
  EXPECT_EQ(readFile("players.dat"), kDummy + stored);
}

}  // namespace
}  // namespace varra::testing
