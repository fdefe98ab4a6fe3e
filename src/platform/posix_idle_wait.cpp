#include "platform/posix_idle_wait.h"

#include <poll.h>

#include <chrono>
#include <vector>

#include "platform/hangup_signals.h"

namespace varra {

namespace {

int64_t msIntoSecond() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
}

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One tick of the PC timer is 1/18.2 s.
int64_t msOfTicks(int64_t ticks) { return ticks * 10000 / 182; }

}  // namespace

int PosixIdleWait::pollInputs(int callerHandle, bool withKeyboard, int timeoutMs) {
  std::vector<pollfd> fds;
  const int keyboard = withKeyboard && !keyboard_.atEnd() ? keyboard_.pollHandle() : -1;
  for (const int fd : {callerHandle, keyboard, hangupWakeHandle()}) {
    if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
  }
  // A hung-up or failed caller descriptor also ends the wait (revents
  // POLLHUP or POLLERR), so the port sees the hang-up at once.
  return ::poll(fds.data(), fds.size(), timeoutMs);
}

void PosixIdleWait::untilInputOrNextSecond(int callerHandle) {
  if (present_) present_();
  pollInputs(callerHandle, true, static_cast<int>(1000 - msIntoSecond()));
}

void PosixIdleWait::sleepTicks(int64_t ticks, bool stopOnKey) {
  if (present_) present_();
  const int64_t end = steadyMs() + msOfTicks(ticks);
  for (int64_t left = end - steadyMs(); left > 0; left = end - steadyMs()) {
    // An interrupted poll only goes round again: a hang-up signal shows as
    // its readable wake handle.
    if (pollInputs(-1, stopOnKey, static_cast<int>(left)) > 0) return;
  }
}

bool PosixIdleWait::hangupRequested() const { return varra::hangupRequested(); }

}  // namespace varra
