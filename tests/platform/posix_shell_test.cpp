#include "platform/posix_shell.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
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

// A console that is not the door's controlling terminal (VARRA_CONSOLE): the
// shell gets a terminal of its own as its controlling terminal, in a session
// of its own, so it has job control; keys and output pass through the console.
TEST(PosixShell, OnAConsoleOfAnotherSessionTheShellHasAControllingTerminal) {
  const auto script = std::filesystem::temp_directory_path() /
                      ("varra-shell-tty-" + std::to_string(getpid()) + ".sh");
  std::ofstream(script) << "#!/bin/sh\n"
                           "if (: </dev/tty) 2>/dev/null; then echo has-tty; fi\n"
                           "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ] && echo own-session\n"
                           "read line\necho \"got $line\"\n";
  chmod(script.c_str(), 0700);
  int console = -1, consoleSide = -1;
  ASSERT_EQ(openpty(&console, &consoleSide, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(write(console, "dir\r", 4), 4);

  FakeEnvironment environment;
  environment.values["SHELL"] = script.string();
  PosixShell shell(environment, consoleSide, consoleSide, nullptr, nullptr);
  shell.runInteractiveShell();

  fcntl(console, F_SETFL, fcntl(console, F_GETFL) | O_NONBLOCK);
  std::string shown;
  char buffer[256];
  for (ssize_t n; (n = read(console, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  EXPECT_NE(shown.find("has-tty"), std::string::npos) << shown;
  EXPECT_NE(shown.find("own-session"), std::string::npos) << shown;
  EXPECT_NE(shown.find("got dir"), std::string::npos) << shown;
  close(consoleSide);
  close(console);
  std::filesystem::remove(script);
}

}  // namespace
}  // namespace varra
