// The sysop's keys on a real terminal (a pty named by VARRA_CONSOLE) while a
// caller plays on a socket.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

namespace fs = std::filesystem;

TEST(WholeRunSysop, ArrowsGiveTimeOnTheStatusLineAndF8SendsTheCallerBack) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("SID CALLER", 40));
  auto options = game.door();
  options.sysopConsole = true;
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForCaller(" to Continue "));
  ASSERT_TRUE(door.waitForConsole("SID CALLER"));

  door.sendAsSysop("\x1b[A");  // Up: five minutes more
  door.sendAsSysop("\x1b[A");
  // The minutes left, right-aligned in columns 71 to 73 of row 25 (from 0: 70).
  door.waitForConsoleScreen([](const CallerScreen& s) { return s.row(25).find(" 50 ", 68) == 70; });
  CallerScreen console(25, 80, true);
  console.feed(door.consoleBytes());
  const std::string statusRow = console.row(25);
  EXPECT_EQ(statusRow.find(" 50 ", 68), 70u) << statusRow;  // columns 71-73
  EXPECT_NE(console.row(24).find("SID CALLER"), std::string::npos) << console.row(24);

  door.sendAsSysop("\x1b[19~");  // F8
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_NE(door.callerBytes().find("Thank you for using"), std::string::npos);
  const std::string minutes = linesOf(readFile(game.path("DOOR.SYS"))).at(18);
  EXPECT_TRUE(minutes == "50" || minutes == "49") << minutes;
}

// At the most minutes a drop file can give, the sysop's Up arrow keeps them
// there instead of wrapping to a negative count that ends the session.
TEST(WholeRunSysop, UpAtTheMostMinutesKeepsThem) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("MOST TIME", 32767));
  auto options = game.door();
  options.sysopConsole = true;
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForCaller(" to Continue "));
  ASSERT_TRUE(door.waitForConsole("MOST TIME"));
  door.sendAsSysop("\x1b[A");
  door.sendAsSysop("\x1b[19~");  // F8
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_NE(door.callerBytes().find("Thank you for using"), std::string::npos);
  EXPECT_EQ(door.callerBytes().find("time has expired"), std::string::npos);
  EXPECT_EQ(linesOf(readFile(game.path("DOOR.SYS"))).at(18), "32767");
}

}  // namespace
}  // namespace varra::testing
