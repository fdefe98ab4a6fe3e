#pragma once
// The transports of a real run: with /FD the standard streams, with an
// inherited descriptor that descriptor both ways (telnet when it is a
// socket), otherwise the serial device COMn named in openPort's settings.
// VARRA_TELNET=0 or 1 overrides the telnet choice. While the opener lives,
// hang-up signals are caught (see hangup_signals.h).
#include <memory>

#include "platform/environment.h"
#include "platform/hangup_signals.h"
#include "platform/port_opener.h"

namespace varra {

class PosixPortOpener final : public PortOpener {
 public:
  explicit PosixPortOpener(const Environment& environment);
  std::unique_ptr<SerialPort> make(const PortRequest& request) override;

 private:
  const Environment& environment_;
  HangupSignals hangupSignals_;
};

}  // namespace varra
