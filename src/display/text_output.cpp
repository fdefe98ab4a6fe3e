// Module DISPLAY (with CLREOL): colour-code markup rendered as ANSI for the
// caller, mirrored on the local screen, at the tracked cursor position.
#include "display/text_output.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "display/bottom_rows.h"
#include "display/status_lines.h"
#include "platform/pc_colours.h"

namespace varra {

namespace {

constexpr char kEsc = '\x1b';
constexpr int kLastRow = 23;
constexpr int kLastCol = 80;

// The caller's colours as three SGR parameters: intensity (bright, normal,
// or blink in its place), foreground and background. Bright white on black
// for a caller without graphics and for colours out of range.
struct CallerColours {
  int intensity = kSgrBright;
  int foreground = sgrForeground(15);
  int background = sgrBackground(0);

  ColourSequence sequence() const {
    return {sgrOpening({intensity, foreground}), sgrClosing(background)};
  }
};

CallerColours callerColours(const CallerSession& caller, int fg, int bg) {
  CallerColours c;
  if (!caller.graphics) return c;
  if (fg >= 0 && fg <= 15) {
    c.intensity = isBright(fg) ? kSgrBright : kSgrNormal;
    c.foreground = sgrForeground(fg);
  }
  if (bg >= 1 && bg <= 7) c.background = sgrBackground(bg);
  return c;
}

// The seven delimiters and the bright colour of their stretches.
struct MarkupCode {
  char delimiter;
  int colour;
};
constexpr std::array<MarkupCode, 7> kCodes = {{
    {'@', 11}, {'^', 12}, {'|', 13}, {'{', 14}, {'}', 15}, {'~', 9}, {'`', 10}}};

const MarkupCode* codeFor(char c) {
  for (const MarkupCode& code : kCodes) {
    if (code.delimiter == c) return &code;
  }
  return nullptr;
}

// S(colour, bg), or its blink form: up to 7 blink takes the intensity's
// place; above 7 a second sequence with blink there follows, keeping the
// bright foreground.
std::string sequence(const CallerSession& caller, int colour, int bg, bool blink) {
  CallerColours colours = callerColours(caller, colour, bg);
  const std::string s = colours.sequence().joined();
  if (!blink) return s;
  colours.intensity = kSgrBlink;
  const std::string blinking = colours.sequence().joined();
  return colour <= 7 ? blinking : s + blinking;
}

std::string withCase(std::string_view text, LetterCase letterCase) {
  std::string out(text);
  for (char& c : out) {
    if (letterCase == LetterCase::Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (letterCase == LetterCase::Lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The colour rendering together with which of its bytes are the text's own
// characters; the plain rendering is exactly those bytes.
class Rendering {
 public:
  Rendering(std::string base, std::string_view text)
      : bytes_(std::move(base)), shown_(bytes_.size(), false) {
    bytes_.append(text);
    shown_.resize(bytes_.size(), true);
  }

  // Renders every code, scanning left to right and resuming at the first
  // character of each stretch so that codes inside it are rendered too.
  void renderCodes(const CallerSession& caller, int bg, const std::string& baseSequence) {
    std::size_t pos = 0;
    while (pos < bytes_.size()) {
      const MarkupCode* code = shown_[pos] ? codeFor(bytes_[pos]) : nullptr;
      const std::size_t close = code ? bytes_.find(code->delimiter, pos + 1) : std::string::npos;
      if (close == std::string::npos) {
        ++pos;
        continue;
      }
      const Prefix prefix = prefixBefore(pos);
      const int colour = code->colour - (prefix.dim ? 8 : 0);
      const std::string opening =
          std::string(kNormalColours) + sequence(caller, colour, bg, prefix.blink);
      replace(close, 1, std::string(kNormalColours) + baseSequence);
      replace(pos - prefix.length, prefix.length + 1, opening);
      pos = pos - prefix.length + opening.size();
    }
  }

  const std::string& colour() const { return bytes_; }
  std::string plain() const {
    std::string p;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      if (shown_[i]) p += bytes_[i];
    }
    return p;
  }

 private:
  struct Prefix {
    std::size_t length = 0;
    bool dim = false;
    bool blink = false;
  };

  // "%*" or "*%" first, then a single "*" or "%", right before the delimiter.
  Prefix prefixBefore(std::size_t pos) const {
    auto at = [&](std::size_t back) {
      return pos >= back && shown_[pos - back] ? bytes_[pos - back] : '\0';
    };
    const char one = at(1), two = at(2);
    if ((two == '%' && one == '*') || (two == '*' && one == '%')) return {2, true, true};
    if (one == '*') return {1, true, false};
    if (one == '%') return {1, false, true};
    return {};
  }

  void replace(std::size_t from, std::size_t count, const std::string& inserted) {
    bytes_.replace(from, count, inserted);
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(from),
                 shown_.begin() + static_cast<std::ptrdiff_t>(from + count));
    shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(from), inserted.size(), false);
  }

  std::string bytes_;
  std::vector<bool> shown_;
};

int16_t clamped(int value, int low, int high) {
  return static_cast<int16_t>(std::clamp(value, low, high));
}

}  // namespace

ColourSequence colourSequence(const CallerSession& caller, int fg, int bg) {
  return callerColours(caller, fg, bg).sequence();
}

void showText(Session& session, std::string_view text, const TextOptions& options) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  if (options.row != 0) door.cursorRow = static_cast<int16_t>(options.row);
  if (options.col != 0) door.cursorCol = static_cast<int16_t>(options.col);

  const std::string baseSequence = sequence(c, pcNumber(options.fg), pcNumber(options.bg), options.blink);
  Rendering rendering(baseSequence, withCase(text, options.letterCase));
  if (options.markup && door.markupSuppressed == 0) rendering.renderCodes(c, pcNumber(options.bg), baseSequence);
  const std::string plain = rendering.plain();

  door.cursorRow = clamped(door.cursorRow, 1, kLastRow);
  door.cursorCol = clamped(door.cursorCol, 1, kLastCol);
  if (options.centre && plain.size() <= 80) {
    door.cursorCol = static_cast<int16_t>(std::max<int>(1, (80 - static_cast<int>(plain.size())) / 2));
  }

  std::string out;
  if (c.ansiEnabled) {
    out = std::string(1, kEsc) + "[" + std::to_string(door.cursorRow) + ";" +
          std::to_string(door.cursorCol) + "f" + (c.graphics ? rendering.colour() : plain) +
          std::string(kNormalColours);
  } else {
    out = plain;
  }
  if (c.screenDisplay) {
    session.screen().placeCursor({door.cursorRow, door.cursorCol});
    session.screen().write(out);
  }
  session.send(options.bell ? out + '\a' : out);

  door.cursorCol = clamped(door.cursorCol + static_cast<int>(std::min<std::size_t>(plain.size(), 80)), 1,
                        kLastCol);
  if (options.newLine) newLines(session, 1);
  session.screen().setColours(PcColour::White, PcColour::Black);
  door.markupSuppressed = 0;
}

void newLines(Session& session, int count) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  if (count < 1) return;
  LocalScreen& screen = session.screen();
  for (int i = 0; i < count; ++i) {
    session.send("\r\n");
    if (c.screenDisplay) {
      if (screen.windowTop() != 1 || screen.windowBottom() != kLastRow) screen.setWindow(1, kLastRow);
      screen.newLine();
    }
    if (++door.cursorRow > kLastRow) {
      // The caller's screen scrolled; a lone CR as the last input already moved it.
      if (door.inputText != "\r") session.send("\r\n");
      door.cursorRow = kLastRow;
    }
  }
  door.cursorCol = 1;
}

void clearScreen(Session& session, PcColour colour) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  door.cursorRow = 1;
  door.cursorCol = 1;
  int bg = pcNumber(colour);
  if (bg > 31) {
    bg = 0;
  } else if (bg >= 8) {
    bg %= 8;
  }
  // ESC[H after the erase: a PC's ANSI driver homes the cursor on ESC[2J, but
  // today's terminals leave it where it was, and the screen files that follow
  // draw from wherever it stands.
  const std::string clear = colourSequence(c, 15, bg).joined() + "\x1b[2J\x1b[H";
  session.send(c.ansiEnabled ? clear : std::string(1, '\f'));
  if (c.screenDisplay) {
    LocalScreen& screen = session.screen();
    screen.placeCursor({1, 1});
    if (c.ansiEnabled) {
      screen.write(clear + "\r\n");
    } else {
      screen.clearWindow();
    }
    // Status lines drawn before the settings turned them off go with the clear.
    if (c.statusLinesOff != 0) blankBottomRows(screen);
    updateStatus(session);
  }
}

void clearToEndOfLine(Session& session, ScreenPosition at, PcColour bg) {
  const auto [row, col] = at;
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  if (row < 1 || row > kLastRow || col < 1 || col > kLastCol) return;
  const std::string erase = colourSequence(c, 15, pcNumber(bg)).joined() + "\x1b[0K";
  if (c.screenDisplay) {
    // No line end locally: on row 23 it would scroll the mirror of the
    // caller's screen, and the cursor is placed again below anyway.
    session.screen().placeCursor(at);
    session.screen().write(erase);
  }
  if (c.localMode == 0) {
    showText(session, "", {.fg = PcColour::Black, .row = row, .col = col});
    session.send(erase);
  }
  showText(session, "", {.fg = PcColour::Black});
  session.screen().placeCursor({door.cursorRow, door.cursorCol});
}

}  // namespace varra
