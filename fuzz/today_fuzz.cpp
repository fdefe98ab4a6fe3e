// today.dat: any file gives a play count (or ends in the game's error trap);
// a play that is allowed is recorded and counted on the next run.
#include <string>

#include "fuzz_support.h"
#include "game/game_files.h"
#include "game/upkeep.h"

using varra::fuzzing::finding;

// The first byte chooses the plays per day (0 to 7); the rest is today.dat.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  varra::fuzzing::FuzzPlatform p;
  varra::fuzzing::writeBytes(p.path(varra::kTodayFile), varra::fuzzing::viewOf(data + 1, size - 1));
  varra::Game game(p.session);
  game.settings.playsPerDay = static_cast<float>(data[0] % 8);
  p.session.caller.userName = "JOHN DOE";
  try {
    varra::createTodayFile(game);
    if (varra::takePlayToday(game) == varra::PlayCount::OutOfPlays) return 0;
    const float played = game.play.playNumber;
    varra::countPlaysToday(game);
    // A file whose last line has no CR LF takes the new name into that line.
    const bool endsLines = size == 1 || data[size - 1] == '\n';
    if (endsLines && game.play.playNumber != played + 1)
      finding("a recorded play is not counted on the next run");
  } catch (const varra::PlatformError&) {
    return 0;  // the game's trap reports it
  }
  return 0;
}
