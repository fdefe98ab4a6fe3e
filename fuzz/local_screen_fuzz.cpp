// The local screen model's ANSI interpreter and the terminal renderer: any
// bytes written (in pieces, between the other screen operations) keep the
// cursor and window on the screen, and what the renderer sends the sysop's
// terminal holds no control byte or sequence but its own.
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/cp437.h"
#include "platform/local_screen.h"

namespace {

using varra::LocalScreen;
using varra::fuzzing::finding;

void checkModel(const LocalScreen& screen) {
  const varra::ScreenPosition at = screen.cursor();
  if (at.row < 1 || at.row > varra::kScreenRows || at.col < 1 || at.col > varra::kScreenCols)
    finding("cursor off the screen");
  if (screen.windowTop() < 1 || screen.windowTop() > screen.windowBottom() ||
      screen.windowBottom() > varra::kScreenRows)
    finding("window off the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LocalScreen screen;
  std::string transcript;
  screen.setTextObserver([&](std::string_view text) {
    for (const char c : text) {
      if (c != '\n') varra::appendUtf8OfCp437(transcript, static_cast<uint8_t>(c));
    }
  });
  std::optional<varra::Frame> before;
  int steps = 0;
  // Each step: an operation byte, then for writes up to 16 bytes of text.
  for (size_t at = 0; at < size;) {
    const uint8_t op = data[at++];
    const uint8_t arg = at < size ? data[at] : 0;
    switch (op % 8) {
      case 0:
        screen.setWindow(arg % 27, (arg >> 3) % 27);
        break;
      case 1:
        screen.eraseLeft();
        break;
      case 2:
        screen.newLine();
        break;
      case 3:
        screen.placeCursor({arg % 30 - 2, arg * 7 % 90 - 2});
        break;
      case 4:
        screen.setColours(varra::pcColour(arg), varra::pcColour((arg >> 5) % 8), (arg & 16) != 0);
        break;
      default: {
        const size_t length = std::min<size_t>(1 + op / 8 % 16, size - at);
        screen.write(varra::fuzzing::viewOf(data + at, length));
        at += length;
        break;
      }
    }
    checkModel(screen);
    // The terminal is drawn now and then, as a change from the last drawing.
    if (++steps % 16 == 0) {
      varra::fuzzing::checkRendered(before, screen);
      before = varra::frameOf(screen);
    }
  }
  varra::fuzzing::checkRendered(std::nullopt, screen);
  varra::fuzzing::checkTerminalBytes(transcript);
  return 0;
}
