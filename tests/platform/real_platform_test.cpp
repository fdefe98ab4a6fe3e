/*
 * Tests chooseConsole, which takes the console from VARRA_CONSOLE when it is set and otherwise
 * from the command line.
 */
#include "platform/real_platform.h"

#include <gtest/gtest.h>

#include "support/fake_environment.h"

namespace varra {
namespace {

TEST(ChooseConsole, ByEnvironmentThenCommandLine) {
  using Kind = ConsoleChoice::Kind;
  struct Case {
    const char* console;  // VARRA_CONSOLE, nullptr when unset
    const char* commandLine;
    ConsoleChoice expected;
  };
  // A set VARRA_CONSOLE overrides the command line: none in either case, and the empty value, give
  // the default choice, and a path gives that device with false. When it is unset, UTILITY chooses
  // the standard streams and LOCAL, alone or after the file name, chooses the terminal device with
  // true.
  const Case cases[] = {
      {nullptr, "UTILITY", {Kind::StandardStreams, "", false}},
      {nullptr, "LOCAL", {Kind::Device, "/dev/tty", true}},
      {nullptr, "VARRA!.CFG LOCAL", {Kind::Device, "/dev/tty", true}},
      {nullptr, "VARRA!.CFG /FD", {}},
      {nullptr, "/USR/LOCAL/SHARE/VARRA/VARRA!.CFG /FD", {}},
      {nullptr, "VARRA!.CFG /5", {}},
      {nullptr, "VARRA!.CFG", {}},
      {"none", "UTILITY", {}},
      {"NONE", "LOCAL", {}},
      {"/dev/pts/7", "VARRA!.CFG /FD", {Kind::Device, "/dev/pts/7", false}},
      {"/dev/pts/7", "UTILITY", {Kind::Device, "/dev/pts/7", false}},
      {"", "VARRA!.CFG /FD", {}},
  };
  for (const Case& c : cases) {
    FakeEnvironment environment;
    if (c.console != nullptr) environment.values["VARRA_CONSOLE"] = c.console;
    const ConsoleChoice got = chooseConsole(c.commandLine, environment);
    EXPECT_EQ(got, c.expected) << (c.console ? c.console : "(unset)") << " / " << c.commandLine;
  }
}

}  // namespace
}  // namespace varra
