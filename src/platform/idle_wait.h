#pragma once
// How the door waits. The input loop never spins: when a pass found nothing it
// blocks until the caller or the local keyboard has input or the clock reaches
// the next whole second. Pauses sleep for a number of 18.2 Hz ticks.
#include <cstdint>
#include <functional>

namespace varra {

class IdleWait {
 public:
  virtual ~IdleWait() = default;
  // callerHandle: descriptor of the caller's stream, -1 when none.
  virtual void untilInputOrNextSecond(int callerHandle) = 0;
  // Sleeps for the given ticks; with stopOnKey a local key press ends it early
  // (the key stays unread).
  virtual void sleepTicks(int64_t ticks, bool stopOnKey) = 0;
  // True once the BBS or the system asked the door to stop (a hang-up or
  // termination signal); sessions without a port must notice it here.
  virtual bool hangupRequested() const { return false; }
};

class FakeClock;

// Advances the fake clock instead of waiting.
class FakeIdleWait final : public IdleWait {
 public:
  explicit FakeIdleWait(FakeClock& clock) : clock_(clock) {}
  void untilInputOrNextSecond(int callerHandle) override;
  void sleepTicks(int64_t ticks, bool stopOnKey) override;
  int waits = 0;
  // Runs at every wait, before the clock moves: a test feeds input here.
  std::function<void()> onWait;
  bool hangup = false;
  bool hangupRequested() const override { return hangup; }

 private:
  FakeClock& clock_;
};

}  // namespace varra
