/*
 * Routes SIGHUP and SIGTERM to a handler that sets a flag and writes a byte into a non-blocking
 * self-pipe, whose read end waits can poll, and ignores SIGPIPE. The first live HangupSignals
 * installs this and saves the old dispositions; the last one restores them, closes the pipe and
 * clears the flag.
 */
#include "platform/hangup_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace varra {
namespace {

// The one piece of process-wide state: a signal handler has nowhere else to
// write. The handler touches only the two sig_atomic_t fields.
struct HangupState {
  volatile sig_atomic_t requested = 0;
  volatile sig_atomic_t wakeWrite = -1;
  int wakeRead = -1;
  int installers = 0;
  struct sigaction previousHup {}, previousTerm {}, previousPipe {};
};
HangupState state;

extern "C" void onHangupSignal(int) {
  // The write below may change errno under the code the signal interrupted.
  const int savedErrno = errno;
  state.requested = 1;
  if (state.wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(state.wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

void install() {
  int pipeFds[2];
  // If pipe2 fails, both descriptors stay -1 and the handler only sets the flag. O_NONBLOCK makes
  // the handler's write fail on a full pipe instead of blocking.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
    state.wakeRead = pipeFds[0];
    state.wakeWrite = pipeFds[1];
  }
  struct sigaction action {};
  action.sa_handler = onHangupSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write must see the hang-up
  ::sigaction(SIGHUP, &action, &state.previousHup);
  ::sigaction(SIGTERM, &action, &state.previousTerm);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &state.previousPipe);
}

void uninstall() {
  ::sigaction(SIGHUP, &state.previousHup, nullptr);
  ::sigaction(SIGTERM, &state.previousTerm, nullptr);
  ::sigaction(SIGPIPE, &state.previousPipe, nullptr);
  // The handlers are restored first, and wakeWrite reads -1 before the close, so the handler never
  // writes to the closed descriptor number.
  const int write = state.wakeWrite;
  state.wakeWrite = -1;
  if (write >= 0) ::close(write);
  if (state.wakeRead >= 0) ::close(state.wakeRead);
  state.wakeRead = -1;
  state.requested = 0;
}

}  // namespace

HangupSignals::HangupSignals() {
  if (state.installers++ == 0) install();
}

HangupSignals::~HangupSignals() {
  if (--state.installers == 0) uninstall();
}

bool hangupRequested() { return state.requested != 0; }

int hangupWakeHandle() { return state.wakeRead; }

void defaultSignalsForChild() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGHUP, SIGTERM, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

}  // namespace varra
