#pragma once
// The serial port kit on a serial device. COMn is the device named by the
// environment variable VARRA_COMn, else /dev/ttyS(n-1). The line is made
// byte-transparent with its speed and character format left as the BBS set
// them; flow control 3 is RTS/CTS plus XON/XOFF. The carrier is the DCD line;
// a device without modem lines (a pty) loses it when the other end closes.
// closePort puts the saved settings back and never drops DTR.
//
// A device that cannot be opened is not a "missing driver" (the door does not
// look at the status in this mode): openPort throws PlatformError, 70 when
// access is denied, else 68 "Device unavailable", for the door's error trap.
#include <string>

#include "platform/environment.h"
#include "platform/raw_mode.h"
#include "platform/line_port.h"
#include "platform/unique_fd.h"

namespace varra {

class SerialDevicePort final : public LinePort {
 public:
  explicit SerialDevicePort(const Environment& environment) : environment_(environment) {}
  // The line gives the device's flags back before the device closes.
  ~SerialDevicePort() override { line_.reset(); }
  SerialDevicePort(const SerialDevicePort&) = delete;
  SerialDevicePort& operator=(const SerialDevicePort&) = delete;

  uint16_t openPort(const PortSettings& settings) override;
  void closePort() override;
  bool carrierLost() override;
  void sendText(std::string_view bytes) override;
  int pollHandle() const override { return device_.get(); }

  // The device that stands for COMn.
  static std::string devicePath(const Environment& environment, int portNumber);

 private:
  const Environment& environment_;
  UniqueFd device_;  // declared before terminal_: settings go back before the close
  SavedTermios terminal_;
};

}  // namespace varra
