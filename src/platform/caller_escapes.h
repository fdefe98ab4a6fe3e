#pragma once
// The escape sequences a caller's terminal sends for its arrow, function,
// Home/End and editing keys (ANSI, VT100, xterm, SyncTERM), and its answers
// to the door's requests, swallowed whole before the game sees a byte: as a
// pure codec, like the telnet one. Bytes and the time they arrived go in, the
// caller's data comes out; state carries across calls, so a sequence split
// over two reads is still recognised.
//
// CSI (ESC [) runs to its final byte (0x40-0x7E); SS3 (ESC O) takes one more
// byte, after optional parameters; ESC [ [ x is the Linux console's F1-F5. A
// lone ESC is dropped (the game ignores the caller's Esc key anyway), and
// ESC followed by anything else gives that byte to the game. Two things end
// a sequence that never completes, so that it never eats the game's input:
// a length limit, and a short wait: a byte that comes later than
// kSequenceWaitMs after the previous one of an unfinished sequence is typed
// on its own (a lone Esc, then a letter), and the unfinished part is dropped.
// A control byte inside a sequence ends it too and reaches the game.
//
// While the door waits for the terminal's answer to a cursor-position request
// (and for a while after it stops waiting), the answer's shape, ESC [ row ;
// column R, is followed however slowly its bytes come: a slow link drips it.
// A byte that leaves that shape gives the held bytes after the ESC to the
// game, as if the ESC had been a lone Esc, and then counts as usual.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varra {

// Where a terminal says its cursor is, in its answer to ESC [ 6 n.
struct CursorPosition {
  int row = 0, column = 0;
  bool operator==(const CursorPosition&) const = default;
};

class CallerEscapes {
 public:
  static constexpr int64_t kSequenceWaitMs = 50;
  // No key sends more; a longer run is not a key and is given up.
  static constexpr size_t kMaxSequence = 32;

  // The data bytes among bytes that arrived at nowMs (milliseconds on any
  // steady scale). Empty bytes say that nothing more came by nowMs.
  std::string filter(std::string_view bytes, int64_t nowMs);
  // An unfinished sequence is waiting for its next byte.
  bool pending() const { return state_ != State::Data; }
  // Milliseconds until an unfinished sequence is given up; -1 when none waits.
  int64_t msUntilGivenUp(int64_t nowMs) const;
  // The last cursor-position report swallowed, once.
  std::optional<CursorPosition> takeCursorReport();
  // Follows a cursor-position answer without the wait until untilMs.
  void awaitAnswerUntil(int64_t untilMs) { answerUntilMs_ = untilMs; }

 private:
  enum class State { Data, Escape, Csi, LinuxConsole, Ss3 };
  void take(char c, int64_t nowMs, std::string& data);
  void giveUp(int64_t nowMs);
  bool followsAnswer(char c, int64_t nowMs, std::string& data);
  void begin(State state, char c);
  void complete(char c);

  State state_ = State::Data;
  std::string sequence_;  // the unfinished sequence, ESC first
  int64_t lastByteMs_ = 0;
  std::optional<CursorPosition> cursorReport_;
  int64_t answerUntilMs_ = 0;
  // The start of a cursor-position answer, held past the wait.
  std::string answer_;
};

}  // namespace varra
