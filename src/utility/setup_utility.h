#pragma once
// The sysop's setup menu (varra UTILITY).
#include "door/session.h"

namespace varra {

[[noreturn]] void runSetupUtility(Session& session);

}  // namespace varra
