#pragma once
// The sysop's shell for tests: counts the runs and runs nothing.
#include "platform/shell.h"

namespace varra {

class FakeShell final : public ShellRunner {
 public:
  void runInteractiveShell() override { ++runs; }
  int runs = 0;
};

}  // namespace varra
