#pragma once
// The byte traffic of a port over descriptors, shared by the stream and the
// serial-device ports: a receive buffer filled without blocking, complete
// writes, telnet when asked, and the signs of a hang-up (end of input, a
// failed read or write, a hung-up descriptor). platform/ only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/telnet.h"

namespace varra {

class DescriptorLine {
 public:
  // in and out may be the same descriptor; neither is owned.
  DescriptorLine(int in, int out);

  // Speaks telnet from now on; sends the opening offer.
  void startTelnet();
  bool telnet() const { return telnet_.has_value(); }

  // The next received data byte, if one is waiting; never blocks.
  std::optional<uint8_t> takeByte();
  // The caller is gone: a write failed, or the input ended and every byte
  // received before the end has been taken.
  bool hungUp();
  // Writes every byte (doubled IAC on telnet), waiting for room as needed.
  // False when the line failed or a hang-up signal arrived; the rest is
  // dropped.
  bool send(std::string_view bytes);

  int inputHandle() const { return in_; }

 private:
  void pump();
  bool writeAll(std::string_view bytes);
  void probeOutput();

  int in_, out_;
  // A socket is read without waiting by the call itself, with no poll first
  // and without changing the descriptor's flags, which the BBS shares.
  bool inputIsSocket_ = false;
  bool outputIsSocket_ = false;  // written with MSG_NOSIGNAL: a gone caller is an error, not a signal
  // Output on the very file of the input (both ends of one socket or pty)
  // shows a hang-up on the input already.
  bool outputIsInput_ = false;
  std::optional<TelnetCodec> telnet_;
  std::string received_;
  size_t next_ = 0;
  bool inputEnded_ = false;
  bool failed_ = false;
};

}  // namespace varra
