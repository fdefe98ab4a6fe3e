// The top-ten data file: any file loads (or ends in the error report), every
// entry survives its own data line, a score placed in it is written and read
// back as placed, and the monthly reset takes its first entry.
#include <string>

#include "bulletins/top_ten.h"
#include "dropfiles/name_case.h"
#include "fuzz_support.h"
#include "game/upkeep.h"

using varra::fuzzing::finding;

// The first four bytes are the caller's score; the rest is the data file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t score = static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                             static_cast<uint32_t>(data[3]) << 24);
  const std::string_view file = varra::fuzzing::viewOf(data + 4, size - 4);
  varra::fuzzing::FuzzPlatform p;
  varra::CallerSession& c = p.session.caller;
  varra::DoorState& door = p.session.door;
  door.programTitle = door.gameTitle = "Varra!";
  c.userName = "JOHN DOE";
  const std::string dataFile = varra::topTenDataFileName(door.gameTitle);
  varra::fuzzing::writeBytes(p.path(dataFile), file);

  varra::fuzzing::untilProgramEnd([&] {
    varra::TopTenTable before;
    varra::loadTopTen(p.session, before);
    for (const varra::TopTenEntry& entry : before.entries) {
      if (varra::topTenEntryFromLine(varra::topTenDataLine(entry)) != entry)
        finding("a top-ten entry changes through its data line");
    }
    // The bulletins go where line 1 says: only a place in the game directory.
    if (!p.inside(door.bulletinName) || !p.inside(varra::colourBulletinName(door.bulletinName))) return;
    varra::addTopTenScore(p.session, score);
    varra::TopTenTable expected = before;
    varra::placeTopTenScore(expected, varra::properCaseName(c.userName), score);
    varra::TopTenTable after;
    varra::loadTopTen(p.session, after);
    if (after != expected) finding("the top ten read back is not the one written");
  });

  varra::fuzzing::writeBytes(p.path(dataFile), file);
  varra::Game game(p.session);
  try {
    varra::runDailyUpkeep(game);
  } catch (const varra::PlatformError&) {
    // the game's trap reports it
  }
  return 0;
}
