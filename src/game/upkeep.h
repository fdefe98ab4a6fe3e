#pragma once
// The game's two clocks: today.dat (plays per day) and the monthly reset of
// players.dat, last month's top player and the top-ten list.
#include <string>
#include <string_view>

#include "game/game_state.h"

namespace varra {

// Creates today.dat with its placeholder line "JOE NOBODY" when it is missing.
void createTodayFile(Game& game);

// On the first run of a day: today.dat emptied, on the first run of a month
// also the month's files reset, and then the new maintenance date recorded,
// so that a run ended half way leaves the upkeep to the next run. The day is
// tested against sysop.cfg on disk under its lock, so of several nodes one
// does the upkeep.
void runDailyUpkeep(Game& game);
// The month test: a month number above the stored one, or December to January.
bool isNewMonth(float maintenanceMonth, std::string_view currentDate);

enum class PlayCount { Allowed, OutOfPlays };
// Sets play.playNumber from today.dat.
PlayCount countPlaysToday(Game& game);
// The count and, when allowed, the record of this play: the one place that
// reads and then extends today.dat.
PlayCount takePlayToday(Game& game);

}  // namespace varra
