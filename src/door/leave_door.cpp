// The orderly end of every session: goodbye, the drop file handed back to
// the BBS in its own format, the line given back.
#include "door/leave_door.h"

#include "display/error_report.h"
#include "display/text_output.h"
#include "door/caller_input.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/drop_formats.h"
#include "platform/errors.h"
#include "platform/text_rules.h"

namespace varra {

namespace {

void showFarewell(Session& session) {
  const CallerSession& c = session.caller;
  newLines(session, 1);
  showText(session, "Thank you for using ^" + session.door.programTitle + "^",
           {.fg = PcColour::Yellow, .newLine = true, .centre = true, .markup = true});
  newLines(session, 1);
  showText(session, "Please wait while |" + trimmedBlanks(c.bbsName) + "| reloads.",
           {.fg = PcColour::LightCyan, .centre = true, .markup = true});
  showText(session, " ", {.newLine = true});
}

// A kind no writer knows (0 when no reader ran): the sysop is told, the
// program still ends normally.
void showWriteError(Session& session) {
  showErrorScreen(session, "Error writing System File!!", 4);
}

// Read-only kinds write nothing back.
void writeDropFile(Session& session) {
  const DropFormat* format = dropFormatOfKind(session.caller.dropFileKind);
  if (format == nullptr) {
    showWriteError(session);
    return;
  }
  if (format->write == nullptr) return;
  reportedAtStep(session, StepMarker{}, [&] { format->write(session); });
}

}  // namespace

void leaveDoor(Session& session, Farewell farewell) {
  // A caller who hangs up during the farewell changes nothing now.
  session.leaving = true;
  if (hasWord(session.commandLine, "LOCAL")) {
    session.screen().write("\r\nReturning you to DOS\r\n");
  } else {
    if (farewell == Farewell::Show) showFarewell(session);
    writeDropFile(session);
  }
  if (session.caller.localMode == 0 && session.port) {
    session.port->closePort();
    session.port.reset();
  }
  throw ProgramEnd{0};
}

}  // namespace varra
