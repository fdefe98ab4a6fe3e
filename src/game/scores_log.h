#pragma once
// The game's records beyond one caller: the activity log, the all-time high
// score, the bulletin copies for the BBS and the offer to view the top ten.
#include <string>

#include "game/game_state.h"

namespace varra {

// NAME enter the door on mm-dd-yyyy at hh:mm:ss
std::string logEntryLine(const std::string& userName, const LocalTime& at);
void writeLogEntry(Game& game);
// Takes over the all-time high when play.playerScore beats it, and writes
// the settings file then.
void checkAllTimeHigh(Game& game);
// True when the colour bulletin path switches both copies off ("NONE" in any
// case, blanks around it).
bool bulletinCopiesOff(const std::string& colourBulletinPath);
// Copies both bulletins to the sysop's paths; a failed copy leaves a notice
// on the local screen and the game goes on.
void copyBulletins(Game& game);
// Asks whether to show the top ten, shows it, and leaves the door.
[[noreturn]] void offerTopTen(Game& game);

}  // namespace varra
