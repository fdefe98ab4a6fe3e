#pragma once
// Screen files (plain or ANSI) sent to the caller and shown locally.
#include <string>

#include "door/screen_start.h"
#include "dropfiles/session.h"

namespace varra {

void showScreenFile(Session& session, const std::string& fileName, ScreenStart start);

}  // namespace varra
