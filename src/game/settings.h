#pragma once
// sysop.cfg: two path lines, fifteen value items, an empty line and the legend.
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/files.h"

namespace varra {

// Reads sysop.cfg into game.settings and the three CallerSession fields.
// A missing file, fewer than 17 values (62) or a number too large for its
// field (6) throws PlatformError.
void readSettings(Game& game);

// sysop.cfg is shared by every node of the BBS. A write takes the file as it
// stands on disk, under its lock, and puts this run's changes since it last
// read or wrote the file over it: a line this run changed gets this run's
// value, the running totals (lines 10 and 11) get what this run added, the
// all-time high (lines 13 to 15) goes as one record, and every other line
// keeps what is on disk. With no other writer that is exactly the values in
// memory. A file that cannot be read back is replaced with them.
FileLock lockSettings(const Game& game);
// Replaces sysop.cfg as above, taking its lock for the step.
void writeSettings(Game& game);
// The same within a step that holds the lock already.
void writeSettings(Game& game, const FileLock& held);
// Within a step that holds the lock: what others wrote since this run last
// read or wrote the file comes into game.settings (never into the session's
// lines 5 to 7), this run's own changes stay.
void refreshSettings(Game& game, const FileLock& held);

// The same, on lines (without their CR LF), for the utility and for tests.
void parseSettings(const std::vector<std::string>& lines, GameSettings& settings,
                   CallerSession& caller);
std::vector<std::string> settingsLines(const GameSettings& settings,
                                       const CallerSession& caller);

// Line 5, the local display switch, is kept as the 16-bit number it was read
// or typed as (settings.localDisplay); only -1 turns the session's display on.
// It is written back as it was while the session's display still agrees with
// it, else as -1 or 0.
void takeLocalDisplayItem(GameSettings& settings, CallerSession& caller, int16_t value);
int16_t localDisplayItem(const GameSettings& settings, const CallerSession& caller);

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
