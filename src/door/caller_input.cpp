// The one input loop: the caller's port and the sysop's keyboard, line
// editing with echo and word wrap, the guards, the status redraw every 30
// seconds and the sysop keys.
#include "door/caller_input.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "display/error_report.h"
#include "display/status_lines.h"
#include "display/text_output.h"
#include "door/session_guards.h"
#include "door/sysop_keys.h"
#include "platform/keys.h"

namespace varra {

namespace {

constexpr int kLastCol = 80;
constexpr size_t kMaxSegments = 20;
constexpr int kTicksPerSecond = 18;

// What one pass of the loop found: the caller's byte (0: none) and the
// sysop's key.
struct PassInput {
  uint8_t remote = 0;
  std::optional<Key> key;
  // More of the caller's bytes are already received: the next pass must not
  // wait for them, even when this one took a byte the line ignores.
  bool moreReceived = false;

  bool any() const { return remote != 0 || key; }
  bool either(Key k) const { return Key::character(remote) == k || key == k; }
};

// The character a pass offers to the line. A local key wins over the caller's
// byte of the same pass, which is then lost; an extended or control key
// offers nothing.
std::optional<std::string> offeredCharacter(const PassInput& in) {
  if (!in.any()) return std::nullopt;
  const std::string candidate = in.key ? in.key->text() : std::string(1, static_cast<char>(in.remote));
  if (!isPrintable(candidate)) return std::nullopt;
  return candidate;
}

PassInput takeInput(Session& session) {
  PassInput in;
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  // Killed or hung up by the BBS: the same way out as a lost carrier, also
  // for a session without a port.
  checkCaller(session);
  if (c.localMode == 0 && session.port) {
    in.remote = session.port->receiveByte();
    if (door.useFossil && in.remote == '*') in.remote = 0;
    in.moreReceived = session.port->inputBuffered();
  }
  in.key = session.platform.keyboard.readKey();
  return in;
}

// The line being typed: the text on the current screen line (inputText) and
// the segments that word wrap moved off earlier lines.
class LineEditor {
 public:
  LineEditor(Session& session, const InputOptions& options)
      : session_(session), c_(session.caller), options_(options), startCol_(session_.door.cursorCol) {}

  void backspace() {
    if (!session_.door.inputText.empty()) {
      eraseLeft();
      session_.door.inputText.pop_back();
      session_.screen().placeCursor({session_.door.cursorRow, session_.door.cursorCol});
    }
    if (session_.door.inputText.empty() && !segments_.empty()) {
      session_.door.inputText = segments_.back();
      segments_.pop_back();
      segmentLength_ -= session_.door.inputText.size();
      const int lineStart = segments_.empty() ? startCol_ : 1;
      session_.door.cursorCol = static_cast<int16_t>(static_cast<int>(session_.door.inputText.size()) + lineStart);
      session_.door.cursorRow = static_cast<int16_t>(session_.door.cursorRow - 1);
      showText(session_, "");
    }
  }

  // A printable character typed; true when the line is complete.
  bool type(const std::string& ch) {
    session_.door.lastKeyTime = session_.secondsNow();
    session_.door.markupSuppressed = 1;
    if (options_.maxLength > 0 && !options_.returnAtMax && held() >= size_t(options_.maxLength)) {
      showText(session_, "", {.bell = true});
      return false;
    }
    if (options_.echo) showText(session_, ch, {.fg = options_.echoFg, .bg = options_.echoBg});
    session_.door.markupSuppressed = 0;
    session_.door.inputText += ch;
    wrap();
    return options_.maxLength > 0 && options_.returnAtMax && held() >= size_t(options_.maxLength);
  }

  std::string whole() const {
    std::string line;
    for (const std::string& segment : segments_) line += segment;
    return line + session_.door.inputText;
  }

 private:
  size_t held() const { return session_.door.inputText.size() + segmentLength_; }

  // The local screen reports where the erase left its cursor. Without the
  // local display the same move is worked out here, so that the caller's
  // next echo still lands where the caller's own cursor went back to.
  void eraseLeft() {
    if (c_.screenDisplay) {
      const ScreenPosition at = session_.screen().eraseLeft();
      session_.door.cursorRow = static_cast<int16_t>(at.row);
      session_.door.cursorCol = static_cast<int16_t>(at.col);
    } else if (session_.door.cursorCol > 1) {
      session_.door.cursorCol = static_cast<int16_t>(session_.door.cursorCol - 1);
    } else if (session_.door.cursorRow > 1) {
      session_.door.cursorRow = static_cast<int16_t>(session_.door.cursorRow - 1);
      session_.door.cursorCol = kLastCol;
    }
    session_.send("\b \b");
  }

  // At the screen edge the last word moves to the next line. Hidden input
  // never moves the cursor, so it never wraps; after 20 wraps the line runs
  // on like a line without blanks.
  void wrap() {
    if (!options_.echo || session_.door.cursorCol < kLastCol || segments_.size() >= kMaxSegments) return;
    const size_t blank = session_.door.inputText.rfind(' ');
    if (blank == std::string::npos) return;
    const std::string tail = session_.door.inputText.substr(blank + 1);
    segments_.push_back(session_.door.inputText.substr(0, blank + 1));
    segmentLength_ += blank + 1;
    session_.door.cursorCol = static_cast<int16_t>(session_.door.cursorCol - static_cast<int>(tail.size()));
    session_.door.markupSuppressed = 1;
    showText(session_, std::string(tail.size(), ' '),
             {.fg = options_.echoFg, .bg = options_.echoBg, .newLine = true, .markup = true});
    session_.door.markupSuppressed = 1;
    showText(session_, tail, {.fg = options_.echoFg, .bg = options_.echoBg, .markup = true});
    session_.door.inputText = tail;
  }

  Session& session_;
  CallerSession& c_;
  InputOptions options_;
  int startCol_;
  std::vector<std::string> segments_;
  size_t segmentLength_ = 0;
};

// Status lines at hh:mm:00 and hh:mm:30, once in that second.
class StatusRedraw {
 public:
  void onPass(Session& session, int32_t now) {
    if (now % 30 != 0 || now == redrawnAt_) return;
    updateStatus(session);
    redrawnAt_ = now;
  }

  // The next second of a redraw. While the lines are not shown a redraw
  // only recomputes the minutes used and left, which change with the minute:
  // the pass at hh:mm:00 is enough.
  static int32_t secondsUntilDue(const Session& session, int32_t now) {
    const CallerSession& c = session.caller;
    const int32_t period = c.screenDisplay && c.statusLinesOff == 0 ? 30 : 60;
    return period - now % period;
  }

 private:
  int32_t redrawnAt_ = -1;  // the second of the last redraw
};

// The longest sleep of the input loop while nothing at all is due.
constexpr int32_t kLongestSleep = 3600;

// Seconds from `now` to the next pass at which anything can happen without
// input: a guard, a status redraw, the end of the time limit.
int32_t secondsUntilDue(const Session& session, int32_t now, int32_t start, int32_t timeLimit) {
  int32_t due = std::min(kLongestSleep, StatusRedraw::secondsUntilDue(session, now));
  if (const auto guard = secondsUntilGuardDue(session, now)) due = std::min(due, *guard);
  // Over when more than the limit has passed since the start.
  if (timeLimit != 0) {
    if (const auto limit = secondsUntilToday(now, int64_t{start} + std::abs(int64_t{timeLimit}) + 1))
      due = std::min(due, *limit);
  }
  return std::max(due, 1);
}

void endOfInput(Session& session, const LineEditor& editor) {
  DoorState& door = session.door;
  if (door.skipNextNewLine == 1) {
    door.skipNextNewLine = 0;
  } else {
    newLines(session, 1);
  }
  door.inputText = editor.whole();
}

}  // namespace

bool isPrintable(std::string_view text) {
  if (text.size() != 1) return false;
  const auto c = static_cast<uint8_t>(text[0]);
  return c > 31 && c <= 127;
}

void readInput(Session& session, const InputOptions& options) {
  DoorState& door = session.door;
  session.screen().setCursorVisible(true);
  door.inputText.clear();
  int32_t start = session.secondsNow();
  door.lastKeyTime = start;
  showText(session, options.prompt,
           {.fg = options.promptFg,
            .bg = options.promptBg,
            .row = options.row,
            .col = options.col,
            .markup = true});
  // The line starts where the prompt left the cursor.
  LineEditor editor(session, options);
  StatusRedraw status;
  // The last wait ended on the caller's line hanging up or failing.
  bool lineGone = false;

  for (;;) {
    checkSessionGuards(session);
    status.onPass(session, session.secondsNow());
    const PassInput in = takeInput(session);

    if (in.either(Key::Backspace)) {
      editor.backspace();
    } else if (in.either(Key::Enter)) {
      endOfInput(session, editor);
      return;
    } else if (const auto ch = offeredCharacter(in)) {
      if (editor.type(*ch)) {
        endOfInput(session, editor);
        return;
      }
    }

    if (in.key) {
      door.lastKeyTime = session.secondsNow();
      const int32_t before = session.secondsNow();
      if (handleSysopKey(session, *in.key) == SysopKeyResult::ReturnEscape) {
        door.inputText = Key::Esc.text();
        return;
      }
      // A chat or shell is not the caller's time to answer.
      const int32_t spent = session.secondsNow() - before;
      if (spent > 0) start += spent;
    }

    if (options.timeLimit != 0 && session.secondsNow() - start > std::abs(options.timeLimit)) {
      door.inputText = "-1";
      return;
    }
    if (in.any() || in.moreReceived) continue;
    // Nothing taken although the line said it hung up: gone for good, also
    // where the port itself cannot tell (a descriptor that is not open).
    if (lineGone) handleCarrierLoss(session);
    const int32_t now = session.secondsNow();
    const Wake wake =
        session.platform.idle.untilInputOr(callerHandle(session), now,
                                           secondsUntilDue(session, now, start, options.timeLimit));
    lineGone = wake == Wake::CallerGone;
  }
}

void waitForEnter(Session& session) {
  DoorState& door = session.door;
  if (door.cursorRow == 23) newLines(session, 1);
  const int16_t row = door.cursorRow, col = door.cursorCol;
  clearToEndOfLine(session, {23, 1}, PcColour::Black);
  showText(session, " Press (%}ENTER}) to Continue ",
           {.fg = PcColour::LightRed, .row = 23, .col = 1, .centre = true, .markup = true});
  door.skipNextNewLine = 1;
  readInput(session, {.maxLength = 80, .echoFg = PcColour::Black, .returnAtMax = false, .echo = false});
  clearToEndOfLine(session, {23, 1}, PcColour::Black);
  door.cursorRow = row;
  door.cursorCol = col;
}

void waitForEnterOrExit(Session& session) {
  DoorState& door = session.door;
  if (door.cursorRow == 23) {
    newLines(session, 1);
  } else {
    clearToEndOfLine(session, {23, 1}, PcColour::Black);
  }
  const int16_t row = door.cursorRow, col = door.cursorCol;
  showText(session, " Press (%}ENTER}) to Continue or (%}E}) to Exit ",
           {.fg = PcColour::LightRed, .row = 23, .col = 1, .centre = true, .markup = true});
  door.skipNextNewLine = 1;
  readInput(session, {.echo = false});
  clearToEndOfLine(session, {23, 1}, PcColour::Black);
  door.cursorRow = row;
  door.cursorCol = col;
}

void pauseSeconds(Session& session, int seconds) {
  if (seconds <= 0) return;
  const Wake wake = session.platform.idle.pauseTicks(int64_t{seconds} * kTicksPerSecond, callerPort(session));
  // A caller gone during the pause is handled before the next step; on the
  // way out nothing more is to be done about it.
  if (session.leaving) return;
  if (wake == Wake::CallerGone) handleCarrierLoss(session);
  checkCaller(session);
}

void showErrorScreen(Session& session, std::string_view message, int seconds) {
  drawErrorScreen(session.screen());
  session.screen().write(message);
  pauseSeconds(session, seconds);
}

}  // namespace varra
