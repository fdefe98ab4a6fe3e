// TRIBBS.SYS (kind 10): 18 lines taken exactly as read (blanks kept unless the
// table removes them), read at step 73, written at step 9950.
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"

namespace varra {
namespace {

using C = CallerSession;

constexpr LineReader readUserName = [](C& c, const std::string& line) {
  c.userName = line;
  // With no blank in the line, firstName keeps whatever value it already had; otherwise it is only
  // the first word.
  if (const auto blank = line.find(' '); blank != std::string::npos) c.firstName = line.substr(0, blank);
};

// A sysop named in one word keeps the configured first and last names.
constexpr LineReader readSysopName = [](C& c, const std::string& line) {
  c.sysopName = line;
  if (const auto blank = line.find(' '); blank != std::string::npos) {
    c.sysopFirstName = line.substr(0, blank);
    // Everything after the first blank goes to the last name, so "A B C" gives first name "A" and
    // last name "B C".
    c.sysopLastName = line.substr(blank + 1);
  }
};

// "0" exactly (a trailing blank is not local) stands for a local caller.
constexpr LineReader readSpeed = [](C& c, const std::string& line) {
  c.baudRate = line == "0" ? "LOCAL" : line;
};
constexpr LineReader readPortSpeed = [](C& c, const std::string& line) {
  c.portRate = line == "0" ? c.baudRate : line;
};
template <auto Field>
constexpr LineWriter writeSpeed = [](const C& c, const std::string&) -> std::optional<std::string> {
  return c.*Field == "LOCAL" ? "0" : c.*Field;
};

constexpr std::array kTribbsLines = {
    numberLine<&C::userRecord>(1),
    LineEntry{2, readUserName, writeText<&C::userName>},
    textLine<&C::password>(3),
    numberLine<&C::securityLevel>(4),
    LineEntry{5, afterTrimming<readText<&C::expertMode>>, writeText<&C::expertMode>},
    LineEntry{6, afterTrimming<readYesNo<&C::ansiEnabled>>, writeYesNo<&C::ansiEnabled>},
    LineEntry{7, readMinutes<&C::minutesLeftAtStart>, writeNumber<&C::minutesLeft>},
    textLine<&C::homePhone>(8),
    textLine<&C::city>(9),
    textLine<&C::birthDate>(10),
    numberLine<&C::nodeNumber>(11),
    numberLine<&C::comPort>(12),
    LineEntry{13, readSpeed, writeSpeed<&C::baudRate>},
    LineEntry{14, readPortSpeed, writeSpeed<&C::portRate>},
    keptLine(15),
    LineEntry{16, afterTrimming<readYesNo<&C::errorCorrecting>>, writeYesNo<&C::errorCorrecting>},
    textLine<&C::dropBbsName>(17),
    LineEntry{18, afterTrimming<readSysopName>, writeText<&C::sysopName>},
};

const LineFormat kTribbsFormat{
    .kind = kTribbsSys,
    .lineCount = 18,
    .trimLines = false,
    .entries = kTribbsLines,
    .after =
        [](Session& session) {
          C& c = session.caller;
          c.screenDisplay = true;
          logonAtDoorStart(session);
          c.timesOn = 1;
          // The table has no last-call line, so the date is always this fixed text.
          c.lastCallDate = "01-01-80";
        },
};

}  // namespace

// Reading and writing share kTribbsFormat, so the same eighteen line entries govern both
// directions.
void readTribbs(Session& session) { readLineFile(session, kTribbsFormat); }
void writeTribbs(Session& session) { writeLineFile(session, kTribbsFormat); }

}  // namespace varra
