#pragma once
// Running the sysop's interactive command interpreter on the local terminal.
#include <string>

namespace varra {

class ShellRunner {
 public:
  virtual ~ShellRunner() = default;
  // Runs $SHELL (else /bin/sh) on the local terminal and waits for it to end.
  // The terminal is handed over in its normal mode and taken back afterwards.
  virtual void runInteractiveShell() = 0;
};

}  // namespace varra
