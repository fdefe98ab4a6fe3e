// The sysop's console belongs to the sysop: a session from a drop file draws
// on no terminal but the one VARRA_CONSOLE names, and a console nobody reads
// never holds up the caller.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

namespace fs = std::filesystem;
using Controlling = DoorProcess::Options::ControllingTerminal;

// A BBS running in a terminal hands the door its caller's socket; the
// terminal is the BBS's screen, not the sysop's console.
TEST(WholeRunConsole, Door32SessionLeavesTheBbsTerminalAlone) {
  GameDir game("door32.sys");
  writeFile(game.path("door32.sys"),
            "2\r\n7\r\n38400\r\nTest BBS 1.0\r\n12\r\nDee Thirtytwo\r\ndee\r\n30\r\n45\r\n1\r\n3\r\n");
  auto options = DoorProcess::Options::in(game.dir.path(), {"varra!.cfg"});
  options.environment["VARRA_TELNET"] = "0";
  options.environment["VARRA_CONSOLE"] = "";  // as if unset
  options.inheritedHandle = 7;
  options.controllingTerminal = Controlling::BbsTerminal;
  DoorProcess door(options);
  ASSERT_TRUE(enterTheWordMenu(door));
  ASSERT_EQ(quitWithoutTheTopTen(door), 0);
  EXPECT_EQ(door.bbsTerminalBytes(), "");
  EXPECT_TRUE(door.bbsTerminalModesUnchanged());
}

// The door started on the caller's own pty without /FD (a drop file marked
// local): the caller's F5 must not open the sysop's shell.
TEST(WholeRunConsole, TheCallersTerminalNeverGetsTheSysopKeys) {
  GameDir game("DOOR.SYS");
  std::string dropFile = doorSysText("LOCAL MARK", 45);
  dropFile.replace(0, dropFile.find("\r\n"), "COM0:");
  writeFile(game.path("DOOR.SYS"), dropFile);
  const fs::path shellRan = game.path("shell-ran");
  writeFile(game.path("shell.sh"), "#!/bin/sh\ntouch '" + shellRan.string() + "'\n");
  fs::permissions(game.path("shell.sh"), fs::perms::owner_all);
  auto options = DoorProcess::Options::in(game.dir.path(), {"varra!.cfg"});
  options.callerLine = DoorProcess::CallerLine::Pty;
  options.controllingTerminal = Controlling::CallerLine;
  options.environment["VARRA_CONSOLE"] = "";
  options.environment["SHELL"] = game.path("shell.sh").string();
  DoorProcess door(options);
  // At the title screen: the books kept, the door asleep until a key comes.
  ASSERT_TRUE(door.waitUntil([&] {
    return readFile(game.path("today.dat")).find("LOCAL MARK") != std::string::npos &&
           door.asleepWaitingForInput();
  }));
  const std::string keys = "\x1b[15~\x1b[15~\r";
  door.sendAsCaller(keys);
  // The keys reach the caller's terminal, and the door sleeps on, leaving them there.
  EXPECT_TRUE(door.waitUntil([&] {
    return door.callerBytesUnread() == keys.size() && door.asleepWaitingForInput();
  }));
  EXPECT_EQ(door.callerBytesUnread(), keys.size());
  EXPECT_FALSE(fs::exists(shellRan));
  EXPECT_EQ(door.callerBytes(), "");
  door.signal(SIGTERM);
  EXPECT_EQ(door.waitForExit(std::chrono::seconds(5)), 0);
  EXPECT_FALSE(fs::exists(shellRan));
}

// A console pty whose output nobody reads: the caller plays on, and SIGTERM
// still ends the door with the drop file written back.
TEST(WholeRunConsole, AStalledConsoleDoesNotStopThePlay) {
  GameDir game("DOOR.SYS");
  writeFile(game.path("DOOR.SYS"), doorSysText("STALLED SYSOP", 45));
  auto options = DoorProcess::Options::in(game.dir.path(), {"varra!.cfg", "/FD"});
  options.environment["VARRA_TELNET"] = "0";
  options.sysopConsole = true;
  options.consoleStalled = true;
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForCaller(kEnterPrompt, std::chrono::seconds(5)));
  door.sendAsCaller("\r");
  ASSERT_TRUE(door.waitForCaller(kLetterBoard, std::chrono::seconds(5)));
  door.sendAsCaller("E");
  ASSERT_TRUE(door.waitForCaller("\x1b", std::chrono::seconds(2)));
  door.signal(SIGTERM);
  ASSERT_EQ(door.waitForExit(std::chrono::seconds(5)), 0);
  const auto after = linesOf(readFile(game.path("DOOR.SYS")));
  ASSERT_EQ(after.size(), 52u);
  EXPECT_TRUE(after[18] == "45" || after[18] == "44") << after[18];
  EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR")));
}

}  // namespace
}  // namespace varra::testing
