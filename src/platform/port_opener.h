#pragma once
// Chooses the transport that stands for the serial port: the standard streams
// (with /FD), a serial device (COMn), or whatever a test supplies.
#include <memory>

#include "platform/serial_port.h"

namespace varra {

// How the caller is reached: the standard streams (useFossil, from /FD), an
// inherited descriptor (a socket or serial line handed over by the BBS), or
// otherwise the serial device COMn given to openPort.
struct PortRequest {
  bool useFossil = false;
  int inheritedHandle = -1;
};

class PortOpener {
 public:
  virtual ~PortOpener() = default;
  virtual std::unique_ptr<SerialPort> make(const PortRequest& request) = 0;
};

}  // namespace varra
