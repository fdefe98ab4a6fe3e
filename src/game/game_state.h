#pragma once
// The game's values for one run: the sysop's settings and this play's state,
// held beside the door session.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dropfiles/session.h"
#include "platform/errors.h"

namespace varra {

// A signed count of ten-thousandths: the running totals of sysop.cfg.
struct Fixed4 {
  int64_t tenThousandths = 0;
  static constexpr Fixed4 whole(int64_t n) { return Fixed4{n * 10000}; }
  constexpr int64_t wholePart() const { return tenThousandths / 10000; }
  bool operator==(const Fixed4&) const = default;
  auto operator<=>(const Fixed4&) const = default;
};

// sysop.cfg; lines 5 to 7 live in CallerSession (screenDisplay,
// statusLinesOff, keyboardTimeout) because the door kit reads them; line 5's
// number as it was read or typed stays here as well.
struct GameSettings {
  std::string colourBulletinPath;  // line 1, or "NONE"
  std::string asciiBulletinPath;   // line 2
  float wordsPerPlay = 0;          // line 3
  float playsPerDay = 0;           // line 4
  int16_t localDisplay = 0;        // line 5 as read or typed; -1 is on (screenDisplay)
  std::string maintenanceDate;     // line 8, mm-dd-yyyy
  float maintenanceMonth = 0;      // line 9
  Fixed4 totalPlays;               // line 10
  Fixed4 totalHung;                // line 11
  std::string lastPlayedDate;      // line 12
  std::string allTimeHighName;     // line 13
  Fixed4 allTimeHighScore;         // line 14
  std::string allTimeHighDate;     // line 15
  std::string monthHighName;       // line 16
  Fixed4 monthHighScore;           // line 17
};

struct GameSession {
  std::string sessionDate;  // mm-dd-yyyy, taken once at start
  float wordCount = 0;
  float playNumber = 0;
  float playsLeft = 0;
  float wordsLeft = 0;
  int32_t playerScore = 0;
  int32_t foundScore = 0;  // the score players.dat held at the lookup (0 when new)
};

struct Game {
  explicit Game(Session& s) : session(s) {}
  Session& session;
  GameSettings settings;
  // sysop.cfg's 17 values as texts, as this run last read or wrote them:
  // a write tells this run's changes from other nodes' by them (settings.cpp).
  std::vector<std::string> settingsOnDisk;
  GameSession play;
  // Word choice; the main line seeds it from the time of day.
  std::mt19937 random;
  // The step the game's error trap reports with a failure: each step marks
  // itself here before its file or device operations (game_steps.h).
  StepMarker errorStep;
};

}  // namespace varra
