#include "game/main_line.h"

#include "door/leave_door.h"
#include "door/start_door.h"
#include "platform/errors.h"
#include "utility/setup_utility.h"

namespace varra {

std::string commandLineText(const std::vector<std::string>& arguments) {
  std::string text;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                   : text.find_first_not_of(' '));
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void runProgram(Session& session, const std::string& commandLine) {
  session.commandLine = commandLine;
  if (commandLine == "UTILITY") runSetupUtility(session);
  CallerSession& caller = session.caller;
  caller.programTitle = "Varra!";
  caller.versionText = " Version 1.40";
  caller.gameTitle = "Varra!";
  startDoor(session);
  caller.arrowKeyInput = 0;
  leaveDoor(session, "Y");
}

}  // namespace varra
