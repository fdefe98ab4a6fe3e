// words.dat: any list opens; every drawn word is a usable one; a caller who
// plays through the word menu with the given keys reaches an end.
#include <string>

#include "fuzz_support.h"
#include "game/game_files.h"
#include "game/word_game.h"

using varra::fuzzing::finding;

// Two parts: words.dat, then the caller's keys (one at each wait of the door).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = varra::fuzzing::partsOf(varra::fuzzing::viewOf(data, size), 2);
  varra::fuzzing::FuzzPlatform p;
  p.connectRemoteCaller();
  varra::CallerSession& c = p.session.caller;
  c.keyboardTimeout = 300;
  c.minutesLeftAtStart = c.minutesLeft = 60;
  c.statusLinesOff = 1;
  varra::DoorState& door = p.session.door;
  door.programTitle = door.gameTitle = "Varra!";
  c.userName = "JOHN DOE";
  varra::fuzzing::writeBytes(p.path(varra::kWordFile), parts[0]);

  varra::Game game(p.session);
  game.random.seed(size);
  game.settings.wordsPerPlay = game.play.wordsLeft = 3;
  varra::openWordList(game);
  for (int draw = 0; draw < 8; ++draw) {
    const std::optional<std::string> word = varra::drawWord(game);
    if (!word) break;
    if (varra::wordOfRecord(*word) != word) finding("a drawn word is not a usable word");
  }

  size_t next = 0;
  const std::string& keys = parts[1];
  p.atWait = [&] {
    if (next < keys.size()) {
      p.line().type(keys.substr(next++, 1));
    } else {
      p.line().carrier = false;  // the caller hangs up
    }
  };
  varra::fuzzing::untilProgramEnd([&] {
    try {
      varra::playWords(game);
    } catch (const varra::PlatformError&) {
      // the game's trap reports it
    }
  });
  return 0;
}
