#include "platform/posix_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fake_environment.h"

namespace varra {
namespace {

// A stand-in for the sysop's shell: a script that talks over the terminal's
// streams, with pipes standing for the terminal.
TEST(PosixShell, RunsShellOnTheTerminalBetweenHandOverAndTakeBack) {
  const auto script = std::filesystem::temp_directory_path() /
                      ("varra-shell-" + std::to_string(getpid()) + ".sh");
  std::ofstream(script) << "#!/bin/sh\nread line\necho \"got $line\"\necho oops >&2\n";
  chmod(script.c_str(), 0700);
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(write(in[1], "dir\n", 4), 4);
  close(in[1]);

  FakeEnvironment environment;
  environment.values["SHELL"] = script.string();
  std::string steps;
  PosixShell shell(environment, in[0], out[1], [&] { steps += "handOver "; },
                   [&] { steps += "takeBack"; });
  shell.runInteractiveShell();
  close(out[1]);

  char buffer[64] = {};
  const ssize_t n = read(out[0], buffer, sizeof buffer - 1);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "got dir\noops\n");
  EXPECT_EQ(steps, "handOver takeBack");
  close(in[0]);
  close(out[0]);
  std::filesystem::remove(script);
}

}  // namespace
}  // namespace varra
