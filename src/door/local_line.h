#pragma once
// A line typed at the sysop's keyboard (the LOCAL logon and the setup
// utility), echoed on the local screen.
#include <optional>
#include <string>

#include "dropfiles/session.h"

namespace varra {

// Printable keys are echoed and kept, Backspace takes the last one back, Enter
// ends the line. When the keyboard's input has ended, a partly typed line is
// returned as it is, and nothing typed gives std::nullopt.
std::optional<std::string> readLocalLine(Session& session);

}  // namespace varra
