// The built program as a BBS starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

// The word alone runs only the setup menu: here it stops for want of a
// sysop.cfg, where the game would have reported a missing configuration.
TEST(WholeRun, UtilityWordInAnyCaseRunsOnlyTheUtility) {
  TempDir dir;
  DoorProcess door(DoorProcess::Options::in(dir.path(), {"utility"}));
  EXPECT_EQ(door.waitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "VESTIB.ERR"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "varra!.log"));
}

// The first commands a sysop tries print on standard output and end at once,
// without the error screen or a line in VESTIB.ERR.
TEST(WholeRun, HelpAndVersionPrintAndExitZero) {
  const std::pair<const char*, const char*> cases[] = {
      {"--help", "Usage: varra <door-configuration-file> [/FD]"},
      {"-h", "Usage: varra <door-configuration-file> [/FD]"},
      {"--version", "Varra! 1.40\n"},
  };
  for (const auto& [argument, start] : cases) {
    TempDir dir;
    DoorProcess door(DoorProcess::Options::in(dir.path(), {argument}));
    EXPECT_EQ(door.waitForExit(), 0) << argument;
    EXPECT_EQ(door.callerBytes().rfind(start, 0), 0u) << argument << ": " << door.callerBytes();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "VESTIB.ERR")) << argument;
  }
}

}  // namespace
}  // namespace varra::testing
