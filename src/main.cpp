// varra: the door for one caller, or the setup utility with UTILITY.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "dropfiles/session.h"
#include "game/main_line.h"
#include "platform/errors.h"
#include "platform/real_platform.h"
#include "platform/standard_streams.h"
#include "utility/setup_utility.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream must not be
  // taken by the door's own files and pass for the caller's line.
  varra::fillClosedStandardStreams();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto information = varra::informationText(arguments)) {
    std::fputs(information->c_str(), stdout);
    return 0;
  }
  const std::string commandLine = varra::commandLineText(arguments);
  int exitCode = 0;
  std::string standardError;
  try {
    auto platform = varra::RealPlatform::create(commandLine);
    varra::Session session(platform->services());
    try {
      // UTILITY alone is the setup menu; any other command line is the door.
      if (commandLine == "UTILITY") varra::runSetupUtility(session);
      varra::runProgram(session, commandLine);
    } catch (const varra::ProgramEnd& end) {
      platform->present();
      exitCode = end.exitCode;
      standardError = end.standardError;
    }
  } catch (const varra::ProgramEnd& end) {
    exitCode = end.exitCode;
    standardError = end.standardError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varra: %s\n", e.what());
    exitCode = 0;
  }
  std::fputs(standardError.c_str(), stderr);
  return exitCode;
}
