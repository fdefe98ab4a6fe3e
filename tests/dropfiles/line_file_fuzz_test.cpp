// Damaged drop files, made by mutating the fixtures with a fixed seed: every
// reader either fills the record (and its writer writes it back) or ends
// through the error report. Nothing else may escape.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "display/error_report.h"
#include "dropfiles/drop_files.h"
#include "support/file_bytes.h"
#include "support/test_platform.h"
#include "support/text.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::TestPlatform;

const fs::path kFixtures = fs::path(VARRA_SOURCE_DIR) / "tests/dropfiles/fixtures/lines";

using testing::readFile;

using testing::linesOf;

// One damage of the kinds BBSes and disks produce.
std::string damaged(const std::string& original, std::mt19937& random) {
  std::vector<std::string> lines = linesOf(original);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  const std::string odd[] = {"", " ", "-", "99999999999999999999", "-40000", "40000", "2147483648",
                             "\x1a", "C", "COM", "12:", ":", "\xff\xfe", std::string(300, 'X')};
  switch (pick(6)) {
    case 0:  // a line lost
      if (!lines.empty()) lines.erase(lines.begin() + static_cast<long>(pick(lines.size())));
      break;
    case 1:  // a line replaced by an odd value
      if (!lines.empty()) lines[pick(lines.size())] = odd[pick(std::size(odd))];
      break;
    case 2: {  // the file cut anywhere
      std::string joined;
      for (const auto& l : lines) joined += l + "\n";
      return joined.substr(0, pick(joined.size() + 1));
    }
    case 3:  // random bytes in a line
      if (!lines.empty()) {
        std::string& l = lines[pick(lines.size())];
        for (int i = 0; i < 8; ++i) l.push_back(static_cast<char>(pick(256)));
      }
      break;
    case 4:  // extra lines
      lines.insert(lines.begin(), "EXTRA");
      break;
    default:  // line ends of the other kind
      break;
  }
  std::string joined;
  for (const auto& l : lines) joined += l + (pick(2) ? "\n" : "\r\n");
  return joined;
}

struct Target {
  const char* fixture;
  const char* file;
  void (*read)(Session&);
  void (*write)(Session&);
};

TEST(DamagedDropFiles, EndInTheRecordOrInTheErrorReport) {
  const Target targets[] = {
      {"doorsys/DOOR.SYS", "DOOR.SYS", readDoorSys, writeDoorSys},
      {"userinfo/USERINFO.DAT", "USERINFO.DAT", readUserInfo, writeUserInfo},
      {"callinfo/CALLINFO.BBS", "CALLINFO.BBS", readCallInfo, writeCallInfo},
      {"dorinfo/DORINFO2.DEF", "DORINFO2.DEF", readDorInfo, writeDorInfo},
      {"sfdoors/SFDOORS.DAT", "SFDOORS.DAT", readSfDoors, writeSfDoors},
      {"tribbs/TRIBBS.SYS", "TRIBBS.SYS", readTribbs, writeTribbs},
      {"gtuser/GTUSER.BBS", "GTUSER.BBS", readGtUser, nullptr},
      {"door32/DOOR32.SYS", "DOOR32.SYS", readDoor32Sys, nullptr},
  };
  std::mt19937 random(1995);
  for (const Target& t : targets) {
    SCOPED_TRACE(t.file);
    TestPlatform node;
    const std::string original = readFile(kFixtures / t.fixture);
    for (int round = 0; round < 200; ++round) {
      std::string bytes = damaged(original, random);
      if (round % 3 == 0) bytes = damaged(bytes, random);
      std::ofstream(node.path(t.file), std::ios::binary) << bytes;
      fs::remove(node.path("VESTIB.ERR"));
      node.session.caller = CallerSession{};
      node.session.caller.dropFilePath = t.file;
      bool ended = false;
      try {
        reportedAtStep(node.session, StepMarker{}, [&] {
          t.read(node.session);
          if (t.write) t.write(node.session);
        });
      } catch (const ProgramEnd&) {
        ended = true;
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << " from:\n" << bytes;
      }
      EXPECT_EQ(ended, fs::exists(node.path("VESTIB.ERR"))) << bytes;
    }
  }
}

}  // namespace
}  // namespace varra
