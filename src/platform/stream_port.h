#pragma once
// The serial port kit over a pair of descriptors: standard input and output
// (/FD), or one inherited socket or line used both ways. The descriptors stay
// open when the port is closed; they belong to the process.
//
// openPort answers kDriverPresent when both descriptors are open and neither
// is the null device. A terminal on the input is made byte-transparent while
// the port is open and restored on closePort and destruction. A socket on the
// input speaks telnet unless the caller of the constructor decides otherwise
// (VARRA_TELNET). The carrier is lost when the input ends or fails, a write
// fails, the output's reader goes away, or a hang-up signal arrives.
#include <optional>

#include "platform/caller_charset.h"
#include "platform/raw_mode.h"
#include "platform/line_port.h"

namespace varra {

struct CallerLineLimits {
  // How long a send waits for a caller who takes nothing.
  std::chrono::milliseconds stall = DescriptorLine::kStallLimit;
  // How long the door waits for the terminal's answer when it asks.
  std::chrono::milliseconds answer{1000};
};

class StreamPort final : public LinePort {
 public:
  // telnet: std::nullopt decides by the input (a socket speaks telnet).
  // charset: what the caller's terminal shows (caller_charset.h); for UTF-8,
  // bytes 128 to 255 are sent as the UTF-8 form of their PC glyph. Ask:
  // openPort asks the terminal, waiting at most limits.answer.
  StreamPort(int in, int out, std::optional<bool> telnet,
             CallerCharset charset = CallerCharset::Cp437, CallerLineLimits limits = {});

  uint16_t openPort(const PortSettings& settings) override;
  void closePort() override;
  bool carrierLost() override;
  void sendText(std::string_view bytes) override;
  int pollHandle() const override { return in_; }
  bool refreshable() const override { return false; }

  bool speaksTelnet() const { return line_ && line_->telnet(); }
  // Cp437 or Utf8; Ask until the port has been opened.
  CallerCharset charset() const { return charset_; }

 private:
  void askCharset();

  int in_, out_;
  std::optional<bool> telnet_;
  CallerLineLimits limits_;
  SavedTermios terminal_;
  CallerCharset charset_;
};

// Whether a descriptor is a socket (the telnet default of a stream port).
bool isSocket(int fd);

}  // namespace varra
