#pragma once
// Everything the game draws: title, board, gallows, letter board, help and
// records screens. The pictures come from the screen files of the game
// directory; the texts go over them at fixed places.
#include <array>
#include <string>
#include <string_view>

#include "display/error_report.h"
#include "platform/pc_colours.h"
#include "game/game_state.h"

namespace varra {

void showTitleScreen(Game& game);
// A real as a plain number: "12", "-1", "2.5".
std::string plainNumber(float value);

// The board screen with the title in its bar.
void showBoard(Game& game);
// Before each word: the word row cleared, the letter board all white, the
// words left and the score.
void clearWordRow(Session& session);
void showWordPrompt(Game& game);

// The word texts of one word.
void showWordStart(Session& session, int wordLength);  // dashes and the length
void showGuessPrompt(Session& session);
void showRevealedLetter(Session& session, int position, char letter);  // position 1..15
void showWholeWord(Session& session, std::string_view word, PcColour fg);   // blinking
void blankWordLength(Session& session);
void blankGuessPrompt(Session& session);
void blankWordRow(Session& session);
// Greys a guessed letter ('A'..'Z') on the letter board.
void markLetterUsed(Session& session, char letter);

// hang<n>.dat drawn over the board without clearing, n 1 to 8.
void showGallowsStage(Session& session, int stage);
// Blanks the gallows area, a run of blanks per row.
struct BlankRun {
  int row, col, count;
};
inline constexpr std::array<BlankRun, 20> kGallowsArea = {{
    {3, 11, 7},  {4, 9, 11},  {5, 9, 11},  {6, 9, 11},  {7, 11, 7},
    {8, 12, 5},  {9, 11, 7},  {10, 12, 5}, {11, 7, 15}, {12, 6, 17},
    {13, 6, 17}, {14, 6, 17}, {15, 6, 17}, {16, 6, 17}, {17, 6, 18},
    {18, 8, 14}, {19, 7, 15}, {20, 6, 17}, {21, 5, 19}, {22, 3, 23},
}};
void eraseGallows(Session& session);

// The two help pages and the records screen, each ending with a wait for
// Enter; the caller redraws the board afterwards.
void showHelp(Session& session);
void showRecords(Game& game);

}  // namespace varra
