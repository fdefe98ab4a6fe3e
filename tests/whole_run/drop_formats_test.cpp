// The built program started from every drop-file format a BBS family writes:
// the caller reaches the game, hangs up, and the file goes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VARRA_SOURCE_DIR) / "tests/dropfiles/fixtures";

struct FormatCase {
  const char* name;
  const char* fixtureDir;  // under tests/dropfiles/fixtures
  const char* dropFile;    // configured path, in the game directory
  const char* writtenBack; // the file the door rewrites; nullptr: none
  const char* extraConfig; // lines 5 and 6 of the door configuration
};

const FormatCase kFormats[] = {
    {"DOOR.SYS, 32 lines", "lines/doorsys32", "DOOR.SYS", "DOOR.SYS", ""},
    {"USERINFO.DAT", "lines/userinfo", "USERINFO.DAT", "USERINFO.DAT", ""},
    {"CALLINFO.BBS", "lines/callinfo", "CALLINFO.BBS", "CALLINFO.BBS", ""},
    {"DORINFO2.DEF", "lines/dorinfo", "DORINFO2.DEF", "DORINFO2.DEF", ""},
    {"SFDOORS.DAT", "lines/sfdoors", "SFDOORS.DAT", "SFDOORS.DAT", ""},
    {"TRIBBS.SYS", "lines/tribbs", "TRIBBS.SYS", "TRIBBS.SYS", ""},
    {"PCBOARD.SYS", "pcboard", "PCBOARD.SYS", "PCBOARD.SYS", ""},
    {"USERS.SYS", "pcboard", "USERS.SYS", "USERS.SYS", ""},
    {"GTUSER.BBS", "lines/gtuser", "GTUSER.BBS", nullptr, "COM1\r\n2\r\n"},
};

TEST(WholeRunFormats, EveryFormatReachesTheGameAndGoesBack) {
  for (const FormatCase& format : kFormats) {
    SCOPED_TRACE(format.name);
    TempDir dir;
    for (const auto& entry : fs::directory_iterator(fs::path(VARRA_SOURCE_DIR) / "data"))
      fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(kFixtures / format.fixtureDir))
      if (entry.path().extension() != ".written" && entry.path().extension() != ".py")
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    writeFile(dir.path() / "varra!.cfg", (dir.path() / format.dropFile).string() +
                                             "\r\nThe Test BBS\r\nSally\r\nSysop\r\n" +
                                             format.extraConfig);
    // Old enough that a rewrite shows.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::last_write_time(entry.path(), longAgo);
    const std::string before =
        format.writtenBack ? "" : readFile(dir.path() / format.dropFile);

    auto options = DoorProcess::Options::in(dir.path(), {"varra!.cfg", "/FD"});
    options.environment["VARRA_TELNET"] = "0";
    DoorProcess door(options);
    EXPECT_TRUE(door.waitForCaller(" to Continue ")) << door.callerBytes();
    door.hangUp();
    ASSERT_EQ(door.waitForExit(), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "VESTIB.ERR")) << readFile(dir.path() / "VESTIB.ERR");
    if (format.writtenBack) {
      EXPECT_GT(fs::last_write_time(dir.path() / format.writtenBack), longAgo);
    } else {
      EXPECT_EQ(readFile(dir.path() / format.dropFile), before);
    }
  }
}

}  // namespace
}  // namespace varra::testing
