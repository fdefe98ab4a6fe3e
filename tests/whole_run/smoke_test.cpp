// The built program as a BBS starts it.
#include <gtest/gtest.h>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

TEST(WholeRun, UtilityWordInAnyCaseEndsWithExitCodeZero) {
  TempDir dir;
  DoorProcess door(DoorProcess::Options::in(dir.path(), {"utility"}));
  EXPECT_EQ(door.waitForExit(), 0);
}

}  // namespace
}  // namespace varra::testing
