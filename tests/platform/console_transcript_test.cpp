/*
 * Tests that ConsoleTranscript copies what is written to a LocalScreen into a file descriptor as
 * plain text. Colour and cursor sequences are dropped, CRLF becomes LF, and bytes 0xC4 and 0x18
 * come out as "─" and "↑".
 */
#include "platform/console_transcript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace varra {
namespace {

std::string readAll(int fd) {
  std::string text;
  char buffer[256];
  // Reads until end of file, so it returns only once every write end of the pipe is closed.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

TEST(ConsoleTranscript, PlainTextLineByLine) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  LocalScreen screen;
  {
    ConsoleTranscript transcript(screen, fds[1]);
    screen.write("\x1b[2J\x1b[1;32;47mVarra! Utility\r\n\r\n\x1b[0;37;40m[4] QUIT\r\n");
    screen.write("\x1b[12;1HSelection ---> ");
    transcript.flush();
    screen.write("4");
    screen.newLine();
    screen.write("\xc4\x18");
  }
  // The transcript is gone by now, so its last bytes have reached the pipe, and closing this write
  // end lets readAll end.
  close(fds[1]);
  // The cursor move to row 12 adds no blank lines: "Selection" follows straight after the QUIT
  // line.
  EXPECT_EQ(readAll(fds[0]), "Varra! Utility\n\n[4] QUIT\nSelection ---> 4\n─↑");
  close(fds[0]);
}

}  // namespace
}  // namespace varra
