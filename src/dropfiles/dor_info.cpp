// DORINFOx.DEF (kind 6): 13 lines, read at step 40, written at step 9920. The
// node is the x of the file name; security and minutes are written with a
// sign position; line 13 is written only when the BBS gave one.
#include <algorithm>
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"

namespace varra {
namespace {

using C = CallerSession;

// " 100" and "-5": the sign position this format's numbers are written with.
template <auto Field>
constexpr LineWriter writeSignedNumber = [](const C& c, const std::string&) -> std::optional<std::string> {
  return (c.*Field < 0 ? "" : " ") + numberToText(c.*Field);
};

// "2400 BAUD,N,8,1": the speed is the text before the first blank.
constexpr LineReader readBaudLine = [](C& c, const std::string& line) {
  if (const auto blank = line.find(' '); blank != std::string::npos) c.baudRate = line.substr(0, blank);
};

constexpr LineReader readGraphics = [](C& c, const std::string& line) {
  c.graphicsText = line;
  c.graphics = withoutLeadingBlanks(line) != "0";
};

constexpr std::array kDorInfoLines = {
    LineEntry{1, readText<&C::dropBbsName>,
              [](const C& c, const std::string&) -> std::optional<std::string> {
                return trimmedBlanks(c.dropBbsName);
              }},
    textLine<&C::dropSysopFirstName>(2),
    textLine<&C::dropSysopLastName>(3),
    // Line 5 before line 4: a port outside 1..15 makes the session local
    // whatever speed line 5 names ("COM0" with "0 BAUD,N,8,1").
    LineEntry{5, readBaudLine},
    LineEntry{4, [](C& c, const std::string& line) { takePortText(c, line); },
              [](const C& c, const std::string&) -> std::optional<std::string> {
                return c.localMode == 1 ? "COM0" : c.comPortText;
              }},
    keptLine(6),
    textLine<&C::firstName>(7),
    textLine<&C::lastName>(8),
    textLine<&C::city>(9),
    LineEntry{10, readGraphics, writeText<&C::graphicsText>},
    LineEntry{11, readNumber<&C::securityLevel>, writeSignedNumber<&C::securityLevel>},
    LineEntry{12, readMinutes<&C::minutesLeftAtStart>, writeSignedNumber<&C::minutesLeft>},
    LineEntry{13, nullptr, asReadUnlessEmpty},
};

// The x of DORINFOx.DEF: the 8th of the path's last 12 characters.
int16_t nodeFromFileName(const std::string& path) {
  return std::max<int16_t>(int16FromText(part(lastChars(path, 12), 8, 1)), 1);
}

const LineFormat kDorInfoFormat{
    .kind = kDorInfoDef,
    .lineCount = 13,
    .entries = kDorInfoLines,
    .after =
        [](Session& session) {
          C& c = session.caller;
          c.userName = c.firstName + " " + c.lastName;
          c.nodeNumber = nodeFromFileName(c.dropFilePath);
          c.screenDisplay = true;
          c.portRate = c.baudRate;
          logonAtDoorStart(session);
          c.timesOn = 1;
          c.lastCallDate = "01-01-80";
        },
};

}  // namespace

void readDorInfo(Session& session) { readLineFile(session, kDorInfoFormat); }
void writeDorInfo(Session& session) { writeLineFile(session, kDorInfoFormat); }

}  // namespace varra
