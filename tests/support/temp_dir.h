#pragma once
// A fresh directory for one test, removed with everything in it afterwards.
#include <filesystem>

namespace varra::testing {

// Where test directories go: a memory file system when the machine has one
// that may hold programs (the door syncs every file it replaces, and on a
// disk those syncs are most of a test's time), else the usual temporary
// directory.
std::filesystem::path testDirectoryRoot();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace varra::testing
