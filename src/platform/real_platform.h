#pragma once
// The services of a real run: the system clock, the game directory, the
// sysop's terminal (when there is one) and the transports to the caller.
// Destroying it gives the terminal back as it was found.
#include <memory>
#include <string>

#include "platform/services.h"

namespace varra {

// Where the sysop's console is. VARRA_CONSOLE=none: nowhere; VARRA_CONSOLE
// naming a device: that terminal. Otherwise by the command line: UTILITY uses
// the standard streams; LOCAL sessions /dev/tty (else the standard streams);
// sessions from a drop file none, whatever terminal they run on.
struct ConsoleChoice {
  enum class Kind { None, StandardStreams, Device };
  Kind kind = Kind::None;
  std::string device;
  bool standardStreamsIfDeviceFails = false;
  bool operator==(const ConsoleChoice&) const = default;
};

ConsoleChoice chooseConsole(const std::string& commandLine, const Environment& environment);

class RealPlatform {
 public:
  // commandLine as the program received it (upper-cased).
  static std::unique_ptr<RealPlatform> create(const std::string& commandLine);
  virtual ~RealPlatform() = default;
  virtual Services& services() = 0;
  // Draws what changed on the local screen model to the sysop's terminal.
  virtual void present() = 0;
};

}  // namespace varra
