#pragma once
// The files the game keeps in its directory, each named once here. A name is
// spelled as the game creates the file: names are looked up without regard
// to letter case, but a new file keeps the spelling it is given, and on this
// system that is the name a sysop sees.
//
// Two kinds of name live below the game, where the modules that need them
// can see them: VESTIB.ERR (kErrorFile, display/error_report.h) and the rules
// that name the top-ten data file and its bulletins after the game's title
// (bulletins/top_ten.h), which the top-ten files below apply to kGameTitle.
#include <array>
#include <string>

#include "bulletins/top_ten.h"

namespace varra {

// The title the top-ten files are named after.
inline constexpr const char* kGameTitle = "Varra!";

inline constexpr const char* kSettingsFile = "sysop.cfg";
// Written by the utility; the door reads whichever name it is started with.
inline constexpr const char* kDoorConfigFile = "varra!.cfg";
inline constexpr const char* kWordFile = "words.dat";
inline constexpr const char* kPlayersFile = "players.dat";
inline constexpr const char* kTodayFile = "today.dat";
inline constexpr const char* kLogFile = "varra!.log";

// The screens, read only.
inline constexpr const char* kTitleScreen = "hang9.dat";
inline constexpr const char* kBoardScreen = "hang15.dat";
inline constexpr const char* kRecordsScreen = "hang10.dat";
inline constexpr std::array<const char*, 2> kHelpScreens = {"hang11.dat", "hang12.dat"};
// The gallows after the 1st to 6th miss (stages 1 to 6) and the hanging (7 and 8).
inline std::string gallowsScreen(int stage) { return "hang" + std::to_string(stage) + ".dat"; }

// The top-ten data file (Varra!.BUL), the plain bulletin a new data file
// names (Varra!.BLT) and its colour twin (Varra!G.BLT).
inline std::string topTenDataFile() { return topTenDataFileName(kGameTitle); }
inline std::string plainBulletinFile() { return defaultBulletinName(kGameTitle); }
inline std::string colourBulletinFile() { return colourBulletinName(plainBulletinFile()); }

}  // namespace varra
