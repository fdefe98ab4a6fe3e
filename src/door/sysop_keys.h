#pragma once
// The sysop's keys, handed over by readInput when a key comes from the local
// keyboard.
#include <cstdint>

#include "dropfiles/session.h"

namespace varra {

enum class SysopKeyResult { Continue, ReturnEscape };
// Acts on a local key code (keyCodeOf); ReturnEscape asks readInput to return
// the Esc character at once (Esc during a chat).
SysopKeyResult handleSysopKey(Session& session, int32_t keyCode);

}  // namespace varra
