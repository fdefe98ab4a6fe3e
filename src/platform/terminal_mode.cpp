#include "platform/terminal_mode.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>

namespace varra {

namespace {

// What a signal handler needs to give terminals back. A signal handler can
// reach nothing else, so this is the one piece of process-wide state here;
// it is written only outside handlers, with the fatal signals blocked.
struct Held {
  volatile sig_atomic_t inUse = 0;
  int fd = -1;
  int screenFd = -1;
  termios saved{};
};
constexpr int kMaxHeld = 4;
Held heldTerminals[kMaxHeld];

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGQUIT};
struct sigaction previousActions[std::size(kFatalSignals)];
int holders = 0;
bool exitHookRegistered = false;

constexpr char kScreenBack[] = "\x1b[0m\x1b[?25h\r\n";

// Async-signal-safe: tcsetattr and write only.
void restoreAll() {
  for (const Held& h : heldTerminals) {
    if (!h.inUse) continue;
    tcsetattr(h.fd, TCSANOW, &h.saved);
    if (h.screenFd >= 0) {
      [[maybe_unused]] const ssize_t ignored = write(h.screenFd, kScreenBack, sizeof kScreenBack - 1);
    }
  }
}

extern "C" void onFatalSignal(int signalNumber) {
  restoreAll();
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, nullptr);
  raise(signalNumber);  // delivered, by default, as soon as the handler returns
}

extern "C" void onExit() { restoreAll(); }

// Keeps the handler from running while the list changes.
class FatalSignalsBlocked {
 public:
  FatalSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kFatalSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~FatalSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

void installHandlers() {
  struct sigaction action{};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &action, &previousActions[i]);
  }
  if (!exitHookRegistered) exitHookRegistered = std::atexit(onExit) == 0;
}

void removeHandlers() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &previousActions[i], nullptr);
  }
}

void makeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  // Output processing stays: the renderer places everything itself, and a
  // stray diagnostic still ends its lines properly.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

}  // namespace

TerminalMode::TerminalMode(int fd, int screenFd) : fd_(fd) {
  termios saved{};
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return;
  FatalSignalsBlocked blocked;
  int slot = -1;
  for (int i = 0; i < kMaxHeld && slot < 0; ++i) {
    if (!heldTerminals[i].inUse) slot = i;
  }
  if (slot < 0) return;
  raw_ = saved;
  makeRaw(raw_);
  if (tcsetattr(fd, TCSANOW, &raw_) != 0) return;
  heldTerminals[slot].fd = fd;
  heldTerminals[slot].screenFd = screenFd;
  heldTerminals[slot].saved = saved;
  heldTerminals[slot].inUse = 1;
  slot_ = slot;
  if (holders++ == 0) installHandlers();
}

TerminalMode::~TerminalMode() {
  if (slot_ < 0) return;
  FatalSignalsBlocked blocked;
  tcsetattr(fd_, TCSANOW, &heldTerminals[slot_].saved);
  heldTerminals[slot_].inUse = 0;
  if (--holders == 0) removeHandlers();
}

void TerminalMode::suspend() {
  if (slot_ >= 0) tcsetattr(fd_, TCSANOW, &heldTerminals[slot_].saved);
}

void TerminalMode::resume() {
  if (slot_ >= 0) tcsetattr(fd_, TCSANOW, &raw_);
}

}  // namespace varra
