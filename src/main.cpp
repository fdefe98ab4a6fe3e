// varra: the door for one caller, or the setup utility with UTILITY.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "dropfiles/session.h"
#include "game/main_line.h"
#include "platform/errors.h"
#include "platform/real_platform.h"
#include "platform/standard_streams.h"
#include "platform/text_rules.h"
#include "utility/setup_utility.h"

namespace {

// How a run ended, and the descriptors that lead to its caller.
struct Outcome {
  int exitCode = varra::exitcode::Normal;
  std::string standardError = {};
  std::vector<int> callerDescriptors = {};
};

// With /FD the caller is on the standard streams; a DOOR32.SYS names the
// descriptor of its connection.
std::vector<int> callerDescriptors(const std::string& commandLine, const varra::CallerSession* caller) {
  std::vector<int> descriptors;
  if (varra::contains(commandLine, "/FD")) descriptors = {STDIN_FILENO, STDOUT_FILENO};
  if (caller != nullptr && caller->socketHandle >= 0 && (caller->commType == 1 || caller->commType == 2))
    descriptors.push_back(caller->socketHandle);
  return descriptors;
}

Outcome run(const std::string& commandLine) {
  Outcome outcome{.callerDescriptors = callerDescriptors(commandLine, nullptr)};
  try {
    auto platform = varra::RealPlatform::create(commandLine);
    varra::Session session(platform->services());
    try {
      // UTILITY alone is the setup menu; any other command line is the door.
      if (commandLine == "UTILITY") varra::runSetupUtility(session);
      varra::runProgram(session, commandLine);
    } catch (const varra::ProgramEnd& end) {
      platform->present();
      outcome.exitCode = end.exitCode;
      outcome.standardError = end.standardError;
    }
    outcome.callerDescriptors = callerDescriptors(commandLine, &session.caller);
  } catch (const varra::ProgramEnd& end) {
    outcome.exitCode = end.exitCode;
    outcome.standardError = end.standardError;
  } catch (const std::exception& e) {
    outcome.exitCode = varra::exitcode::Failure;
    outcome.standardError = std::string("varra: ") + e.what() + "\n";
  }
  return outcome;
}

// Standard error that is the caller's line gets nothing: the caller must
// never see the sysop's messages.
bool standardErrorIsTheCallers(const std::vector<int>& callerDescriptors) {
  for (const int fd : callerDescriptors)
    if (varra::isSameOpenFile(STDERR_FILENO, fd)) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream must not be
  // taken by the door's own files and pass for the caller's line.
  varra::fillClosedStandardStreams();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto information = varra::informationText(arguments)) {
    std::fputs(information->c_str(), stdout);
    return varra::exitcode::Normal;
  }
  if (const auto usage = varra::usageError(arguments)) {
    std::fputs(usage->c_str(), stderr);
    return varra::exitcode::Usage;
  }
  const Outcome outcome = run(varra::commandLineText(arguments));
  if (!standardErrorIsTheCallers(outcome.callerDescriptors))
    std::fputs(outcome.standardError.c_str(), stderr);
  return outcome.exitCode;
}
