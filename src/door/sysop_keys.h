#pragma once
// The sysop's keys, handed over by readInput when a key comes from the local
// keyboard.
#include "dropfiles/session.h"
#include "platform/keys.h"

namespace varra {

enum class SysopKeyResult { Continue, ReturnEscape };
// Acts on a local key; ReturnEscape asks readInput to return the Esc
// character at once (Esc during a chat). Keys that mean nothing are ignored.
SysopKeyResult handleSysopKey(Session& session, Key key);

}  // namespace varra
