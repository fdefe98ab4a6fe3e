// The sysop's keys on a real terminal (a pty named by VARRA_CONSOLE) while a
// caller plays on a socket.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

namespace fs = std::filesystem;

std::string dropFileLine(const fs::path& path, size_t number) {
  std::istringstream in(readFile(path));
  std::string line;
  for (size_t i = 0; i < number && std::getline(in, line); ++i) {
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

TEST(WholeRunSysop, ArrowsGiveTimeOnTheStatusLineAndF8SendsTheCallerBack) {
  TempDir dir;
  for (const auto& entry : fs::directory_iterator(fs::path(VARRA_SOURCE_DIR) / "data"))
    fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  writeFile(dir.path() / "DOOR.SYS", doorSysText("SID CALLER", 40));
  writeFile(dir.path() / "varra!.cfg",
            (dir.path() / "DOOR.SYS").string() + "\r\nThe Test BBS\r\nSally\r\nSysop\r\n");
  auto options = DoorProcess::Options::in(dir.path(), {"varra!.cfg", "/FD"});
  options.environment["VARRA_TELNET"] = "0";
  options.sysopConsole = true;
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForCaller(" to Continue "));
  ASSERT_TRUE(door.waitForConsole("SID CALLER"));

  door.sendAsSysop("\x1b[A");  // Up: five minutes more
  door.sendAsSysop("\x1b[A");
  // The minutes left, right-aligned in columns 71 to 73 of row 25 (from 0: 70).
  CallerScreen console(25, 80, true);
  console.feed(door.takeConsoleBytes());
  std::string statusRow;
  for (int tries = 0; tries < 50 && statusRow.find(" 50 ", 68) != 70; ++tries) {
    door.waitForConsole("\x01", std::chrono::milliseconds(100));
    console.feed(door.takeConsoleBytes());
    statusRow = console.row(25);
  }
  EXPECT_EQ(statusRow.find(" 50 ", 68), 70u) << statusRow;  // columns 71-73
  EXPECT_NE(console.row(24).find("SID CALLER"), std::string::npos) << console.row(24);

  door.sendAsSysop("\x1b[19~");  // F8
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_NE(door.callerBytes().find("Thank you for using"), std::string::npos);
  const std::string minutes = dropFileLine(dir.path() / "DOOR.SYS", 19);
  EXPECT_TRUE(minutes == "50" || minutes == "49") << minutes;
}

// At the most minutes a drop file can give, the sysop's Up arrow keeps them
// there instead of wrapping to a negative count that ends the session.
TEST(WholeRunSysop, UpAtTheMostMinutesKeepsThem) {
  TempDir dir;
  for (const auto& entry : fs::directory_iterator(fs::path(VARRA_SOURCE_DIR) / "data"))
    fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  writeFile(dir.path() / "DOOR.SYS", doorSysText("MOST TIME", 32767));
  writeFile(dir.path() / "varra!.cfg",
            (dir.path() / "DOOR.SYS").string() + "\r\nThe Test BBS\r\nSally\r\nSysop\r\n");
  auto options = DoorProcess::Options::in(dir.path(), {"varra!.cfg", "/FD"});
  options.environment["VARRA_TELNET"] = "0";
  options.sysopConsole = true;
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForCaller(" to Continue "));
  ASSERT_TRUE(door.waitForConsole("MOST TIME"));
  door.sendAsSysop("\x1b[A");
  door.sendAsSysop("\x1b[19~");  // F8
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_NE(door.callerBytes().find("Thank you for using"), std::string::npos);
  EXPECT_EQ(door.callerBytes().find("time has expired"), std::string::npos);
  EXPECT_EQ(dropFileLine(dir.path() / "DOOR.SYS", 19), "32767");
}

}  // namespace
}  // namespace varra::testing
