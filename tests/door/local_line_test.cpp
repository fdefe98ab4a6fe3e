/*
 * Checks readLocalLine, which reads a line from the local keyboard, echoes it on the local screen
 * and edits it with backspace, returning nullopt when the keyboard ends before any key.
 */
#include "door/local_line.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace varra::testing {
namespace {

using std::string;

struct LineCase {
  string keys;
  std::optional<string> line;
};

class ReadLocalLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLocalLine, EditsAndEndsTheLine) {
  TestPlatform tp;
  tp.keyboard.typeText(GetParam().keys);
  // The fake keyboard reports its end once the typed keys run out, so the read does not wait.
  tp.keyboard.endAfterKeys = true;
  EXPECT_EQ(readLocalLine(tp.session), GetParam().line);
}

// Backspace removes the last character and does nothing on an empty line; 0x01 and Esc are
// dropped; keys ending without Enter still give the text typed.
INSTANTIATE_TEST_SUITE_P(Keys, ReadLocalLine,
                         ::testing::Values(LineCase{"name\r", "name"}, LineCase{"nx\bame\r", "name"},
                                           LineCase{"\bab\r", "ab"}, LineCase{"\r", ""},
                                           LineCase{"partial", "partial"}, LineCase{"", std::nullopt},
                                           LineCase{"a\x01\x1b" "b\r", "ab"}));

TEST(ReadLocalLineEcho, ShowsWhatIsTypedAndWaitsForKeys) {
  TestPlatform tp;
  tp.keyboard.keys.push_back(Key::Up);  // an arrow key is no character
  tp.idle.onWait = [&] { tp.keyboard.typeText("Bob\r"); };
  EXPECT_EQ(readLocalLine(tp.session), "Bob");
  // The Up arrow is passed over, and the single wait is where Bob is typed.
  EXPECT_EQ(tp.idle.waits, 1);
  EXPECT_EQ(tp.screen.rowText(1).substr(0, 3), "Bob");
  // Enter moves the local cursor down to the next row.
  EXPECT_EQ(tp.screen.cursor().row, 2);
}

}  // namespace
}  // namespace varra::testing
