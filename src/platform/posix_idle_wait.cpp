#include "platform/posix_idle_wait.h"

#include <poll.h>

#include <chrono>
#include <ctime>

#include "platform/hangup_signals.h"
#include "platform/serial_port.h"

namespace varra {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
// The door reads the time of day through time(), which may lag the precise
// clock by a few milliseconds; waking this much after the second begins
// makes the first read see the new second.
constexpr int64_t kPastTheSecondMs = 10;

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Seconds since midnight of the local time and the milliseconds into that
// second.
struct WallTime {
  int32_t second;
  int64_t ms;
};

WallTime wallTimeNow() {
  using namespace std::chrono;
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return {parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec,
          duration_cast<milliseconds>(sinceEpoch).count() % 1000};
}

// One tick of the PC timer is 1/18.2 s.
int64_t msOfTicks(int64_t ticks) { return ticks * 10000 / 182; }

constexpr short kCallerGone = POLLHUP | POLLERR | POLLNVAL | POLLRDHUP;
constexpr short kFailed = POLLERR | POLLNVAL | POLLHUP;

}  // namespace

Wake PosixIdleWait::pollOnce(int callerHandle, bool callerData, bool withKeyboard, int timeoutMs) {
  const int keyboard =
      withKeyboard && !keyboardFailed_ && !keyboard_.atEnd() ? keyboard_.pollHandle() : -1;
  pollfd fds[3];
  nfds_t count = 0;
  // POLLRDHUP: a socket whose caller closed the connection, even with data
  // still unread.
  const short callerEvents = static_cast<short>(POLLRDHUP | (callerData ? POLLIN : 0));
  const int callerAt = callerHandle >= 0 ? static_cast<int>(count) : -1;
  if (callerHandle >= 0) fds[count++] = pollfd{callerHandle, callerEvents, 0};
  const int keyboardAt = keyboard >= 0 ? static_cast<int>(count) : -1;
  if (keyboard >= 0) fds[count++] = pollfd{keyboard, POLLIN, 0};
  const int wakeAt = hangupWakeHandle() >= 0 ? static_cast<int>(count) : -1;
  if (wakeAt >= 0) fds[count++] = pollfd{hangupWakeHandle(), POLLIN, 0};

  if (::poll(fds, count, timeoutMs) <= 0) return Wake::Due;  // time out, or a signal
  if (wakeAt >= 0 && fds[wakeAt].revents != 0) return Wake::Hangup;
  if (callerAt >= 0 && (fds[callerAt].revents & kCallerGone)) return Wake::CallerGone;
  if (keyboardAt >= 0 && (fds[keyboardAt].revents & kFailed) && !(fds[keyboardAt].revents & POLLIN))
    keyboardFailed_ = true;
  return Wake::Input;
}

Wake PosixIdleWait::untilInputOr(int callerHandle, int32_t fromSecond, int32_t seconds) {
  if (present_) present_();
  const WallTime now = wallTimeNow();
  const int32_t elapsed = (now.second - fromSecond + kSecondsPerDay) % kSecondsPerDay;
  // Also a clock set back or forward: the loop looks again at once.
  if (elapsed >= seconds) return Wake::Due;
  const int64_t timeoutMs = int64_t{seconds - elapsed} * 1000 - now.ms + kPastTheSecondMs;
  return pollOnce(callerHandle, true, true, static_cast<int>(timeoutMs));
}

Wake PosixIdleWait::sleepFor(int64_t ticks, SerialPort* caller, bool stopOnKey) {
  if (present_) present_();
  const int callerHandle = caller ? caller->pollHandle() : -1;
  bool gatherCaller = callerHandle >= 0;
  // A key press either ends the sleep or is gathered.
  bool gatherKeys = !stopOnKey;
  const int64_t end = steadyMs() + msOfTicks(ticks);
  for (int64_t left = end - steadyMs(); left > 0; left = end - steadyMs()) {
    // An interrupted poll only goes round again: a hang-up signal shows as
    // its readable wake handle.
    const Wake wake =
        pollOnce(callerHandle, gatherCaller, stopOnKey || gatherKeys, static_cast<int>(left));
    if (wake == Wake::Input && !stopOnKey) {
      // Both read without waiting; whichever had nothing takes nothing.
      if (gatherCaller) gatherCaller = caller->gatherInput();
      if (gatherKeys) gatherKeys = keyboard_.gather();
    } else if (wake != Wake::Due) {
      return wake;
    }
  }
  return Wake::Due;
}

void PosixIdleWait::sleepTicks(int64_t ticks, bool stopOnKey) {
  sleepFor(ticks, nullptr, stopOnKey);
}

Wake PosixIdleWait::pauseTicks(int64_t ticks, SerialPort* caller) { return sleepFor(ticks, caller, false); }

bool PosixIdleWait::hangupRequested() const { return varra::hangupRequested(); }

}  // namespace varra
