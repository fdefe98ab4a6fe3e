#include "platform/clock.h"
#include "platform/idle_wait.h"

namespace varra {

void FakeIdleWait::untilInputOrNextSecond(int) {
  ++waits;
  clock_.advanceSeconds(1);
}

void FakeIdleWait::sleepTicks(int64_t ticks, bool) {
  ++waits;
  clock_.advanceTicks(ticks);
}

}  // namespace varra
