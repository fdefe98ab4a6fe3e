/*
 * Tests the letter-guessing word game: its word list, drawing a word, scoring, and whole plays on
 * an in-memory line. Word list records are 16 bytes; openWordList counts whole records, and
 * drawWord returns only a word that wordOfRecord accepts. Play sets up a DoorSession whose hang
 * screen files each hold a distinct marker. A test types a key script, runs playWords, then counts
 * markers and escape sequences in the bytes sent. The last cases check the data files shipped in
 * the source tree.
 */
#include "game/word_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "door/door_test_support.h"
#include "game/game_files.h"
#include "game/settings.h"
#include "support/text.h"

namespace varra::testing {
namespace {

using std::string;

// Pads a word with blanks to 16 bytes; the word must be at most 16 characters long.
string record(const string& word) { return word + string(16 - word.size(), ' '); }

string records(const std::vector<string>& words) {
  string all;
  for (const string& w : words) all += record(w);
  return all;
}

string sourceFile(const string& name) {
  // Read in binary mode so that CR LF line ends reach the checks unchanged.
  std::ifstream in(string(VARRA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A play on the in-memory line. Every screen file is a marker that moves the
// cursor, so it is sent whole and can be counted in the caller's bytes.
struct Play : DoorSession {
  Game game{session};

  explicit Play(const string& wordList, float wordsPerPlay = 1) {
    c.keyboardTimeout = 2000;  // a script that runs dry ends the session, never hangs
    state.versionText = " Version 1.40";
    // Each file starts with a cursor move, then its marker. Files 13 and 14 are not written.
    // Marker 15 appears with every drawing of the board.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}) {
      files.writeAll("hang" + std::to_string(n) + ".dat", "\x1b[C" + marker(n) + "\r\n");
    }
    files.writeAll(kWordFile, wordList);
    openWordList(game);
    // wordsLeft is set after openWordList, so each play starts with the count given here.
    game.play.wordsLeft = wordsPerPlay;
  }
  static string marker(int n) { return "[hang" + std::to_string(n) + "]"; }
  size_t shown(int n) { return countOf(line().sent, marker(n)); }
  void play(const string& keys) {
    line().type(keys);
    // ends gives -1 when playWords returned without the session ending.
    ASSERT_EQ(ends([&] { playWords(game); }), -1) << "the session ended inside the play";
  }
};

// ------------------------------------------------------------ the word list

struct RecordCase {
  const char* name;
  string record;
  std::optional<string> word;
};

class Records : public ::testing::TestWithParam<RecordCase> {};

// Blanks are trimmed from both ends and the word is upper-cased. Only 3 to 15 letters are
// accepted: 16 letters leave no room for a blank, and NUL bytes are not trimmed as blanks.
TEST_P(Records, UsableFromThreeToFifteenCharactersAfterTrimmingBlanks) {
  EXPECT_EQ(wordOfRecord(GetParam().record), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Records,
    ::testing::Values(RecordCase{"ThreeLetters", record("cat"), "CAT"},
                      RecordCase{"BlanksBothEnds", "   Dog          ", "DOG"},
                      RecordCase{"FifteenLetters", record("abcdefghijklmno"), "ABCDEFGHIJKLMNO"},
                      RecordCase{"SixteenLetters", "abcdefghijklmnop", std::nullopt},
                      RecordCase{"TwoLetters", record("ab"), std::nullopt},
                      RecordCase{"OneLetter", record("a"), std::nullopt},
                      RecordCase{"AllBlanks", string(16, ' '), std::nullopt},
                      RecordCase{"ZeroFilled", string("cat") + string(13, '\0'), std::nullopt},
                      // Only letters can be guessed, so nothing else is drawn.
                      RecordCase{"InnerBlank", record("ice cream"), std::nullopt},
                      RecordCase{"Apostrophe", record("o'neil"), std::nullopt},
                      RecordCase{"Accented", record("caf\xe9"), std::nullopt}),
    [](const auto& info) { return string(info.param.name); });

TEST(WordList, MissingFileIsCreatedEmpty) {
  TestPlatform tp;
  Game game(tp.session);
  openWordList(game);
  EXPECT_TRUE(tp.files.exists(kWordFile));
  EXPECT_EQ(tp.files.size(kWordFile), 0u);
  EXPECT_EQ(game.play.wordCount, 0);
  EXPECT_EQ(drawWord(game), std::nullopt);
}

TEST(WordList, CountsWholeRecordsOnly) {
  TestPlatform tp;
  Game game(tp.session);
  // The 4-byte "tail" is not a whole record, so 3 is counted.
  tp.files.writeAll(kWordFile, records({"one", "two", "six"}) + "tail");
  openWordList(game);
  EXPECT_EQ(game.play.wordCount, 3);
}

TEST(DrawWord, UniformOverTheUsableRecordsAndNeverAnUnusableOne) {
  TestPlatform tp;
  Game game(tp.session);
  tp.files.writeAll(kWordFile, records({"alpha", "ab", "bravo", "", "charlie", "abcdefghijklmnop",
                                        "delta"}));
  openWordList(game);
  // A fixed seed keeps the counts the same on every run. 4 of the 7 records are usable, so each of
  // the 4000 draws should land near 1000, and the check allows within 100.
  game.random.seed(20240611);
  std::map<string, int> drawn;
  constexpr int kDraws = 4000;
  for (int i = 0; i < kDraws; ++i) ++drawn[drawWord(game).value_or("?")];
  // Exactly four keys means "?" never appeared: no draw returned none or an unusable record.
  ASSERT_EQ(drawn.size(), 4u);
  for (const char* word : {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}) {
    EXPECT_NEAR(drawn[word], kDraws / 4, kDraws / 4 / 10) << word;
  }
}

TEST(DrawWord, AListWithoutAUsableWordGivesNone) {
  TestPlatform tp;
  Game game(tp.session);
  // All five records are rejected, the zero-filled "cat" among them.
  tp.files.writeAll(kWordFile, records({"ab", "", "x"}) + "abcdefghijklmnop" +
                                   string("cat") + string(13, '\0'));
  openWordList(game);
  EXPECT_EQ(drawWord(game), std::nullopt);
}

TEST(DrawWord, OneUsableWordAmongManyIsStillFound) {
  TestPlatform tp;
  Game game(tp.session);
  // Only record 217 of 300 is usable, and drawWord must still return it.
  std::vector<string> list(300, "no");
  list[217] = "needle";
  tp.files.writeAll(kWordFile, records(list));
  openWordList(game);
  EXPECT_EQ(drawWord(game), "NEEDLE");
}

// ------------------------------------------------------------------ scoring

TEST(Scoring, HundredLessTenPerMissForEachLetter) {
  // Each letter is worth 100 less 10 per miss. Two misses on 7 letters give 7 × 80 = 560.
  const int perLetter[] = {100, 90, 80, 70, 60, 50, 40};
  for (int misses = 0; misses <= 6; ++misses) {
    EXPECT_EQ(pointsForWord(misses, 1), perLetter[misses]);
    EXPECT_EQ(pointsForWord(misses, 15), 15 * perLetter[misses]);
  }
  EXPECT_EQ(pointsForWord(2, 7), 560);
}

// --------------------------------------------------------------- the plays

TEST(Play, ThreeRightGuessesSolveAThreeLetterWordFor300) {
  Play p(record("cat"));
  p.game.play.playerScore = 1000;
  // N starts a word. c, a and t are each right, adding 3 × 100 to 1000, and the one word per play
  // leaves wordsLeft at 0.
  p.play("Ncat");
  EXPECT_EQ(p.game.play.playerScore, 1300);
  EXPECT_EQ(p.game.play.wordsLeft, 0);
  EXPECT_EQ(p.shown(1), 0u);
  // solved: the word in bright green, blinking, over the dashes
  EXPECT_NE(p.line().sent.find("\x1b[11;48f\x1b[1;32;40m\x1b[5;32;40mCAT\x1b[0m"), string::npos);
  EXPECT_EQ(p.game.settings.totalHung, Fixed4{});
}

TEST(Play, SixMissesStillWinFortyPerLetterAndShowStagesOneToSix) {
  Play p(record("cat"));
  // Six misses (b d e f g h) still solve the word at 3 × 40 = 120. Stages 7 and 8 belong to a
  // hanging only.
  p.play("N" "bdefgh" "cat");
  EXPECT_EQ(p.game.play.playerScore, 120);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(p.shown(n), 1u) << n;
  EXPECT_EQ(p.shown(7), 0u);
  EXPECT_EQ(p.shown(8), 0u);
}

TEST(Play, FiveMissesShowStagesOneToFiveAndNoMore) {
  Play p(record("cat"));
  // Five misses give 3 × 50 = 150.
  p.play("N" "bdefg" "cat");
  EXPECT_EQ(p.game.play.playerScore, 150);
  EXPECT_EQ(p.shown(5), 1u);
  EXPECT_EQ(p.shown(6), 0u);
}

TEST(Play, SeventhMissHangsTheCallerWithStagesSevenAndEight) {
  Play p(record("cat"));
  p.game.play.playerScore = 500;
  p.game.settings.totalHung = Fixed4::whole(41);
  // A seventh miss ends the word with no points and adds one to totalHung (41 becomes 42). The CR
  // answers the wait for Enter.
  p.play("N" "bdefghi" "\r");
  EXPECT_EQ(p.game.play.playerScore, 500);
  EXPECT_EQ(p.game.settings.totalHung, Fixed4::whole(42));
  const string& sent = p.line().sent;
  const size_t six = sent.find(Play::marker(6)), seven = sent.find(Play::marker(7)),
               eight = sent.find(Play::marker(8));
  ASSERT_NE(eight, string::npos);
  EXPECT_LT(six, seven);
  EXPECT_LT(seven, eight);
  // then the word in bright red, blinking, and the wait for Enter
  const size_t word = sent.find("\x1b[11;48f\x1b[1;31;40m\x1b[5;31;40mCAT\x1b[0m");
  EXPECT_GT(word, eight);
  EXPECT_NE(sent.find("ENTER", word), string::npos);
}

TEST(Play, RepeatedLettersNonLettersAndEitherCaseCostNothing) {
  Play p(record("level"));
  // L and e are repeats, and 1 and the blank are not letters, so none of them counts as a miss.
  // The word scores 5 × 100 = 500.
  p.play("N" "l" "L" "1" " " "E" "e" "v");
  EXPECT_EQ(p.game.play.playerScore, 500);
  EXPECT_EQ(p.shown(1), 0u);
  // one guess of L shows both of its places
  EXPECT_NE(p.line().sent.find("\x1b[11;48f\x1b[1;31;40mL\x1b[0m\x1b[11;52f\x1b[1;31;40mL\x1b[0m"),
            string::npos);
}

TEST(Play, AWordThatCouldNeverBeSolvedIsNeverDrawn) {
  // With one word per play and two unusable records, only DOG can be drawn, for 3 × 100.
  Play p(record("ice cream") + record("o'neil") + record("dog"), 1);
  p.play("N" "dog");
  EXPECT_EQ(p.game.play.playerScore, 300);
  EXPECT_EQ(p.game.settings.totalHung, Fixed4{});
}

TEST(Play, NoWordsPerPlayEndsAtTheFirstPromptWithoutReadingTheMenu) {
  Play p(record("cat"), 0);
  p.play("Q");
  EXPECT_EQ(p.shown(15), 1u);  // the board is drawn first
  // At zero the play ends before reading a key, so the Q is still waiting.
  EXPECT_EQ(p.line().toDoor.size(), 1u);
}

TEST(Play, OneWordPerPlayEndsAfterThatWordWithoutTheMenu) {
  Play p(record("cat"), 1);
  p.play("Ncat" "Q");
  EXPECT_EQ(p.game.play.playerScore, 300);
  EXPECT_EQ(p.line().toDoor.size(), 1u);
}

TEST(Play, AFractionalWordsPerPlayNeverReachesZeroAndEndsOnlyWithQ) {
  Play p(record("cat"), 2.5f);
  // 2.5 falls to 1.5, 0.5 and -0.5 and never equals zero, so only the lower-case q ends the play,
  // after 3 × 300 = 900.
  p.play("Ncat" "Ncat" "Ncat" "q");
  EXPECT_EQ(p.game.play.playerScore, 900);
  EXPECT_EQ(p.game.play.wordsLeft, -0.5f);
  EXPECT_TRUE(p.line().toDoor.empty());
}

TEST(Play, QAtTheFirstMenuLeavesTheScore) {
  Play p(record("cat"), 3);
  p.game.play.playerScore = 777;
  p.play("Q");
  EXPECT_EQ(p.game.play.playerScore, 777);
  EXPECT_EQ(p.game.play.wordsLeft, 3);
}

TEST(Play, MenuKeysRedrawHelpAndRecordsThenTheBoardAgain) {
  Play p(record("cat"), 3);
  // x and 7 draw nothing. r, h and v each show their screen and then the board again; the CRs
  // close the H and V screens.
  p.play("x" "r" "h\r\r" "v\r" "7" "Q");
  EXPECT_EQ(p.shown(15), 4u);  // first, after R, after H, after V
  EXPECT_EQ(p.shown(11), 1u);
  EXPECT_EQ(p.shown(12), 1u);
  EXPECT_EQ(p.shown(10), 1u);
  EXPECT_EQ(p.game.play.wordsLeft, 3);
}

TEST(Play, TheMenuAsksAgainWhenItsTimeLimitPasses) {
  Play p(record("cat"), 3);
  const int32_t start = p.session.secondsNow();
  int32_t typedAfter = 0;
  // onWait runs while the door waits for a key. Q is typed once, after more than 300 seconds have
  // passed.
  p.idle.onWait = [&] {
    const int32_t elapsed = p.session.secondsNow() - start;
    if (typedAfter == 0 && elapsed > 300) {  // after the first 300 seconds
      typedAfter = elapsed;
      p.line().type("Q");
    }
  };
  p.play("");
  EXPECT_GT(typedAfter, 300);
  EXPECT_EQ(countOf(p.line().sent, "\x1b[22;1f"), 2u);  // the menu's place, twice
}

TEST(Play, AListWithoutAUsableWordEndsThePlayWithAMessage) {
  Play p(records({"ab", "", "abcdefghijklmnop"}), 3);
  // The CR answers the message, and no key is left unread.
  p.play("N\r");
  EXPECT_TRUE(p.screenShows("no word to play"));
  EXPECT_TRUE(p.line().toDoor.empty());
  EXPECT_EQ(p.game.play.wordsLeft, 3);
}

// ------------------------------------------------------- the default install

TEST(DefaultInstallation, WordListIsWholeRecordsOfUsableLetterWords) {
  const string all = sourceFile("words.dat");
  // The file must be whole records of kWordRecordLength bytes.
  ASSERT_EQ(all.size() % kWordRecordLength, 0u);
  const size_t words = all.size() / kWordRecordLength;
  EXPECT_GT(words, 3000u);
  for (size_t i = 0; i < words; ++i) {
    const string rec = all.substr(i * kWordRecordLength, kWordRecordLength);
    const std::optional<string> word = wordOfRecord(rec);
    ASSERT_TRUE(word) << "record " << i + 1 << ": " << rec;
    EXPECT_EQ(word->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), string::npos) << *word;
    // A record whose first byte is not a blank starts at offset 0.
    EXPECT_EQ(rec.find_first_not_of(' '), 0u) << "left-aligned: " << rec;
  }
}

std::vector<string> linesOf(const string& bytes) {
  std::vector<string> lines;
  size_t start = 0;
  // Splits on CR LF. Bytes after the last CR LF are not taken, and the check below requires there
  // be none.
  for (size_t end; (end = bytes.find("\r\n", start)) != string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
  return lines;
}

TEST(DefaultInstallation, SysopSettingsAreInTheGamesOwnLayout) {
  const std::vector<string> lines = linesOf(sourceFile("sysop.cfg"));
  GameSettings settings;
  CallerSession caller;
  parseSettings(lines, settings, caller);
  // Parsing then formatting gives the same lines, so the shipped file is in the layout the game
  // writes.
  EXPECT_EQ(settingsLines(settings, caller), lines);
  EXPECT_EQ(settings.colourBulletinPath, "NONE");
  EXPECT_EQ(settings.wordsPerPlay, 3);
  EXPECT_EQ(settings.playsPerDay, 3);
  EXPECT_TRUE(caller.screenDisplay);
  EXPECT_EQ(caller.statusLinesOff, 0);
  EXPECT_EQ(caller.keyboardTimeout, 300);
  EXPECT_EQ(settings.totalPlays, Fixed4{});
}

TEST(DefaultInstallation, DoorConfigurationHasItsFourLines) {
  const std::vector<string> lines = linesOf(sourceFile("varra!.cfg"));
  ASSERT_EQ(lines.size(), 4u);
  // Each of the four lines must hold something.
  for (const string& line : lines) EXPECT_FALSE(line.empty());
}

}  // namespace
}  // namespace varra::testing
