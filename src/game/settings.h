#pragma once
// sysop.cfg: two path lines, fifteen value items, an empty line and the legend.
#include <string>
#include <vector>

#include "game/game_state.h"

namespace varra {

inline constexpr const char* kSettingsFile = "sysop.cfg";

// Reads sysop.cfg into game.settings and the three CallerSession fields.
// A missing file, fewer than 17 values (62) or a number too large for its
// field (6) throws PlatformError.
void readSettings(Game& game);
// Replaces sysop.cfg with the values in memory and the legend.
void writeSettings(Game& game);

// The same, on lines (without their CR LF), for the utility and for tests.
void parseSettings(const std::vector<std::string>& lines, GameSettings& settings,
                   CallerSession& caller);
std::vector<std::string> settingsLines(const GameSettings& settings,
                                       const CallerSession& caller);

// Written-item forms of numbers: 10, -1, 2.5 (reals: shortest text of up to
// seven significant digits; Fixed4: up to four decimals, no trailing zeros).
std::string realItemText(float value);
std::string fixed4ItemText(Fixed4 value);
// Number items: the numeric text at the start of the item (0 when none).
// Values outside the field's range throw PlatformError 6.
float realFromItem(const std::string& item);
Fixed4 fixed4FromItem(const std::string& item);
int16_t int16FromItem(const std::string& item);

}  // namespace varra
