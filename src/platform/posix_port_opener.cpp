#include "platform/posix_port_opener.h"

#include <unistd.h>

#include "platform/serial_device_port.h"
#include "platform/stream_port.h"

namespace varra {
namespace {

// VARRA_TELNET=1 or 0 forces the choice; anything else lets the port decide.
std::optional<bool> telnetOverride(const Environment& environment) {
  const std::optional<std::string> value = environment.get("VARRA_TELNET");
  if (value == "1") return true;
  if (value == "0") return false;
  return std::nullopt;
}

// VARRA_CALLER_UTF8: 1 the caller's terminal shows UTF-8 (a plain telnet
// client), so the PC characters of the screens are sent in that form; auto
// asks the terminal.
CallerCharset callerCharset(const Environment& environment) {
  return callerCharsetSetting(environment.get("VARRA_CALLER_UTF8"));
}

}  // namespace

PosixPortOpener::PosixPortOpener(const Environment& environment) : environment_(environment) {}

std::unique_ptr<SerialPort> PosixPortOpener::make(const PortRequest& request) {
  // A descriptor the BBS handed over names the caller, whatever else the
  // command line says.
  if (request.inheritedHandle >= 0)
    return std::make_unique<StreamPort>(request.inheritedHandle, request.inheritedHandle,
                                        telnetOverride(environment_), callerCharset(environment_));
  if (request.useFossil)
    return std::make_unique<StreamPort>(STDIN_FILENO, STDOUT_FILENO, telnetOverride(environment_),
                                        callerCharset(environment_));
  return std::make_unique<SerialDevicePort>(environment_);
}

}  // namespace varra
