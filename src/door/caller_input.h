#pragma once
// Every key the game receives: from the caller's port or the local keyboard,
// with echo, editing, wrapping, time limits, the session guards and the
// sysop keys. The result is left in session.caller.inputText.
#include <cstdint>
#include <string_view>

#include "door/session.h"

namespace varra {

void readInput(Session& session, int maxLength, int32_t timeLimit, int echoFg, int echoBg,
               int returnAtMax, std::string_view prompt, int promptFg, int promptBg, int row,
               int col, int echo);
void waitForEnter(Session& session);
void waitForEnterOrExit(Session& session);
// Waits n x 18 ticks of the 18.2 Hz timer.
void pauseSeconds(Session& session, int seconds);
// First byte + 256 x second byte.
int32_t keyCodeOf(std::string_view key);

}  // namespace varra
