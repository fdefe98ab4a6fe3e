/*
 * Opens the device that stands for COMn and saves its settings. A transparent copy with the chosen
 * flow control and no HUPCL is applied, and the descriptor is wrapped in a line that carries the
 * bytes. openPort closes any earlier port first, so it may be called again. The carrier counts as
 * lost on a hang-up signal, on the line's own end of input, or on a clear DCD bit. sendText sets
 * raised_ when a send meets a lost carrier.
 */
#include "platform/serial_device_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/hangup_signals.h"

namespace varra {
namespace {

[[noreturn]] void unavailable(const std::string& path, int err) {
  // EACCES or EPERM become PermissionDenied; any other errno, for instance ENOENT for a missing
  // device, becomes DeviceUnavailable.
  const int number = (err == EACCES || err == EPERM) ? errnum::PermissionDenied
                                                     : errnum::DeviceUnavailable;
  throw PlatformError(number, "serial device " + path + ": " + std::strerror(err));
}

// Flow control as the door kit numbers it: bit 0 XON/XOFF, bit 1 RTS/CTS.
void setFlowControl(termios& t, int flowControl) {
  if (flowControl & 1) t.c_iflag |= IXON | IXOFF;
  if (flowControl & 2) t.c_cflag |= CRTSCTS;
}

}  // namespace

std::string SerialDevicePort::devicePath(const Environment& environment, int portNumber) {
  if (auto named = environment.get("VARRA_COM" + std::to_string(portNumber)); named && !named->empty())
    return *named;
  // With VARRA_COMn unset or empty, port 1 maps to /dev/ttyS0 and port 2 to /dev/ttyS1.
  return "/dev/ttyS" + std::to_string(portNumber - 1);
}

uint16_t SerialDevicePort::openPort(const PortSettings& settings) {
  closePort();
  const std::string path = devicePath(environment_, settings.portNumber);
  // Non-blocking: opening must not wait for the carrier, and reads never wait.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) unavailable(path, errno);
  // save fails when the descriptor is not a terminal; errno is then the one tcgetattr left.
  if (!terminal_.save(fd.get())) unavailable(path, errno);
  terminal_.keepLineUpOnClose();
  termios raw = terminal_.saved();
  makeTransparent(raw);
  setFlowControl(raw, settings.flowControl);
  raw.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  if (!terminal_.apply(raw)) {
    // errno is kept before restore(), whose tcsetattr call may overwrite it.
    const int err = errno;
    terminal_.restore();
    unavailable(path, err);
  }
  device_ = std::move(fd);
  line_.emplace(device_.get(), device_.get());
  return kDriverPresent;
}

void SerialDevicePort::closePort() {
  terminal_.restore();
  line_.reset();
  device_.reset();
}

bool SerialDevicePort::carrierLost() {
  if (!line_) return false;
  if (hangupRequested() || line_->hungUp()) return true;
  int lines = 0;
  // TIOCMGET fails on a device without modem lines. Only a successful read of the bits can report
  // a clear carrier.
  if (::ioctl(device_.get(), TIOCMGET, &lines) == 0) return (lines & TIOCM_CAR) == 0;
  return false;  // no modem lines: the end of input above is the only sign
}

void SerialDevicePort::sendText(std::string_view bytes) {
  if (!line_) return;
  if (carrierLost() || !line_->send(bytes)) raised_ = true;
}

}  // namespace varra
