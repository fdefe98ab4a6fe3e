#pragma once
// The sysop's shell for tests: counts the runs and runs nothing but onRun.
#include <functional>

#include "platform/shell.h"

namespace varra {

class FakeShell final : public ShellRunner {
 public:
  void runInteractiveShell() override {
    ++runs;
    if (onRun) onRun();
  }
  int runs = 0;
  std::function<void()> onRun;
};

}  // namespace varra
