#pragma once
// The byte traffic of a port over descriptors, shared by the stream and the
// serial-device ports: a receive buffer filled without blocking, complete
// writes, telnet when asked, the caller's escape sequences swallowed (after
// telnet, see caller_escapes.h), and the signs of a hang-up (end of input, a
// failed read or write, a hung-up descriptor). platform/ only.
//
// No call blocks without a deadline, even on the blocking descriptors a BBS
// hands over: sockets are written with MSG_DONTWAIT, any other output is made
// non-blocking while the line lives (its flags go back when it ends), and a
// send waits for room at most the stall limit since the caller last took
// anything. A caller who takes nothing for that long is gone.
//
// Bytes are timed by their arrival, which tells a lone Esc from a key's
// sequence: the door reads as it waits for input, and while it is busy with a
// pause, the pause gathers what arrives (gather). At most kBufferLimit
// received data bytes wait to be taken; what comes beyond is dropped (a flood
// would otherwise fill the memory while the door looks for an answer).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/caller_escapes.h"
#include "platform/nonblocking_while_held.h"
#include "platform/telnet.h"

namespace varra {

class DescriptorLine {
 public:
  static constexpr std::chrono::milliseconds kStallLimit{60 * 1000};
  static constexpr size_t kBufferLimit = 4096;
  // How long after awaitCursorReport gives up a late answer is still
  // swallowed rather than given to the game as typing.
  static constexpr std::chrono::milliseconds kLateAnswer{5000};

  // in and out may be the same descriptor; neither is owned.
  DescriptorLine(int in, int out, std::chrono::milliseconds stallLimit = kStallLimit);
  DescriptorLine(const DescriptorLine&) = delete;
  DescriptorLine& operator=(const DescriptorLine&) = delete;

  // Speaks telnet from now on; sends the opening offer.
  void startTelnet();
  bool telnet() const { return telnet_.has_value(); }

  // The next received data byte, if one is waiting. Never blocks, but for a
  // read that ends inside an escape sequence: the rest of it follows at once,
  // so that read waits for it at most CallerEscapes::kSequenceWaitMs.
  std::optional<uint8_t> takeByte();
  // The caller is gone: a write failed, or the input ended and every byte
  // received before the end has been taken.
  bool hungUp();
  // Writes every byte (doubled IAC on telnet), waiting for room as needed.
  // False when the line failed, the caller took nothing for the stall limit,
  // or a hang-up signal arrived; the rest is dropped.
  bool send(std::string_view bytes);

  // Reads what has arrived, timing it now, and keeps its data bytes for
  // takeByte. False once there is nothing more to read (the input ended or
  // the line failed).
  bool gather();

  // Waits at most `within` for the terminal's answer to a cursor-position
  // request. Data bytes that come meanwhile stay for takeByte, up to the
  // buffer limit. An answer that comes up to kLateAnswer later is dropped.
  std::optional<CursorPosition> awaitCursorReport(std::chrono::milliseconds within);

  int inputHandle() const { return in_; }
  // Data bytes received and not yet taken.
  bool buffered() const { return next_ < received_.size(); }

 private:
  void pump();
  void readWaiting();
  void keep(std::string_view data);
  bool inputArrives(int64_t withinMs) const;
  bool writeAll(std::string_view bytes);
  bool awaitRoom(std::chrono::steady_clock::time_point deadline) const;
  void probeOutput();

  int in_, out_;
  std::chrono::milliseconds stallLimit_;
  // A socket is read without waiting by the call itself, with no poll first
  // and without changing the descriptor's flags, which the BBS shares.
  bool inputIsSocket_ = false;
  bool outputIsSocket_ = false;  // written with MSG_NOSIGNAL: a gone caller is an error, not a signal
  // Output on the very file of the input (both ends of one socket or pty)
  // shows a hang-up on the input already.
  bool outputIsInput_ = false;
  std::optional<NonBlockingWhileHeld> nonBlockingOutput_;  // not for a socket
  std::optional<TelnetCodec> telnet_;
  CallerEscapes escapes_;
  std::string received_;
  size_t next_ = 0;
  bool inputEnded_ = false;
  bool failed_ = false;
};

}  // namespace varra
