/*
 * Tests TerminalMode on a pseudo-terminal. Constructing it puts the terminal into raw mode,
 * suspend and resume switch back and forth, and destruction restores the original modes. The modes
 * must also come back on exit() without destruction and on fatal signals, which are raised again
 * so the process still dies by them. Those two cases run in a forked child, and the parent checks
 * the pty the child shared.
 */
#include "platform/terminal_mode.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace varra {
namespace {

class Pty {
 public:
  Pty() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) master_ = slave_ = -1;
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  int slave() const { return slave_; }
  bool ok() const { return slave_ >= 0; }
  termios settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  int master_ = -1, slave_ = -1;
};

// Raw here means: no echo, no canonical input, no signals or extended input, no CR translation, no
// stripping, no XON, 8-bit characters, and reads that return after one byte with no timer.
bool isRaw(const termios& t) {
  return (t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 && (t.c_iflag & (ICRNL | ISTRIP | IXON)) == 0 &&
         (t.c_cflag & CSIZE) == CS8 && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Runs `body` in a child process and returns its wait status.
int statusOfChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    // If body returns instead of ending the process, the child exits with 99, a status the
    // callers' checks reject.
    _exit(99);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(TerminalMode, RawWhileHeldAndRestoredAfter) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  const termios before = pty.settings();
  ASSERT_FALSE(isRaw(before));
  {
    TerminalMode mode(pty.slave());
    EXPECT_TRUE(mode.held());
    EXPECT_TRUE(isRaw(pty.settings()));
    mode.suspend();
    EXPECT_TRUE(sameModes(pty.settings(), before));
    mode.resume();
    EXPECT_TRUE(isRaw(pty.settings()));
  }
  EXPECT_TRUE(sameModes(pty.settings(), before));
}

TEST(TerminalMode, NotATerminalIsLeftAlone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalMode mode(fds[0]);
  EXPECT_FALSE(mode.held());
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalMode, FatalSignalRestoresAndIsRaisedAgain) {
  for (const int signalNumber : {SIGABRT, SIGINT, SIGSEGV}) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    const termios before = pty.settings();
    const int status = statusOfChild([&] {
      TerminalMode mode(pty.slave());
      // Exit code 98 tells a child whose mode was never raw apart from one killed by the signal.
      if (!isRaw(pty.settings())) _exit(98);
      raise(signalNumber);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    // The parent still holds the pty, so it can check what the dead child left behind.
    EXPECT_TRUE(sameModes(pty.settings(), before)) << signalNumber;
  }
}

TEST(TerminalMode, ExitWithoutUnwindingRestores) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  const termios before = pty.settings();
  const int status = statusOfChild([&] {
    new TerminalMode(pty.slave());  // never destroyed: exit() must restore
    std::exit(isRaw(pty.settings()) ? 0 : 98);
  });
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 0 shows the child was raw just before exit; the parent's check then shows exit
  // restored the modes.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(sameModes(pty.settings(), before));
}

}  // namespace
}  // namespace varra
