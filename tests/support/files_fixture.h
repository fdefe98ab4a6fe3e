#pragma once
// The real file services in a fresh temporary directory of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace varra::testing {

class FilesInTempDir : public ::testing::Test {
 protected:
  TempDir dir;
  Files files{dir.path()};
  std::filesystem::path at(const std::string& name) const { return dir.path() / name; }
};

}  // namespace varra::testing
