#pragma once
// The main line of a game: from start-up to the end of a play.
#include <optional>
#include <string>
#include <vector>

#include "dropfiles/session.h"
#include "game/game_state.h"

namespace varra {

inline constexpr const char* kProgramVersion = "1.40";

// What `varra --help` (or -h) and `varra --version` print on standard output
// when the first argument asks for it; nothing for a command line to run.
std::optional<std::string> informationText(const std::vector<std::string>& arguments);

// The usage line for standard error when the arguments cannot be run: none
// at all (or only blanks), or an option the program does not know.
std::optional<std::string> usageError(const std::vector<std::string>& arguments);

// Everything after the program name joined into one text, leading blanks
// removed and a-z upper-cased (trailing blanks stay).
std::string commandLineText(const std::vector<std::string>& arguments);

// Runs the door for one command line; ends by throwing ProgramEnd.
[[noreturn]] void runProgram(Session& session, const std::string& commandLine);

// The end of a play: settings, all-time high, the caller's record, the top
// ten, the bulletin copies and the top-ten offer; leaves the door.
[[noreturn]] void finishPlay(Game& game);

}  // namespace varra
