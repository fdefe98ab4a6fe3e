#pragma once
// Every key the game receives: from the caller's port or the local keyboard,
// with echo, editing, wrapping, time limits, the session guards and the
// sysop keys. The result is left in session.door.inputText.
#include <cstdint>
#include <string_view>

#include "dropfiles/session.h"
#include "platform/pc_colours.h"

namespace varra {

// How readInput takes a line. The defaults take one key, echoed bright
// green, with no prompt and no time limit.
struct InputOptions {
  int maxLength = 1;           // 0: no limit
  int32_t timeLimit = 0;       // seconds without a key before "-1"; 0: none
  PcColour echoFg = PcColour::LightGreen;
  PcColour echoBg = PcColour::Black;
  bool returnAtMax = true;     // done at maxLength keys; else further keys ring and are refused
  std::string_view prompt{};   // shown first, colour codes drawn
  PcColour promptFg = PcColour::LightCyan;
  PcColour promptBg = PcColour::Black;
  int row = 0;                 // where the prompt goes; 0 keeps the cursor's row
  int col = 0;                 // 0 keeps the cursor's column
  bool echo = true;            // false: keys are taken unseen
};

void readInput(Session& session, const InputOptions& options = {});
void waitForEnter(Session& session);
void waitForEnterOrExit(Session& session);
// One character a line can take: a single byte from 32 to 127.
bool isPrintable(std::string_view text);
// Waits n x 18 ticks of the 18.2 Hz timer.
void pauseSeconds(Session& session, int seconds);
// The large error screen (drawErrorScreen) with its message, held for seconds.
void showErrorScreen(Session& session, std::string_view message, int seconds);

}  // namespace varra
