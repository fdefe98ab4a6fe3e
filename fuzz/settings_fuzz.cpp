// sysop.cfg: any file reads into the settings or ends in the game's error
// trap; settings that were read are written and read back to the same file.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/game_files.h"
#include "game/settings.h"

using varra::fuzzing::finding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varra::fuzzing::FuzzPlatform p;
  varra::fuzzing::writeBytes(p.path(varra::kSettingsFile), varra::fuzzing::viewOf(data, size));
  varra::Game game(p.session);
  try {
    varra::readSettings(game);
  } catch (const varra::PlatformError&) {
    return 0;  // the game's trap reports it
  }
  const std::vector<std::string> written = varra::settingsLines(game.settings, p.session.caller);
  varra::writeSettings(game);
  varra::Game again(p.session);
  try {
    varra::readSettings(again);
  } catch (const varra::PlatformError& e) {
    finding(std::string("sysop.cfg written by the door does not read back: ") + e.what());
  }
  // Reals are written to seven digits, so only the second writing must
  // equal the first one read back.
  varra::writeSettings(again);
  varra::Game third(p.session);
  varra::readSettings(third);
  if (varra::settingsLines(third.settings, p.session.caller) !=
      varra::settingsLines(again.settings, p.session.caller))
    finding("sysop.cfg changes each time it is written and read");
  return 0;
}
