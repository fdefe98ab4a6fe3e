/*
 * Moves the shared FakeClock instead of sleeping. Each wait counts itself and runs onWait first,
 * so a test can feed input or move time; a raised hangup then ends the wait with the clock
 * unmoved.
 */
#include "support/fake_idle_wait.h"

#include <algorithm>

namespace varra {

namespace {

constexpr int32_t kSecondsPerDay = 86400;

}  // namespace

Wake FakeIdleWait::untilInputOr(int, int32_t fromSecond, int32_t seconds) {
  ++waits;
  if (onWait) onWait();
  if (hangup) return Wake::Hangup;
  if (inputReady && inputReady()) {
    clock_.advanceSeconds(1);
    return Wake::Input;
  }
  // onWait may have moved the clock already.
  const int32_t elapsed = (secondsSinceMidnight(clock_.now()) - fromSecond + kSecondsPerDay) % kSecondsPerDay;
  // From second 86390 with the clock now at 20, elapsed wraps to 30, so a 60-second wait steps the
  // remaining 30.
  int32_t step = seconds - elapsed;
  if (longestStep > 0) step = std::min(step, longestStep);
  if (step > 0) clock_.advanceSeconds(step);
  return Wake::Due;
}

void FakeIdleWait::sleepTicks(int64_t ticks, bool) {
  ++waits;
  if (onWait) onWait();
  clock_.advanceTicks(ticks);
}

Wake FakeIdleWait::pauseTicks(int64_t ticks, SerialPort*) {
  ++waits;
  if (onWait) onWait();
  if (hangup) return Wake::Hangup;
  clock_.advanceTicks(ticks);
  return Wake::Due;
}

}  // namespace varra
