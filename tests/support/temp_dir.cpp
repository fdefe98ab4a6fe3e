/*
 * Chooses where test directories live and makes one per TempDir, named from two random_device
 * draws; the destructor removes it with all it holds, ignoring errors.
 */
#include "support/temp_dir.h"

#include <linux/magic.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <random>
#include <string>

namespace varra::testing {
namespace {

namespace fs = std::filesystem;

// A tmpfs this process may write in and run scripts from.
bool isUsableMemoryFileSystem(const fs::path& dir) {
  struct statfs kind {};
  struct statvfs flags {};
  // Needs the tmpfs magic number, a mount neither read-only nor noexec, and write and search
  // access for this process.
  return ::statfs(dir.c_str(), &kind) == 0 && kind.f_type == TMPFS_MAGIC &&
         ::statvfs(dir.c_str(), &flags) == 0 && (flags.f_flag & (ST_RDONLY | ST_NOEXEC)) == 0 &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

fs::path testDirectoryRoot() {
  const fs::path usual = fs::temp_directory_path();
  for (const fs::path& dir : {usual, fs::path("/dev/shm")})
    if (isUsableMemoryFileSystem(dir)) return dir;
  return usual;
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = testDirectoryRoot() / ("varra-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace varra::testing
