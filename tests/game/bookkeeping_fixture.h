#pragma once
// A Game on the fake platform in a fresh game directory, with helpers for the
// game's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/game_state.h"
#include "support/test_platform.h"

namespace varra::testing {

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of tests/game/fixtures.
inline std::string gameFixture(const std::string& name) {
  return readBytes(std::filesystem::path(VARRA_SOURCE_DIR) / "tests/game/fixtures" / name);
}

// A local session whose local screen shows the game.
class GameFilesTest : public ::testing::Test {
 protected:
  GameFilesTest() {
    CallerSession& c = platform.session.caller;
    c.localMode = 1;
    c.screenDisplay = c.ansiEnabled = c.graphics = true;
  }
  TestPlatform platform;
  Game game{platform.session};

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(platform.path(name), std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) const { return readBytes(platform.path(name)); }
  bool fileExists(const std::string& name) const {
    return std::filesystem::exists(platform.path(name));
  }
};

}  // namespace varra::testing
