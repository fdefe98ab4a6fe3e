#include "platform/posix_shell.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/hangup_signals.h"
#include "platform/unique_fd.h"

namespace varra {

namespace {

constexpr int kKeySignals[] = {SIGINT, SIGQUIT};

// While the shell runs, Ctrl-C and Ctrl-\ typed in it reach the door too
// (same terminal, same foreground group): the door ignores them, as system()
// does.
class KeySignalsIgnored {
 public:
  KeySignalsIgnored() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kKeySignals[i], &ignore, &previous_[i]);
  }
  ~KeySignalsIgnored() {
    for (int i = 0; i < 2; ++i) sigaction(kKeySignals[i], &previous_[i], nullptr);
  }

 private:
  struct sigaction previous_[2];
};

// A job-control shell may leave another process group in the foreground of
// the terminal; the door takes it back (without being stopped for trying).
void takeForeground(int fd) {
  if (!isatty(fd) || tcgetpgrp(fd) == getpgrp()) return;
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetpgrp(fd, getpgrp());
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Whether fd is the door's own controlling terminal: a shell started on it
// in the door's session has job control as it is.
bool isOwnControllingTerminal(int fd) {
  return isatty(fd) && tcgetsid(fd) == getsid(0);
}

void waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The console in raw mode while a relay feeds it a shell's terminal, which
// does the line editing; its own settings back afterwards.
class RawWhileRelaying {
 public:
  explicit RawWhileRelaying(int fd) : fd_(fd), held_(tcgetattr(fd, &saved_) == 0) {
    if (!held_) return;
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(fd_, TCSANOW, &raw);
  }
  ~RawWhileRelaying() {
    if (held_) tcsetattr(fd_, TCSANOW, &saved_);
  }
  RawWhileRelaying(const RawWhileRelaying&) = delete;
  RawWhileRelaying& operator=(const RawWhileRelaying&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool held_;
};

// A new pseudo-terminal with the console's settings and size. The door keeps
// its slave open while it relays, so that reading the master never fails
// for want of one before the shell has opened it.
struct PseudoTerminal {
  UniqueFd master, slave;
  std::string slaveName;
};

PseudoTerminal openPseudoTerminal(int console) {
  PseudoTerminal pty;
  pty.master = UniqueFd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!pty.master.valid() || grantpt(pty.master.get()) != 0 || unlockpt(pty.master.get()) != 0)
    return {};
  const char* name = ptsname(pty.master.get());
  if (name == nullptr) return {};
  pty.slaveName = name;
  pty.slave = UniqueFd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!pty.slave.valid()) return {};
  termios settings{};
  if (tcgetattr(console, &settings) == 0) tcsetattr(pty.slave.get(), TCSANOW, &settings);
  winsize size{};
  if (ioctl(console, TIOCGWINSZ, &size) == 0) ioctl(pty.master.get(), TIOCSWINSZ, &size);
  return pty;
}

bool copyAvailable(int from, int to) {
  char buffer[4096];
  const ssize_t n = ::read(from, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  for (ssize_t done = 0; done < n;) {
    const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += w;
  }
  return true;
}

// Keys from the console to the shell's terminal and its output back, until
// the shell has ended and said all it had to say; the console's size follows
// it along.
void relay(int in, int out, int master, pid_t shell) {
  winsize last{};
  ioctl(master, TIOCGWINSZ, &last);
  bool shellEnded = false;
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {in, POLLIN, 0}};
    const int ready = poll(fds, shellEnded ? 1 : 2, shellEnded ? 0 : 250);
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents != 0 && !copyAvailable(master, out)) break;
    if (!shellEnded && fds[1].revents != 0 && !copyAvailable(in, master)) break;
    if (shellEnded && ready <= 0) break;
    winsize now{};
    if (ioctl(in, TIOCGWINSZ, &now) == 0 && (now.ws_row != last.ws_row || now.ws_col != last.ws_col)) {
      ioctl(master, TIOCSWINSZ, &now);
      last = now;
    }
    int status = 0;
    if (!shellEnded && waitpid(shell, &status, WNOHANG) == shell) shellEnded = true;
  }
  if (shellEnded) return;
  // The console is gone: the shell is hung up as its terminal would be.
  kill(-shell, SIGHUP);
  waitFor(shell);
}

}  // namespace

void PosixShell::runInteractiveShell() {
  const std::string shell = environment_.get("SHELL").value_or("");
  const std::string path = shell.empty() ? "/bin/sh" : shell;
  if (handOver_) handOver_();
  {
    KeySignalsIgnored ignored;
    // A console that is not the door's controlling terminal (VARRA_CONSOLE)
    // belongs to another session, so the shell gets a terminal of its own
    // in a session of its own, relayed to the console: job control works.
    if (isatty(in_) && !isOwnControllingTerminal(in_))
      runOnPseudoTerminal(path);
    else
      runOnConsole(path);
  }
  takeForeground(in_);
  if (takeBack_) takeBack_();
}

void PosixShell::runOnConsole(const std::string& path) const {
  const pid_t pid = fork();
  if (pid == 0) becomeShell(path.c_str(), in_, out_);
  if (pid > 0) waitFor(pid);
}

void PosixShell::runOnPseudoTerminal(const std::string& path) const {
  const PseudoTerminal pty = openPseudoTerminal(in_);
  if (!pty.master.valid()) return runOnConsole(path);
  RawWhileRelaying raw(in_);
  const pid_t pid = fork();
  if (pid == 0) {
    // A session of its own with the new terminal as its controlling one.
    setsid();
    const int slave = ::open(pty.slaveName.c_str(), O_RDWR);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(127);
    becomeShell(path.c_str(), slave, slave);
  }
  if (pid > 0) relay(in_, out_, pty.master.get(), pid);
}

// In the child: the terminal as standard streams, the signals as a fresh
// program expects them.
void PosixShell::becomeShell(const char* path, int in, int out) const {
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (const int s : kKeySignals) sigaction(s, &byDefault, nullptr);
  defaultSignalsForChild();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) {
    _exit(127);
  }
  execlp(path, path, static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace varra
