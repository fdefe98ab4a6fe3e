#include "platform/posix_shell.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/hangup_signals.h"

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

}  // namespace

void PosixShell::runInteractiveShell() {
  const std::string shell = environment_.get("SHELL").value_or("");
  const std::string path = shell.empty() ? "/bin/sh" : shell;
  if (handOver_) handOver_();
  {
    KeySignalsIgnored ignored;
    const pid_t pid = fork();
    if (pid == 0) becomeShell(path.c_str());
    if (pid > 0) {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  takeForeground(in_);
  if (takeBack_) takeBack_();
}

// In the child: the terminal as standard streams, the signals as a fresh
// program expects them.
void PosixShell::becomeShell(const char* path) const {
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (const int s : kKeySignals) sigaction(s, &byDefault, nullptr);
  defaultSignalsForChild();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(in_, STDIN_FILENO) < 0 || dup2(out_, STDOUT_FILENO) < 0 || dup2(out_, STDERR_FILENO) < 0) {
    _exit(127);
  }
  execlp(path, path, static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace varra
