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

  // Until the caller or the keyboard has input, the caller's line hangs up,
  // a hang-up signal arrives, or the clock reaches its next whole second.
  void untilInputOrNextSecond(int callerHandle) override;
  // ticks of 1/18.2 s; with stopOnKey a key press ends it early, unread.
  // A hang-up signal ends it early too.
  void sleepTicks(int64_t ticks, bool stopOnKey) override;
  bool hangupRequested() const override;

 private:
  LocalKeyboard& keyboard_;
  std::function<void()> present_;

  // Polls the given caller descriptor, the keyboard (unless its input has
  // ended) and the hang-up signal; the answer of poll().
  int pollInputs(int callerHandle, bool withKeyboard, int timeoutMs);
};

}  // namespace varra
