#pragma once
// Every text to the caller and the local screen: colour-code markup rendered
// as ANSI (or plain) bytes at the tracked cursor position.
#include <string>
#include <string_view>

#include "door/session.h"

namespace varra {

// ESC + foreground prefix, and the background suffix; together ten bytes.
struct ColourSequence {
  std::string foreground;  // e.g. "\x1b[1;37;"
  std::string background;  // e.g. "40m"
  std::string joined() const { return foreground + background; }
};
ColourSequence colourSequence(const CallerSession& caller, int fg, int bg);

void showText(Session& session, std::string_view text, int fg, int bg, int blink, int bell,
              int row, int col, int newLine, int centre, int caseMode, int markup);
void clearScreen(Session& session, int bg);
void clearToEndOfLine(Session& session, int row, int col, int bg);
void newLines(Session& session, int count);

}  // namespace varra
