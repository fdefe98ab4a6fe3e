#pragma once
// Everything the game draws: title, board, gallows, letter board, help and
// records screens.
#include <string>

#include "game/game_state.h"

namespace varra {

void showTitleScreen(Game& game);
// 1234567 gives "1,234,567".
std::string groupedNumber(int64_t value);

}  // namespace varra
