#pragma once
// Sysop chat and the sysop's shell; both resume the session where it stopped.
#include <array>

#include "dropfiles/session.h"

namespace varra {

using ScreenCopy = std::array<Cell, kScreenRows * kScreenCols>;

ScreenCopy saveScreen(const LocalScreen& screen);
void repaintScreen(Session& session, const ScreenCopy& copy);
void runChat(Session& session);
void runDosShell(Session& session);

}  // namespace varra
