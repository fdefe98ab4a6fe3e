#pragma once
// The sysop's shell on the local terminal: $SHELL, else /bin/sh. On the
// door's own controlling terminal it runs there; on a console of another
// session (VARRA_CONSOLE) it gets a pseudo-terminal of its own, relayed to
// the console, so that it has job control.
#include <functional>
#include <string>

#include "platform/environment.h"
#include "platform/shell.h"

namespace varra {

class PosixShell final : public ShellRunner {
 public:
  // in and out: the sysop's terminal (not owned). handOver runs before the
  // shell starts (show the screen, give back the terminal's own mode and
  // colours); takeBack after it ends (raw mode again; the next drawing
  // redraws everything).
  PosixShell(const Environment& environment, int in, int out, std::function<void()> handOver,
             std::function<void()> takeBack)
      : environment_(environment),
        in_(in),
        out_(out),
        handOver_(std::move(handOver)),
        takeBack_(std::move(takeBack)) {}

  void runInteractiveShell() override;

 private:
  const Environment& environment_;
  int in_, out_;
  std::function<void()> handOver_, takeBack_;

  void runOnConsole(const std::string& path) const;
  void runOnPseudoTerminal(const std::string& path) const;
  [[noreturn]] void becomeShell(const char* path, int in, int out) const;
};

}  // namespace varra
