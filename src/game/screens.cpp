// The game's screens: screen files from the game directory, with the game's
// own texts written over them at fixed places. Every text goes through
// showText on background 0 with markup off, so a name or a word is shown as
// it is.
#include "game/screens.h"

#include "display/text_output.h"
#include "door/caller_input.h"
#include "door/screen_file.h"
#include "game/game_files.h"
#include "game/settings.h"

namespace varra {
namespace {

// The index in this string is the column offset on the letter board: markLetterUsed puts 'C'
// (index 2) at column 44 + 2 = 46.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr int kWordRow = 11;
constexpr int kWordCol = 48;
// Blanks written from the word column to clear the word row: 26 of them cover columns 48 to 73.
constexpr int kWordRowBlanks = 26;
constexpr int kLengthRow = 9;
constexpr int kLengthCol = 53;
constexpr int kGuessRow = 13;
constexpr int kGuessCol = 64;
constexpr int kLetterBoardRow = 17;
constexpr int kLetterBoardCol = 44;

// Writes text at a place with only a foreground given; showText's other options keep their
// defaults.
void textAt(Session& session, std::string_view text, ScreenPosition at, PcColour fg) {
  showText(session, text, {.fg = fg, .row = at.row, .col = at.col});
}

// A screen of its own: cleared, drawn from the top-left corner.
void showPage(Session& session, const char* fileName) {
  // Cleared first so nothing of the board or an earlier page shows around the file's picture.
  clearScreen(session, PcColour::Black);
  showScreenFile(session, fileName, ScreenStart::TopLeft);
}

}  // namespace

// Whole values below 1e7 come out as integers, 3.0f as 3; others take realItemText's shortest
// form.
std::string plainNumber(float value) { return realItemText(value); }

void showTitleScreen(Game& game) {
  Session& session = game.session;
  const GameSettings& s = game.settings;
  showScreenFile(session, kTitleScreen, ScreenStart::ClearFirst);
  textAt(session, groupedNumber(s.totalPlays.wholePart()), {16, 60}, PcColour::White);
  textAt(session, groupedNumber(s.totalHung.wholePart()), {17, 62}, PcColour::White);
  textAt(session, s.lastPlayedDate, {18, 62}, PcColour::White);
  textAt(session, session.door.versionText, {11, 23}, PcColour::White);
  // playsLeft is a float, so it goes through plainNumber and a whole count such as 2.0f shows as
  // 2.
  showText(session, "You may play this game " + plainNumber(game.play.playsLeft) + " more time(s) today!!",
           {.fg = PcColour::Brown, .blink = true, .row = 12, .col = 1});
}

void showBoard(Game& game) {
  Session& session = game.session;
  showScreenFile(session, kBoardScreen, ScreenStart::ClearFirst);
  const DoorState& door = session.door;
  showText(session, door.programTitle + door.versionText,
           {.fg = PcColour::LightBlue, .bg = PcColour::LightGrey, .row = 22, .col = 44});
}

void clearWordRow(Session& session) { clearToEndOfLine(session, {kWordRow, kWordCol}, PcColour::Black); }

void showWordPrompt(Game& game) {
  Session& session = game.session;
  textAt(session, kAlphabet, {kLetterBoardRow, kLetterBoardCol}, PcColour::White);
  // Five blanks first, so that a shorter count leaves no digit behind.
  textAt(session, "     ", {19, 62}, PcColour::White);
  textAt(session, plainNumber(game.play.wordsLeft), {19, 62}, PcColour::White);
  textAt(session, groupedNumber(game.play.playerScore), {20, 62}, PcColour::White);
}

void showWordStart(Session& session, int wordLength) {
  // One dash per letter from column 48: a length of 5 fills columns 48 to 52, and 5 goes at row 9,
  // column 53.
  textAt(session, std::string(static_cast<size_t>(wordLength), '-'), {kWordRow, kWordCol}, PcColour::LightGrey);
  textAt(session, std::to_string(wordLength), {kLengthRow, kLengthCol}, PcColour::Yellow);
}

void showGuessPrompt(Session& session) {
  // Blanked first so an earlier prompt or typed guess leaves nothing beside the new marker.
  blankGuessPrompt(session);
  showText(session, "> ", {.fg = PcColour::White, .blink = true, .row = kGuessRow, .col = kGuessCol});
}

void showRevealedLetter(Session& session, int position, char letter) {
  // Position 1 lands on column 48, the first dash; position 3 lands on column 50.
  textAt(session, std::string(1, letter), {kWordRow, kWordCol - 1 + position}, PcColour::LightRed);
}

void showWholeWord(Session& session, std::string_view word, PcColour fg) {
  showText(session, word, {.fg = fg, .blink = true, .row = kWordRow, .col = kWordCol});
}

// Two blanks cover a length of up to two digits, enough for the 15 letters a word may have.
void blankWordLength(Session& session) { textAt(session, "  ", {kLengthRow, kLengthCol}, PcColour::Yellow); }

void blankGuessPrompt(Session& session) { textAt(session, "        ", {kGuessRow, kGuessCol}, PcColour::White); }

void blankWordRow(Session& session) {
  textAt(session, std::string(kWordRowBlanks, ' '), {kWordRow, kWordCol}, PcColour::LightGrey);
}

void markLetterUsed(Session& session, char letter) {
  const auto place = kAlphabet.find(letter);
  // A character outside A-Z, lower case included, changes nothing on the board.
  if (place == std::string_view::npos) return;
  // Dark grey against the white that showWordPrompt draws the whole board in.
  textAt(session, std::string(1, letter), {kLetterBoardRow, kLetterBoardCol + static_cast<int>(place)},
         PcColour::DarkGrey);
}

void showGallowsStage(Session& session, int stage) {
  showScreenFile(session, gallowsScreen(stage), ScreenStart::TopLeft);
}

void eraseGallows(Session& session) {
  // Each run writes count blanks from its column on its row; {22, 3, 23} blanks columns 3 to 25 of
  // row 22.
  for (const BlankRun& run : kGallowsArea) {
    textAt(session, std::string(static_cast<size_t>(run.count), ' '), {run.row, run.col}, PcColour::White);
  }
}

void showHelp(Session& session) {
  // Each page is cleared, drawn and held until Enter before the next one.
  for (const char* page : kHelpScreens) {
    showPage(session, page);
    waitForEnter(session);
  }
}

void showRecords(Game& game) {
  Session& session = game.session;
  const GameSettings& s = game.settings;
  showPage(session, kRecordsScreen);
  // All five values share column 34; rows 12 to 14 hold the all-time high, rows 19 and 20 the
  // month high.
  constexpr int kCol = 34;
  textAt(session, s.allTimeHighName, {12, kCol}, PcColour::White);
  textAt(session, groupedNumber(s.allTimeHighScore.wholePart()), {13, kCol}, PcColour::White);
  textAt(session, s.allTimeHighDate, {14, kCol}, PcColour::White);
  textAt(session, s.monthHighName, {19, kCol}, PcColour::White);
  textAt(session, groupedNumber(s.monthHighScore.wholePart()), {20, kCol}, PcColour::White);
  waitForEnter(session);
}

}  // namespace varra
