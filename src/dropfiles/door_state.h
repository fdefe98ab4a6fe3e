#pragma once
// The door's own state while it runs, beside the caller's record: where the
// cursor is, what the caller is typing, the sysop's toggles of the moment and
// how the caller is reached. None of it comes from or goes to a drop file.
#include <cstdint>
#include <string>

namespace varra {

struct DoorState {
  // The program's name and version as shown, the game's file-name stem, and
  // the top-ten bulletin named by its data file.
  std::string programTitle, gameTitle, versionText;
  std::string bulletinName;

  // Screen and input.
  std::string inputText;
  int16_t cursorRow = 1, cursorCol = 1;
  int16_t markupSuppressed = 0;
  int16_t skipNextNewLine = 0;
  int16_t helpLineShown = 0;
  int16_t chatActive = 0;
  int32_t lastKeyTime = 0;  // seconds since midnight of the caller's last key

  // Minutes of the day the door started, and spent in it since.
  int16_t doorStartMinute = 0, minutesInDoor = 0;

  // How the caller is reached, from the command line and the port's answer.
  bool useFossil = false;
  int16_t irqNumber = 0;
  uint16_t fossilStatus = 0;
};

}  // namespace varra
