// Screen files: any file is shown to the caller and on the local screen, page
// by page, and the sysop's terminal gets no control byte from it.
#include <string>

#include "door/screen_file.h"
#include "fuzz_support.h"

// The first byte: bit 0 waits for Enter after, bit 1 clears first, bit 2 is a
// local session, bits 3 and 4 the key the caller gives at each wait (Enter
// or E); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  varra::fuzzing::FuzzPlatform p;
  p.connectRemoteCaller();
  varra::CallerSession& c = p.session.caller;
  c.keyboardTimeout = 300;
  c.minutesLeftAtStart = c.minutesLeft = 60;
  c.statusLinesOff = 1;
  c.screenDisplay = true;
  p.session.door.programTitle = "Varra!";
  if (options & 4) c.localMode = 1;
  varra::fuzzing::writeBytes(p.path("HANG1.DAT"), varra::fuzzing::viewOf(data + 1, size - 1));
  const std::string key = (options >> 3) % 4 == 3 ? "E" : "\r";
  p.atWait = [&] {
    if (c.localMode) {
      p.keyboard.typeText(key);
    } else {
      p.line().type(key);
    }
  };
  varra::fuzzing::untilProgramEnd(
      [&] { varra::showScreenFile(p.session, "hang1.dat", options & 2 ? varra::ScreenStart::ClearFirst : varra::ScreenStart::TopLeft); });
  varra::fuzzing::checkRendered(std::nullopt, p.screen);
  return 0;
}
