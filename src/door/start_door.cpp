// Door start-up: the command line, the door configuration file, the drop
// file's reader, the local or remote session, the status lines and the port.
#include "door/start_door.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "display/error_report.h"
#include "display/status_lines.h"
#include "display/text_output.h"
#include "door/caller_input.h"
#include "door/session_guards.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/drop_formats.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text_rules.h"

namespace varra {

namespace {

// The step that failures of the door configuration file and of the choice of
// its reader are reported with.
constexpr int kConfigurationStep = 10;

// Marks in the drop-file path and the environment variables that replace them
// (the first occurrence of each, in this order).
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPathVariables = {{
    {"%PCBDRIVE%", "PCBDRIVE"},
    {"%PCBDIR%", "PCBDIR"},
    {"%PCBNODE%", "PCBNODE"},
    {"%WCNODEID%", "WCNODEID"},
}};

std::string environmentValue(const Session& session, std::string_view name) {
  return session.platform.environment.get(std::string(name)).value_or("");
}

std::string substitutedPath(const Session& session, std::string path) {
  for (const auto& [mark, name] : kPathVariables) {
    const size_t at = path.find(mark);
    if (at != std::string::npos) path.replace(at, mark.size(), environmentValue(session, name));
  }
  return path;
}

// Leading blanks removed and a to z upper-cased, as the program keeps it.
std::string normalisedCommandLine(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return upperCasedAscii(first == std::string_view::npos ? std::string_view{} : text.substr(first));
}

// "/n" (or two characters at the start without a "/"), or the IRQ variable
// when %IRQ% is given; only when a "/" or "*" is on the command line.
int interruptLine(const Session& session, const std::string& commandLine) {
  if (!contains(commandLine, "/") && !contains(commandLine, "*")) return 0;
  if (contains(commandLine, "%IRQ%")) return leadingNumber(environmentValue(session, "IRQ"));
  const size_t slash = commandLine.find('/');
  return leadingNumber(slash == std::string::npos ? commandLine.substr(0, 2) : commandLine.substr(slash + 1, 2));
}

std::string firstWord(const std::string& commandLine) {
  return trimmedBlanks(commandLine.substr(0, commandLine.find(' ')));
}

void setUpLocalSession(Session& session) {
  CallerSession& c = session.caller;
  const LocalTime now = session.now();
  const std::string date = dateText(now);  // mm-dd-yyyy
  c.userName = c.firstName = "SysOp";
  c.minutesLeftAtStart = 999;
  c.timesOn = 1;
  c.bbsName = "Local";
  c.comPort = 1;
  c.localMode = 1;
  c.nodeNumber = 1;
  c.screenDisplay = true;
  c.logonTime = hoursAndMinutes(now);
  c.logonMinute = static_cast<int16_t>(minuteOfDay(now));
  c.lastCallDate = date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
  c.baudRate = c.portRate = "LOCAL";
  c.ansiEnabled = c.graphics = true;
}

[[noreturn]] void noConfigurationFile(Session& session) {
  showErrorScreen(session, "No Configuration file has been specified!", 3);
  throw ProgramEnd{exitcode::Usage, std::string(kUsageLine) + "\n"};
}

// Shown as the original door showed it, then recorded as a failure of the
// configuration file: which path, from which file.
[[noreturn]] void unknownDropFile(Session& session, const std::string& configName) {
  LocalScreen& screen = session.screen();
  screen.bell();
  screen.write(
      "\r\n"
      "Configuration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS, or DOOR32.SYS.\r\n");
  pauseSeconds(session, 3);
  recordFailure(session, errnum::BadFileName, kConfigurationStep,
                session.caller.dropFilePath + " (line 1 of " + configName +
                    "): not a drop file the door knows");
}

// A caller without a name would be recorded as nobody: a failure of the
// drop file, reported with the step of its reader.
void checkCallerName(const Session& session, const DropFormat& format) {
  if (hasVisibleCharacter(session.caller.userName)) return;
  throw StepFailure{errnum::InputPastEnd, format.readStep,
                    session.files().resolve(session.caller.dropFilePath).string() +
                        ": the caller's name is empty"};
}

// Lines 1 to 4 of the door configuration file.
DoorConfigLines readDoorConfiguration(Session& session, const std::string& name) {
  DoorConfigLines lines = session.files().readLines(name);
  if (lines.size() < 4) throw PlatformError(errnum::InputPastEnd, "door configuration shorter than four lines");
  CallerSession& c = session.caller;
  c.dropFilePath = substitutedPath(session, upperCasedAscii(trimmedBlanks(lines[0])));
  c.bbsName = trimmedBlanks(lines[1]);
  c.sysopFirstName = trimmedBlanks(lines[2]);
  c.sysopLastName = trimmedBlanks(lines[3]);
  c.sysopName = c.sysopFirstName + " " + c.sysopLastName;
  return lines;
}

void readConfigurationAndDropFile(Session& session, const std::string& configName) {
  reportedAtStep(session, StepMarker{kConfigurationStep}, [&] {
    const DoorConfigLines lines = readDoorConfiguration(session, configName);
    const DropFormat* format = dropFormatForPath(session.caller.dropFilePath);
    if (format == nullptr) unknownDropFile(session, configName);
    format->read(session, lines);
    checkCallerName(session, *format);
  });
}

// An inherited descriptor of DOOR32.SYS (socket or serial line); without one
// the caller is on the standard streams.
PortRequest portRequestFor(const CallerSession& c, const DoorState& door) {
  if (c.commType == 1 || c.commType == 2) {
    if (c.socketHandle >= 0) return PortRequest{door.useFossil, c.socketHandle};
    return PortRequest{true, -1};
  }
  return PortRequest{door.useFossil, -1};
}

}  // namespace

void openSessionPort(Session& session) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  const PortRequest request = portRequestFor(c, door);
  session.callerGonePath = handleCarrierLoss;
  if (!session.port) session.port = session.platform.ports.make(request);
  const PortSettings settings{c.comPort, 0, 0, 0, 3, request.useFossil, door.irqNumber};
  door.fossilStatus = session.port ? session.port->openPort(settings) : 0;
  const bool driverAnswers = request.useFossil || request.inheritedHandle >= 0;
  if (driverAnswers && door.fossilStatus != kDriverPresent) {
    // A connection the BBS handed over that is not there (a descriptor that
    // is not open) is a caller already gone, not a missing driver.
    if (request.inheritedHandle >= 0) handleCarrierLoss(session);
    clearScreen(session, PcColour::Black);
    showText(session, "Fossil driver not initialized!",
             {.fg = PcColour::LightRed, .blink = true, .row = 10, .newLine = true, .centre = true});
    pauseSeconds(session, 5);
  }
}

void startDoor(Session& session) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  // The operating-system version check of the original has nothing to test
  // here: every system this runs on passes it.
  c.timeAdjust = 0;
  const LocalTime now = session.now();
  door.doorStartMinute = static_cast<int16_t>(minuteOfDay(now));
  door.lastKeyTime = secondsSinceMidnight(now);
  door.cursorRow = door.cursorCol = 1;

  const std::string commandLine = normalisedCommandLine(session.commandLine);
  door.useFossil = contains(commandLine, "/FD");
  door.irqNumber = static_cast<int16_t>(interruptLine(session, commandLine));

  if (hasWord(commandLine, "LOCAL")) {
    setUpLocalSession(session);
  } else {
    const std::string configName = firstWord(commandLine);
    if (configName.empty()) noConfigurationFile(session);
    readConfigurationAndDropFile(session, configName);
  }

  if (c.firstName.empty() && contains(c.userName, " ")) c.firstName = c.userName.substr(0, c.userName.find(' '));
  const bool door32Local = c.dropFileKind == kDoor32Sys && c.commType == 0;
  // With /FD the standard streams are the caller's line, whatever the drop
  // file says about the port (some BBSes write COM0: or speed 0 for a caller
  // on a terminal and still hand that terminal over); only LOCAL on the
  // command line makes a local game then.
  const bool localByDropFile = !door.useFossil && (c.baudRate == "LOCAL" || door32Local);
  c.localMode = hasWord(commandLine, "LOCAL") || localByDropFile ? 1 : 0;
  updateStatus(session);
  const ScreenPosition at = session.screen().cursor();
  door.cursorRow = static_cast<int16_t>(std::clamp(at.row, 1, 23));
  door.cursorCol = static_cast<int16_t>(std::clamp(at.col, 1, 80));
  if (c.localMode == 1) return;

  reportedAtStep(session, StepMarker{kConfigurationStep}, [&] { openSessionPort(session); });
}

}  // namespace varra
