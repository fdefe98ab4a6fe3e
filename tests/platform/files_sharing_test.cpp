// A game directory shared with other machines over a network filesystem:
// the kind of filesystem decides how whole files are written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "support/file_bytes.h"
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

ino_t inodeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

TEST(FilesystemKinds, NetworkFilesystemsAreKnownByTheirStatfsType) {
  struct Case {
    const char* name;
    int64_t type;
    bool network;
  };
  const Case cases[] = {
      {"NFS", 0x6969, true},          {"CIFS", 0xFF534D42, true},   {"SMB2", 0xFE534D42, true},
      {"SMB", 0x517B, true},          {"Ceph", 0x00C36400, true},   {"FUSE", 0x65735546, true},
      {"9P", 0x01021997, true},       {"ext4", 0xEF53, false},      {"XFS", 0x58465342, false},
      {"btrfs", 0x9123683E, false},   {"tmpfs", 0x01021994, false}, {"overlay", 0x794C7630, false},
      {"ZFS", 0x2FC12FC1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isNetworkFilesystemType(c.type), c.network) << c.name;
}

TEST(FilesystemKinds, AGivenSharingOverridesTheFilesystem) {
  const TempDir dir;
  EXPECT_TRUE(Files(dir.path(), FileSharing::Network).sharedOverNetwork(dir.path() / "x"));
  EXPECT_FALSE(Files(dir.path(), FileSharing::Local).sharedOverNetwork(dir.path() / "x"));
}

// On one machine a whole file is replaced by a new inode (readers see the old
// or the new file); shared over a network it keeps its inode, which other
// machines' caches would otherwise go on serving under the old name.
TEST(FilesystemKinds, WholeFilesAreReplacedLocallyAndWrittenInPlaceOverANetwork) {
  struct Case {
    FileSharing sharing;
    bool sameInode;
  };
  for (const Case c : {Case{FileSharing::Local, false}, Case{FileSharing::Network, true}}) {
    const TempDir dir;
    const Files files(dir.path(), c.sharing);
    const fs::path cfg = dir.path() / "sysop.cfg";
    writeFile(cfg, "old contents, longer than the new\r\n");
    const ino_t before = inodeOf(cfg);
    files.writeLines("SYSOP.CFG", {"NONE", "3"});
    EXPECT_EQ(readFile(cfg), "NONE\r\n3\r\n");
    EXPECT_EQ(inodeOf(cfg) == before, c.sameInode);
    files.writeAll("sysop.cfg", "a longer file than the one before it\r\n");
    EXPECT_EQ(readFile(cfg), "a longer file than the one before it\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

// Over a network, locks, whole reads and sizes fetch the file afresh; that
// changes neither its bytes nor its size, an empty file included.
TEST(FilesystemKinds, FetchingAfreshLeavesTheFileAsItWas) {
  const TempDir dir;
  const Files files(dir.path(), FileSharing::Network);
  for (const std::string& bytes : {std::string(), std::string("\"Joe Nobody\"\r\n")}) {
    writeFile(dir.path() / "today.dat", bytes);
    {
      const FileLock lock = files.lock("TODAY.DAT");
      EXPECT_EQ(files.size("today.dat"), bytes.size());
      EXPECT_EQ(files.readAll("today.dat"), bytes);
    }
    EXPECT_EQ(readFile(dir.path() / "today.dat"), bytes);
    EXPECT_EQ(fs::file_size(dir.path() / "today.dat"), bytes.size());
  }
  files.append("today.dat", "\"Ann\"\r\n");
  files.writeRecord("players.dat", 2, "rec");
  EXPECT_EQ(readFile(dir.path() / "today.dat"), "\"Joe Nobody\"\r\n\"Ann\"\r\n");
  EXPECT_EQ(readFile(dir.path() / "players.dat"), std::string(3, '\0') + "rec");
}

}  // namespace
}  // namespace varra
