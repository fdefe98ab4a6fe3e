#pragma once
// What the ports to the caller (a serial device, the standard streams) answer
// alike while the caller is on a DescriptorLine: the bytes received, and a
// loss of carrier a failed send raised.
#include <cstdint>
#include <optional>

#include "platform/descriptor_line.h"
#include "platform/serial_port.h"

namespace varra {

class LinePort : public SerialPort {
 public:
  // The next data byte while the line is open, else 0.
  uint8_t receiveByte() override { return line_ ? line_->takeByte().value_or(0) : 0; }
  bool carrierLossRaised() const override { return raised_; }
  bool inputBuffered() const override { return line_ && line_->buffered(); }
  bool gatherInput() override { return line_ && line_->gather(); }

 protected:
  // While the port is open; its end gives the descriptors' flags back.
  std::optional<DescriptorLine> line_;
  bool raised_ = false;
};

}  // namespace varra
