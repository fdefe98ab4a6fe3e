#pragma once
// A wait that moves the fake clock instead of sleeping.
#include <cstdint>
#include <functional>

#include "platform/idle_wait.h"
#include "support/fake_clock.h"

namespace varra {

// Advances the fake clock instead of waiting: to the moment asked for, or by
// one second when a test fed input during the wait.
class FakeIdleWait final : public IdleWait {
 public:
  explicit FakeIdleWait(FakeClock& clock) : clock_(clock) {}
  Wake untilInputOr(int callerHandle, int32_t fromSecond, int32_t seconds) override;
  void sleepTicks(int64_t ticks, bool stopOnKey) override;
  Wake pauseTicks(int64_t ticks, SerialPort* caller) override;
  int waits = 0;
  // Runs at every wait, before the clock moves: a test feeds input here.
  std::function<void()> onWait;
  // Whether input is waiting after onWait ran (unset: never).
  std::function<bool()> inputReady;
  bool hangup = false;
  bool hangupRequested() const override { return hangup; }
  // When above 0, no wait moves the clock further than this: 1 gives the
  // loop that looked round once a second, a reference for tests.
  int32_t longestStep = 0;

 private:
  FakeClock& clock_;
};

}  // namespace varra
