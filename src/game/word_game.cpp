// The guessing game: the word menu between words, drawing a word from
// words.dat, the guesses of one word, scoring and the hung words.
#include "game/word_game.h"

#include <array>
#include <limits>
#include <random>

#include "display/text_output.h"
#include "door/caller_input.h"
#include "game/game_files.h"
#include "game/screens.h"
#include "platform/errors.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

constexpr size_t kShortestWord = 3;
constexpr size_t kLongestWord = 15;
constexpr int kHangingMiss = 7;
constexpr int32_t kInputSeconds = 300;
constexpr int kSolvedPauseSeconds = 3;
// Unusable draws in a row after which the whole list is searched once for a
// usable word, so that a list without one cannot keep the door drawing.
constexpr int kDrawsBeforeSearch = 100;

// The word being guessed.
struct WordRound {
  explicit WordRound(std::string w) : word(std::move(w)) {}
  std::string word;  // trimmed, upper case, 3 to 15 characters
  std::array<bool, 26> letterUsed{};
  int lettersRevealed = 0;
  int misses = 0;
  int length() const { return static_cast<int>(word.size()); }
};

enum class MenuChoice { NewWord, Redraw, Help, Records, Quit };

bool listHasUsableWord(const Game& game) {
  const std::string all = game.session.files().readAll(kWordFile);
  for (size_t at = 0; at + kWordRecordLength <= all.size(); at += kWordRecordLength) {
    if (wordOfRecord(all.substr(at, kWordRecordLength))) return true;
  }
  return false;
}

// The menu key between words; anything else, the time limit included, asks
// again.
MenuChoice readMenuChoice(Session& session) {
  for (;;) {
    readInput(session,
              {.timeLimit = kInputSeconds,
               .echoFg = PcColour::White,
               .promptFg = PcColour::White,
               .row = 22,
               .col = 1,
               .echo = false});
    const std::string key = upperCasedAscii(session.door.inputText);
    if (key == "N") return MenuChoice::NewWord;
    if (key == "R") return MenuChoice::Redraw;
    if (key == "H") return MenuChoice::Help;
    if (key == "V") return MenuChoice::Records;
    if (key == "Q") return MenuChoice::Quit;
  }
}

// A new letter A to Z; every other key, and a letter guessed before, asks
// again without counting.
char readGuess(Session& session, const WordRound& round) {
  for (;;) {
    showGuessPrompt(session);
    readInput(session, {.timeLimit = kInputSeconds, .echoFg = PcColour::LightCyan, .promptFg = PcColour::White});
    const std::string key = upperCasedAscii(session.door.inputText);
    if (key.size() != 1 || key[0] < 'A' || key[0] > 'Z') continue;
    if (!round.letterUsed[static_cast<size_t>(key[0] - 'A')]) return key[0];
  }
}

// Shows the letter at each of its places; returns how many there were.
int revealLetter(Session& session, WordRound& round, char letter) {
  int hits = 0;
  for (int i = 1; i <= round.length(); ++i) {
    if (round.word[static_cast<size_t>(i - 1)] != letter) continue;
    showRevealedLetter(session, i, letter);
    ++hits;
  }
  round.lettersRevealed += hits;
  return hits;
}

void addToScore(int32_t& score, int32_t points) {
  const int64_t sum = int64_t{score} + points;
  if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
    throw PlatformError(errnum::Overflow, "score beyond 32 bits");
  }
  score = static_cast<int32_t>(sum);
}

void wordSolved(Game& game, const WordRound& round) {
  Session& session = game.session;
  showWholeWord(session, round.word, PcColour::LightGreen);
  pauseSeconds(session, kSolvedPauseSeconds);
  blankWordLength(session);
  blankGuessPrompt(session);
  blankWordRow(session);
  addToScore(game.play.playerScore, pointsForWord(round.misses, round.length()));
  eraseGallows(session);
}

void wordHung(Game& game, const WordRound& round) {
  Session& session = game.session;
  blankWordLength(session);
  game.settings.totalHung.tenThousandths += Fixed4::whole(1).tenThousandths;
  blankGuessPrompt(session);
  blankWordRow(session);
  showGallowsStage(session, 7);
  showGallowsStage(session, 8);
  showWholeWord(session, round.word, PcColour::LightRed);
  waitForEnter(session);
  blankWordRow(session);
  eraseGallows(session);
}

// Guesses until the word is solved or the caller is hung.
void guessRound(Game& game, WordRound& round) {
  Session& session = game.session;
  for (;;) {
    const char letter = readGuess(session, round);
    round.letterUsed[static_cast<size_t>(letter - 'A')] = true;
    markLetterUsed(session, letter);
    const int hits = revealLetter(session, round, letter);
    if (round.lettersRevealed == round.length()) {
      wordSolved(game, round);
      return;
    }
    if (hits > 0) continue;
    ++round.misses;
    if (round.misses == kHangingMiss) {
      wordHung(game, round);
      return;
    }
    showGallowsStage(session, round.misses);
  }
}

// The play cannot go on without a word; the caller and the sysop are told.
void reportNoWords(Session& session) {
  clearScreen(session, PcColour::Black);
  showText(session, "Sorry, the word list holds no word to play! Please tell the sysop.",
           {.fg = PcColour::LightRed, .row = 12, .col = 1, .centre = true});
  waitForEnter(session);
}

// Starts and plays one word; false when there is no word to play.
bool playNewWord(Game& game) {
  std::optional<std::string> word = drawWord(game);
  if (!word) {
    reportNoWords(game.session);
    return false;
  }
  game.play.wordsLeft -= 1;
  WordRound round(std::move(*word));
  showWordStart(game.session, round.length());
  guessRound(game, round);
  return true;
}

}  // namespace

std::optional<std::string> wordOfRecord(const std::string& record) {
  std::string word = upperCasedAscii(trimmedBlanks(record));
  if (word.size() < kShortestWord || word.size() > kLongestWord) return std::nullopt;
  // Only letters can be guessed: a word holding anything else could never be
  // solved.
  for (const char c : word)
    if (c < 'A' || c > 'Z') return std::nullopt;
  return word;
}

std::optional<std::string> drawWord(Game& game) {
  const auto count = static_cast<int64_t>(game.play.wordCount);
  if (count < 1) return std::nullopt;
  std::uniform_int_distribution<int64_t> recordNumber(1, count);
  for (int draws = 1;; ++draws) {
    const std::optional<std::string> record =
        game.session.files().readRecord(kWordFile, recordNumber(game.random), kWordRecordLength);
    if (record) {
      if (std::optional<std::string> word = wordOfRecord(*record)) return word;
    }
    if (draws == kDrawsBeforeSearch && !listHasUsableWord(game)) return std::nullopt;
  }
}

int32_t pointsForWord(int misses, int wordLength) { return (100 - 10 * misses) * wordLength; }

void openWordList(Game& game) {
  Files& files = game.session.files();
  if (!files.exists(kWordFile)) files.writeAll(kWordFile, "");
  game.play.wordCount = static_cast<float>(files.size(kWordFile) / kWordRecordLength);
}

void playWords(Game& game) {
  Session& session = game.session;
  for (;;) {
    showBoard(game);
    for (bool redraw = false; !redraw;) {
      clearWordRow(session);
      if (game.play.wordsLeft == 0) return;
      showWordPrompt(game);
      switch (readMenuChoice(session)) {
        case MenuChoice::NewWord:
          if (!playNewWord(game)) return;
          break;
        case MenuChoice::Redraw:
          redraw = true;
          break;
        case MenuChoice::Help:
          showHelp(session);
          redraw = true;
          break;
        case MenuChoice::Records:
          showRecords(game);
          redraw = true;
          break;
        case MenuChoice::Quit:
          return;
      }
    }
  }
}

}  // namespace varra
