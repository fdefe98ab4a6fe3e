// Screen files: sent to the caller byte for byte and shown locally, a page of
// 21 lines at a time, except files that move the cursor themselves.
#include "door/screen_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "display/error_report.h"
#include "display/text_output.h"
#include "door/caller_input.h"
#include "platform/errors.h"
#include "platform/text_rules.h"

namespace varra {

namespace {

constexpr int kPageLines = 21;
// The door's tracked cursor row stays between 1 and this row, the same range start-up clamps it
// to.
constexpr int kLastRow = 23;

// ESC[A to ESC[D and ESC[S (either letter case): the file places its own text.
bool movesCursor(const std::string& line) {
  // The line is upper-cased first, so ESC[a matches as well as ESC[A.
  static constexpr std::array<char, 5> kMoves = {'A', 'B', 'C', 'D', 'S'};
  const std::string upper = upperCasedAscii(line);
  return std::any_of(kMoves.begin(), kMoves.end(), [&](char move) {
    return contains(upper, std::string{'\x1b', '[', move});
  });
}

void setCursorRow(DoorState& door, size_t row) {
  door.cursorRow = static_cast<int16_t>(std::clamp<size_t>(row, 1, kLastRow));
}

void sendWhole(Session& session, const std::vector<std::string>& lines) {
  CallerSession& c = session.caller;
  std::string joined;
  for (const std::string& line : lines) joined += line;
  if (c.screenDisplay) session.screen().write(joined + "\r\n");
  session.send(joined + '\0');
  // The row is the line count, held to 1..23: a 30-line file leaves the cursor row at 23.
  setCursorRow(session.door, lines.size());
}

void sendPaged(Session& session, const std::vector<std::string>& lines) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  // lineCount starts at 1, so it reaches 22 after the 21st line, and the pause comes after each
  // full page.
  int lineCount = 1;
  for (const std::string& line : lines) {
    if (c.screenDisplay) {
      session.screen().setColours(PcColour::White, PcColour::Black);
      session.screen().write(line + "\r\n");
    }
    // The length 3 keeps the NUL: the literal alone would end at it. Each line is sent as text,
    // NUL, CR, LF.
    session.send(line + std::string("\0\r\n", 3));
    setCursorRow(door, door.cursorRow + 1);
    door.cursorCol = 1;
    if (++lineCount == kPageLines + 1) {
      waitForEnterOrExit(session);
      // "E" or "e" at the pause stops the file. Any other answer clears the screen and starts a
      // new page.
      if (upperCasedAscii(door.inputText) == "E") return;
      lineCount = 1;
      clearScreen(session, PcColour::Black);
    }
  }
}

}  // namespace

void showScreenFile(Session& session, const std::string& fileName, ScreenStart start) {
  const std::string name = trimmedBlanks(fileName);
  // A missing file gets a notice and a 2-second pause, and the caller is sent nothing.
  if (!session.files().exists(name)) {
    newLines(session, 1);
    showText(session, "File not found!", {.fg = PcColour::LightRed, .bell = true, .newLine = true, .centre = true});
    pauseSeconds(session, 2);
    return;
  }
  if (start == ScreenStart::ClearFirst) {
    clearScreen(session, PcColour::Black);
  } else {
    showText(session, "", {.row = 1, .col = 1});
  }
  const std::vector<std::string> lines = reportedAtStep(session, StepMarker{}, [&] { return session.files().readLines(name); });
  // A single cursor-moving line anywhere in the file sends the whole file unpaged.
  if (std::any_of(lines.begin(), lines.end(), movesCursor)) {
    sendWhole(session, lines);
  } else {
    sendPaged(session, lines);
  }
}

}  // namespace varra
