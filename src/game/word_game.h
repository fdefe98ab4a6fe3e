#pragma once
// The guessing game: words.dat, the word menu, guesses and scoring.
#include <cstdint>
#include <optional>
#include <string>

#include "game/game_state.h"

namespace varra {

inline constexpr int kWordRecordLength = 16;

// Opens words.dat (created empty when missing) and sets play.wordCount.
void openWordList(Game& game);
// The board, the word menu and the words; returns when the play ends: no
// words left, Q, or a word list without a single usable word.
void playWords(Game& game);

// A record's word: blanks trimmed at both ends, a to z upper-cased; none when
// it is shorter than 3 or longer than 15 characters.
std::optional<std::string> wordOfRecord(const std::string& record);
// A word drawn uniformly over the records, drawing again while the record is
// unusable; none when the list holds no usable word at all.
std::optional<std::string> drawWord(Game& game);
// Points for a solved word: (100 - 10 x misses) per letter.
int32_t pointsForWord(int misses, int wordLength);

}  // namespace varra
