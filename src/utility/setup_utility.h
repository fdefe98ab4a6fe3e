#pragma once
// The sysop's setup menu (varra UTILITY).
#include "dropfiles/session.h"
#include "game/game_state.h"

namespace varra {

// Shows the menu after a fresh reading of sysop.cfg until the sysop quits or
// the keyboard's input ends. A missing or unreadable sysop.cfg, or a file that
// cannot be written, stops it with a one-line message. Ends the program.
[[noreturn]] void runSetupUtility(Session& session);

// The three entries; game holds sysop.cfg as read for this showing of the menu.
void resetFromScratch(Game& game);
void makeDoorConfig(Game& game);
void makeSysopConfig(Game& game);

}  // namespace varra
