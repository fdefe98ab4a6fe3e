#pragma once
// Chooses the transport that stands for the serial port: the standard streams
// (with /FD), a serial device (COMn), or whatever a test supplies.
#include <memory>

#include "door/serial_port.h"

namespace varra {

class PortOpener {
 public:
  virtual ~PortOpener() = default;
  virtual std::unique_ptr<SerialPort> make(bool useFossil) = 0;
};

}  // namespace varra
