#pragma once
// The services of a real run: the system clock, the game directory, the
// sysop's terminal (when there is one) and the transports to the caller.
// Destroying it gives the terminal back as it was found.
#include <memory>
#include <string>

#include "door/session.h"

namespace varra {

class RealPlatform {
 public:
  // commandLine decides which terminal is the sysop's: LOCAL sessions use
  // /dev/tty; /FD sessions only VARRA_CONSOLE (the caller owns stdin/stdout).
  static std::unique_ptr<RealPlatform> create(const std::string& commandLine);
  virtual ~RealPlatform() = default;
  virtual Services& services() = 0;
  // Draws what changed on the local screen model to the sysop's terminal.
  virtual void present() = 0;
};

}  // namespace varra
