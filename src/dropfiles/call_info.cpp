// CALLINFO.BBS (kind 4): 36 lines, read at step 20, written at step 9917.
// Line 2 codes the connect speed as one digit; lines 31 to 36 are optional
// and set their fields only when present. The writer always writes 36 lines.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"

namespace varra {
namespace {

using C = CallerSession;

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSpeedCodes = {{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

// A code the table does not know stays in baudRate as read, and so is written
// back as it was.
constexpr LineReader readSpeedCode = [](C& c, const std::string& line) {
  // The raw line is stored first, and the loop overwrites it only on an exact match. An unknown
  // code such as "7" therefore stays as "7".
  c.baudRate = line;
  for (const auto& [code, speed] : kSpeedCodes)
    if (line == code) c.baudRate = speed;
};
constexpr LineWriter writeSpeedCode = [](const C& c, const std::string&) -> std::optional<std::string> {
  for (const auto& [code, speed] : kSpeedCodes)
    if (c.baudRate == speed) return std::string(code);
  return c.baudRate;
};

// The line is kept as written for the writer. The compare is case-sensitive, so only "COLOR" turns
// graphics on, while "Color" or "color" leaves it off.
constexpr LineReader readGraphics = [](C& c, const std::string& line) {
  c.graphicsText = line;
  c.graphics = line == "COLOR";
};

// Keeps the first 8 characters and turns slashes into dashes, so "01/15/95" becomes "01-15-95".
// This entry has no writer.
constexpr LineReader readLastCallDate = [](C& c, const std::string& line) {
  c.lastCallDate = part(line, 1, 8);
  std::replace(c.lastCallDate.begin(), c.lastCallDate.end(), '/', '-');
};

constexpr LineReader readLocalText = [](C& c, const std::string& line) {
  if (upperCasedAscii(line) == "LOCAL") c.baudRate = "LOCAL";
};

constexpr LineReader readBirthDate = [](C& c, const std::string& line) {
  c.birthDate = line;
  c.nodeNumber = 1;
};

// This only ever sets errorCorrecting. A line without "MNP" leaves the value it already had.
constexpr LineReader readConnection = [](C& c, const std::string& line) {
  if (line.find("MNP") != std::string::npos) c.errorCorrecting = true;
};

// A node below 1 is raised to 1: "0", or text with no number, gives 1, and "3" gives 3.
constexpr LineReader readNode = [](C& c, const std::string& line) {
  c.nodeNumber = std::max<int16_t>(int16FromText(line), 1);
};

constexpr std::array kCallInfoLines = {
    textLine<&C::userName>(1),
    LineEntry{2, readSpeedCode, writeSpeedCode},
    textLine<&C::city>(3),
    numberLine<&C::securityLevel>(4),
    LineEntry{5, readMinutes<&C::minutesLeftAtStart>, writeNumber<&C::minutesLeft>},
    LineEntry{6, readGraphics, writeText<&C::graphicsText>},
    textLine<&C::password>(7),
    numberLine<&C::userRecord>(8),
    LineEntry{9, nullptr, writeNumber<&C::minutesUsed>},  // the door's own count
    keptLine(10),
    LineEntry{11, readLogonLine},
    textLine<&C::conferencesText>(12),
    numberLine<&C::filesDownloadedToday>(13),
    numberLine<&C::maxDownloadK>(14),
    numberLine<&C::downloadKToday>(15),
    keptNumberLine<int32_t>(16),
    textLine<&C::homePhone>(17),
    LineEntry{18, readLastCallDate},
    textLine<&C::expertMode>(19),
    textLine<&C::protocol>(20),
    textLine<&C::lastFileScanDate>(21),
    numberLine<&C::timesOn>(22),
    numberLine<&C::pageLength>(23),
    keptLine(24),
    numberLine<&C::totalUploads>(25),
    numberLine<&C::totalDownloads>(26),
    keptLine(27),
    LineEntry{28, readLocalText},
    LineEntry{29, [](C& c, const std::string& line) { takePortText(c, line); },
              writeText<&C::comPortText>},
    LineEntry{30, readBirthDate, writeText<&C::birthDate>},
    LineEntry{31, unlessEmpty<readText<&C::portRate>>, writeText<&C::portRate>},
    keptLine(32),
    LineEntry{33, unlessEmpty<readConnection>},
    keptLine(34),
    LineEntry{35, unlessEmpty<readNode>, writeNumber<&C::nodeNumber>},
    keptLine(36),
};

// The after hook turns screenDisplay on for every CALLINFO.BBS session, since no line of the table
// sets it.
const LineFormat kCallInfoFormat{
    .kind = kCallInfoBbs,
    .lineCount = 36,
    .entries = kCallInfoLines,
    .after = [](Session& session) { session.caller.screenDisplay = true; },
};

}  // namespace

// Reading and writing share kCallInfoFormat, which keeps each line's reader and writer paired.
void readCallInfo(Session& session) { readLineFile(session, kCallInfoFormat); }
void writeCallInfo(Session& session) { writeLineFile(session, kCallInfoFormat); }

}  // namespace varra
