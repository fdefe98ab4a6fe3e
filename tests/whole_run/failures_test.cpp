// How the built program tells the sysop of a failure: exit code, VESTIB.ERR,
// standard error, and never a byte of it to the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

namespace fs = std::filesystem;

const std::string kUsage =
    "Usage: varra <door-configuration-file> [/FD] [/n] | varra LOCAL | varra UTILITY | varra --help\n";

TEST(WholeRunFailures, ACommandLineThatCannotRunIsAUsageError) {
  const std::vector<std::vector<std::string>> cases = {{}, {" "}, {"-V"}, {"varra!.cfg", "--fd"}};
  for (const auto& arguments : cases) {
    TempDir dir;
    auto options = DoorProcess::Options::in(dir.path(), arguments);
    options.keepStandardError = true;
    DoorProcess door(options);
    EXPECT_EQ(door.waitForExit(), 2) << arguments.size();
    EXPECT_EQ(door.standardErrorBytes(), kUsage);
    EXPECT_EQ(door.callerBytes(), "");
    EXPECT_FALSE(fs::exists(dir.path() / "VESTIB.ERR"));
  }
}

// A missing drop file under /FD: the line and the path with the reason in
// VESTIB.ERR and on standard error, or, when standard error is the caller's
// line, in VESTIB.ERR only.
TEST(WholeRunFailures, AMissingDropFileGoesToStandardErrorUnlessThatIsTheCaller) {
  for (const bool onCallerLine : {false, true}) {
    GameDir game;
    auto options = game.door();
    options.keepStandardError = !onCallerLine;
    options.standardErrorOnCallerLine = onCallerLine;
    DoorProcess door(options);
    EXPECT_EQ(door.waitForExit(), 1);
    const std::string detail =
        "  reading " + game.path("DOOR.SYS").string() + ": No such file or directory";
    const std::string errors = readFile(game.path("VESTIB.ERR"));
    EXPECT_EQ(errors.rfind("Vestibule: ERROR #  53  in Line 30  ON ", 0), 0u) << errors;
    EXPECT_NE(errors.find("\r\n" + detail + "\r\n"), std::string::npos) << errors;
    EXPECT_EQ(door.callerBytes(), "");
    if (onCallerLine) continue;
    const std::string standardError = door.standardErrorBytes();
    EXPECT_EQ(standardError.rfind("Vestibule: ERROR #  53  in Line 30  ON ", 0), 0u) << standardError;
    EXPECT_NE(standardError.find("\n" + detail + "\n"), std::string::npos) << standardError;
  }
}

// DOOR32.SYS hands the caller's socket over on a descriptor; standard error
// on that same socket carries nothing either. The drop file names nobody.
TEST(WholeRunFailures, ADoor32SocketOnStandardErrorGetsNothing) {
  GameDir game;
  game.configure("door32.sys");
  writeFile(game.path("door32.sys"), "2\r\n7\r\n38400\r\nTest BBS\r\n12\r\n   \r\ndee\r\n30\r\n45\r\n1\r\n3\r\n");
  auto options = game.door();
  options.arguments = {"varra!.cfg"};
  options.inheritedHandle = 7;
  options.standardErrorOnCallerLine = true;
  DoorProcess door(options);
  EXPECT_EQ(door.waitForExit(), 1);
  EXPECT_EQ(door.callerBytes(), "");
  const std::string errors = readFile(game.path("VESTIB.ERR"));
  EXPECT_NE(errors.find(game.path("door32.sys").string() + ": the caller's name is empty"), std::string::npos) << errors;
}

}  // namespace
}  // namespace varra::testing
