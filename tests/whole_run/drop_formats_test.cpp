// The built program started from every drop-file format a BBS family writes:
// the caller reaches the game, hangs up, and the file goes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// The default game directory with the format's fixture files, its door
// configuration naming the format's drop file.
struct FormatGameDir : GameDir {
  explicit FormatGameDir(const FormatCase& format) : GameDir(format.dropFile, format.extraConfig) {
    for (const auto& entry : fs::directory_iterator(kFixtures / format.fixtureDir))
      if (entry.path().extension() != ".written" && entry.path().extension() != ".py")
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  }
};

// The caller reaches the title and hangs up; the door ends without an error.
void reachTheTitleAndHangUp(const GameDir& game) {
  DoorProcess door(game.door());
  EXPECT_TRUE(door.waitForCaller(kEnterPrompt)) << door.callerBytes();
  door.hangUp();
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR"))) << readFile(game.path("VESTIB.ERR"));
}

// Lines split at CR LF only: a lone CR or LF stays in its line.
std::vector<std::string> crlfLinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(WholeRunFormats, EveryFormatReachesTheGameAndGoesBack) {
  for (const FormatCase& format : kFormats) {
    SCOPED_TRACE(format.name);
    const FormatGameDir game(format);
    // Old enough that a rewrite shows.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& entry : fs::directory_iterator(game.dir.path())) fs::last_write_time(entry.path(), longAgo);
    const std::string before = format.writtenBack ? "" : readFile(game.path(format.dropFile));

    ASSERT_NO_FATAL_FAILURE(reachTheTitleAndHangUp(game));
    if (format.writtenBack) {
      EXPECT_GT(fs::last_write_time(game.path(format.writtenBack)), longAgo);
    } else {
      EXPECT_EQ(readFile(game.path(format.dropFile)), before);
    }
  }
}

// Numbers as real BBS packages write them beyond the field that holds them:
// the caller plays, and the BBS gets its text back.
TEST(WholeRunFormats, ANumberBeyondItsFieldNeverStopsTheDoor) {
  const struct {
    FormatCase format;
    size_t line;
    const char* text;
  } cases[] = {
      {{"DOOR.SYS without a file limit", "lines/doorsys", "DOOR.SYS", "DOOR.SYS", ""}, 46, "32768"},
      {{"TRIBBS.SYS with the speed for a port", "lines/tribbs", "TRIBBS.SYS", "TRIBBS.SYS", ""}, 12, "57600"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.format.name);
    const FormatGameDir game(t.format);
    const fs::path dropFile = game.path(t.format.dropFile);
    std::vector<std::string> lines = crlfLinesOf(readFile(dropFile));
    lines.at(t.line - 1) = t.text;
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    writeFile(dropFile, bytes);

    ASSERT_NO_FATAL_FAILURE(reachTheTitleAndHangUp(game));
    EXPECT_EQ(crlfLinesOf(readFile(dropFile)).at(t.line - 1), t.text);
  }
}

}  // namespace
}  // namespace varra::testing
