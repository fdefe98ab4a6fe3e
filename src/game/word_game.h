#pragma once
// The guessing game: words.dat, the word menu, guesses and scoring.
#include "game/game_state.h"

namespace varra {

// Opens words.dat (created empty when missing) and sets play.wordCount.
void openWordList(Game& game);
// The board, the word menu and the words; returns when the play ends.
void playWords(Game& game);
void closeWordList(Game& game);

}  // namespace varra
