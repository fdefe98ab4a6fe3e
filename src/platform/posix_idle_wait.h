#pragma once
// Waiting in a real run. Before it blocks, the wait shows the local screen
// (present), so the sysop sees everything the door wrote; then it sleeps in
// poll() on the caller, the local keyboard and the hang-up signal, never
// spinning.
#include <functional>

#include "platform/idle_wait.h"
#include "platform/local_keyboard.h"

namespace varra {

class PosixIdleWait final : public IdleWait {
 public:
  PosixIdleWait(LocalKeyboard& keyboard, std::function<void()> present)
      : keyboard_(keyboard), present_(std::move(present)) {}

  Wake untilInputOr(int callerHandle, int32_t fromSecond, int32_t seconds) override;
  // ticks of 1/18.2 s; with stopOnKey a key press ends it early, unread.
  // A hang-up signal ends it early too.
  void sleepTicks(int64_t ticks, bool stopOnKey) override;
  Wake pauseTicks(int64_t ticks, SerialPort* caller) override;
  bool hangupRequested() const override;

 private:
  LocalKeyboard& keyboard_;
  std::function<void()> present_;
  // A keyboard whose descriptor failed is not polled again: it would end
  // every wait at once.
  bool keyboardFailed_ = false;

  // Polls the caller (for data when callerData, else for its hang-up only),
  // the keyboard when withKeyboard, and the hang-up signal for at most
  // timeoutMs; why it ended (Due when the time ran out or a signal
  // interrupted it).
  Wake pollOnce(int callerHandle, bool callerData, bool withKeyboard, int timeoutMs);
  // Sleeps for ticks unless one of the polled events comes first. Unless a
  // key ends it (stopOnKey), the caller's input and the keys are gathered as
  // they arrive.
  Wake sleepFor(int64_t ticks, SerialPort* caller, bool stopOnKey);
};

}  // namespace varra
