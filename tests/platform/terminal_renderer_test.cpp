/*
 * Tests the terminal renderer. renderFrame compares a previous Frame, or none, with a new one
 * taken from a LocalScreen by frameOf, and returns the escape text that brings the terminal from
 * one to the other. TerminalRenderer wraps this around a descriptor, here a pipe, and remembers
 * what it last drew. PC colour attributes become SGR codes and CP437 bytes become UTF-8. The pipe
 * tests also cover the bell, handing the terminal over, and a terminal that stops taking bytes.
 */
#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/cp437.h"
#include "support/text.h"

namespace varra {
namespace {

using testing::countOf;

TEST(TerminalRenderer, FirstFrameClearsAndDrawsEveryCell) {
  LocalScreen s;
  const std::string out = renderFrame(std::nullopt, frameOf(s));
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[1;1H\x1b[0;37;40m", 0), 0u);
  // The 2000 spaces are 25 rows of 80 blank cells.
  EXPECT_EQ(countOf(out, " "), 2000u);
  EXPECT_EQ(countOf(out, "\x1b[0;37;40m"), 1u);  // one colour for the whole screen
  EXPECT_EQ(countOf(out, "H"), 25u + 1 + 1);    // home, each row, the cursor
  // The frame ends by placing the cursor at 1;1 and showing it again.
  EXPECT_EQ(out.substr(out.size() - 12), "\x1b[1;1H\x1b[?25h");
}

TEST(TerminalRenderer, UnchangedModelGivesNothing) {
  LocalScreen s;
  s.write("\x1b[3;3Hhello");
  const Frame f = frameOf(s);
  EXPECT_EQ(renderFrame(f, frameOf(s)), "");
}

TEST(TerminalRenderer, OnlyChangedCellsAreSent) {
  LocalScreen s;
  s.write("\x1b[5;1Hsame text here");
  const Frame before = frameOf(s);
  s.write("\x1b[5;6H\x1b[1;33;44mTE\x1b[9;80H\x1b[0;31;40mZ\x1b[1;1H");
  // Only TE and Z are sent, each after its own position and colour; the bold yellow is sent as
  // bright 93. The cursor is hidden while drawing, and attributes are reset before it is placed
  // and shown.
  EXPECT_EQ(renderFrame(before, frameOf(s)),
            "\x1b[?25l"
            "\x1b[5;6H\x1b[0;93;44mTE"
            "\x1b[9;80H\x1b[0;31;40mZ"
            "\x1b[0m\x1b[1;1H\x1b[?25h");
}

TEST(TerminalRenderer, CursorMoveAndVisibilityAlone) {
  LocalScreen s;
  const Frame before = frameOf(s);
  s.placeCursor({3, 4});
  // A cursor move alone is sent as just the position, with no hiding or showing around it.
  EXPECT_EQ(renderFrame(before, frameOf(s)), "\x1b[3;4H");
  const Frame moved = frameOf(s);
  s.setCursorVisible(false);
  EXPECT_EQ(renderFrame(moved, frameOf(s)), "\x1b[?25l");
}

TEST(TerminalRenderer, BoxCharactersBecomeUtf8) {
  LocalScreen s;
  const Frame before = frameOf(s);
  s.write("\x1b[2;1H\xc9\xcd\xbb\x1b[3;1H\xba\xb0\xba\x1b[4;1H\xc8\xcd\xbc");
  const std::string out = renderFrame(before, frameOf(s));
  EXPECT_NE(out.find("\x1b[2;1H\x1b[0;37;40m╔═╗"), std::string::npos);
  EXPECT_NE(out.find("\x1b[3;1H║░║"), std::string::npos);
  EXPECT_NE(out.find("\x1b[4;1H╚═╝"), std::string::npos);
}

TEST(TerminalRenderer, Cp437GlyphsIncludingControlBytes) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"},
      {'A', "A"},  {0x7F, "⌂"}, {0x80, "Ç"}, {0x9E, "₧"}, {0xB0, "░"}, {0xC4, "─"},
      {0xDB, "█"}, {0xE1, "ß"}, {0xE6, "µ"}, {0xF9, "∙"}, {0xFE, "■"}, {0xFF, "\u00a0"},
  };
  for (const Case& c : cases) {
    std::string utf8;
    appendUtf8OfCp437(utf8, c.byte);
    EXPECT_EQ(utf8, c.utf8) << int(c.byte);
  }
}

TEST(TerminalRenderer, PcColoursAsSgr) {
  struct Case {
    int fg, bg;
    const char* sgr;
  };
  // PC colour 1 goes out as SGR 34 and 4 as 41; 8 to 15 become 90 to 97. A foreground of 16 or
  // more adds blink (5) with the colour 16 lower, so 28 gives 5;91.
  const Case cases[] = {
      {7, 0, "\x1b[0;37;40m"},     {0, 7, "\x1b[0;30;47m"},     {1, 4, "\x1b[0;34;41m"},
      {6, 3, "\x1b[0;33;46m"},     {8, 0, "\x1b[0;90;40m"},     {14, 1, "\x1b[0;93;44m"},
      {15, 5, "\x1b[0;97;45m"},    {28, 0, "\x1b[0;5;91;40m"},  {16, 7, "\x1b[0;5;30;47m"},
      {19, 2, "\x1b[0;5;36;42m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sgrOf(Attribute::of(c.fg, c.bg)), c.sgr) << c.fg << " on " << c.bg;
  }
}

// The renderer around the pure core, drawing into a pipe.
class TerminalRendererOnPipe : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string drawn() {
    std::string text;
    char buffer[8192];
    while (true) {
      pollfd p{fds_[0], POLLIN, 0};
      // Reads only what is already in the pipe and stops as soon as it is empty.
      if (poll(&p, 1, 0) <= 0) break;
      const ssize_t n = read(fds_[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, n);
    }
    return text;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(TerminalRendererOnPipe, DrawsChangesOnlyAndRingsTheBellOnce) {
  LocalScreen s;
  TerminalRenderer renderer(fds_[1]);
  renderer.present(s);
  EXPECT_EQ(drawn().rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  renderer.present(s);
  EXPECT_EQ(drawn(), "");
  s.write("\x1b[2;2H!\a\a");
  renderer.present(s);
  // The two BELs in one frame ring once, after the drawing; the cursor ends at 2;3, just past the
  // !.
  EXPECT_EQ(drawn(), "\x1b[?25l\x1b[2;2H\x1b[0;37;40m!\x1b[0m\x1b[2;3H\x1b[?25h\a");
}

TEST_F(TerminalRendererOnPipe, HandOverThenEverythingAgainAndNormalTerminalAtTheEnd) {
  LocalScreen s;
  {
    TerminalRenderer renderer(fds_[1]);
    renderer.present(s);
    drawn();
    renderer.handOver();
    // handOver clears the screen and shows the cursor; the next present then draws the whole
    // screen again from a clear.
    EXPECT_EQ(drawn(), "\x1b[0m\x1b[H\x1b[2J\x1b[?25h");
    renderer.present(s);
    EXPECT_EQ(drawn().rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  }
  // The destructor resets attributes, shows the cursor and moves to row 25 before a new line.
  EXPECT_EQ(drawn(), "\x1b[0m\x1b[?25h\x1b[25;1H\r\n");
}

// A terminal that takes nothing (a frozen connection, Scroll Lock) is
// dropped instead of holding the session up, and drawn whole again once it
// takes bytes.
TEST_F(TerminalRendererOnPipe, ATerminalThatTakesNothingIsDroppedUntilItTakesBytesAgain) {
  ASSERT_EQ(fcntl(fds_[1], F_SETFL, fcntl(fds_[1], F_GETFL) | O_NONBLOCK), 0);
  const std::string filler(4096, 'x');
  // With the write end non-blocking, the pipe is filled until not even a single byte fits.
  while (write(fds_[1], filler.data(), filler.size()) > 0) {
  }
  while (write(fds_[1], "x", 1) > 0) {
  }
  LocalScreen s;
  TerminalRenderer renderer(fds_[1], 0);
  renderer.present(s);
  EXPECT_TRUE(renderer.dropped());
  s.write("changed");
  // While dropped, later changes are not written at all.
  renderer.present(s);
  EXPECT_TRUE(renderer.dropped());
  EXPECT_EQ(drawn().find('\x1b'), std::string::npos);  // only the filler
  // The previous drawn() emptied the pipe, so this present gets through and starts with a full
  // clear.
  renderer.present(s);
  EXPECT_FALSE(renderer.dropped());
  EXPECT_EQ(drawn().rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

}  // namespace
}  // namespace varra
