#pragma once
// The sysop's two status lines (or the help line) on rows 24 and 25, the time
// bookkeeping behind them.
#include <cstdint>

#include "dropfiles/session.h"

namespace varra {

// Recomputes the minutes used and left, then redraws the status lines.
void updateStatus(Session& session);
// Takes minutes from the caller's allowance (negative: gives minutes), held
// so that the minutes left stay within 0..32767 and the count in its 16 bits;
// then updateStatus.
void adjustTime(Session& session, int minutesTaken);
void toggleHelpLine(Session& session);

}  // namespace varra
