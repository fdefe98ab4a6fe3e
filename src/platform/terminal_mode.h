#pragma once
// Raw mode of the sysop's terminal for as long as the object lives: no echo,
// no line editing, no signal keys, all 8 bits. The terminal gets its settings
// back on every way out: the destructor, exit(), and the fatal signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGQUIT), which are
// raised again afterwards. Hang-up signals are not handled here: they end the
// session normally, and the destructor runs.
#include <termios.h>

namespace varra {

class TerminalMode {
 public:
  // Takes over `fd` when it is a terminal; otherwise does nothing. On a fatal
  // signal, `screenFd` (when not -1) also gets normal colours and a visible
  // cursor back.
  explicit TerminalMode(int fd, int screenFd = -1);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // True when the terminal is held (fd is a terminal and raw mode was set).
  bool held() const { return slot_ >= 0; }
  // The terminal's own settings for a while (the sysop's shell), and back.
  void suspend();
  void resume();

 private:
  int fd_;
  int slot_ = -1;  // place in the list the signal handler restores from
  termios raw_{};
};

}  // namespace varra
