#include "utility/setup_utility.h"

#include "platform/errors.h"

namespace varra {

void runSetupUtility(Session& session) {
  session.screen().write("The setup utility is not built yet.\r\n");
  throw ProgramEnd{0};
}

}  // namespace varra
