#pragma once
// Every text to the caller and the local screen: colour-code markup rendered
// as ANSI (or plain) bytes at the tracked cursor position.
#include <string>
#include <string_view>

#include "dropfiles/session.h"
#include "platform/pc_colours.h"

namespace varra {

// ESC + foreground prefix, and the background suffix; together ten bytes.
struct ColourSequence {
  std::string foreground;  // e.g. "\x1b[1;37;"
  std::string background;  // e.g. "40m"
  std::string joined() const { return foreground + background; }
};
ColourSequence colourSequence(const CallerSession& caller, int fg, int bg);

enum class LetterCase : int { AsIs = 0, Upper = 1, Lower = -1 };

// How showText draws its text. The defaults draw it bright white on black
// where the cursor stands, exactly as given.
struct TextOptions {
  PcColour fg = PcColour::White;  // a number beyond the 16 is bright white
  PcColour bg = PcColour::Black;  // 1-7 show; any other is black
  bool blink = false;
  bool bell = false;      // rung on the caller's side only, after the text
  int row = 0;            // 0 keeps the cursor's row
  int col = 0;            // 0 keeps the cursor's column
  bool newLine = false;   // the cursor moves to the next line's start after
  bool centre = false;    // centred on the row when it fits in 80 columns
  LetterCase letterCase = LetterCase::AsIs;
  bool markup = false;    // colour codes in the text are drawn, not shown
};

// An empty text moves both cursors to the tracked (or given) position in its colours.
void showText(Session& session, std::string_view text, const TextOptions& options = {});
void clearScreen(Session& session, PcColour bg);
void clearToEndOfLine(Session& session, ScreenPosition at, PcColour bg);
void newLines(Session& session, int count);

}  // namespace varra
