/*
 * Test idle waits: each counts itself, runs onWait, then advances the fake clock instead of
 * sleeping.
 */
#include "platform/clock.h"
#include "platform/idle_wait.h"

namespace varra {

void FakeIdleWait::untilInputOrNextSecond(int) {
  ++waits;
  if (onWait) onWait();
  clock_.advanceSeconds(1);
}

void FakeIdleWait::sleepTicks(int64_t ticks, bool) {
  ++waits;
  if (onWait) onWait();
  clock_.advanceTicks(ticks);
}

}  // namespace varra
