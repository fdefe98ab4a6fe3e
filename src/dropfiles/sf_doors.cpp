// SFDOORS.DAT (kind 7): 33 lines, read at step 120, written at step 9922.
// The file gives the logon as seconds since midnight; the door's own minute
// count starts at the door's start.
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"

namespace varra {
namespace {

using C = CallerSession;

// Upper-cases before comparing, so "true" and "True" also count; callers only ever set a flag from
// it, so any other text leaves the field as it was.
bool isTrue(const std::string& line) { return upperCasedAscii(line) == "TRUE"; }

// "0" and "LOCAL" both have the number 0: a local caller, written back as "0".
constexpr LineReader readSpeed = [](C& c, const std::string& line) {
  // Any nonzero speed is kept as its own text, so a line such as "19200" comes back unchanged from
  // writeSpeed.
  c.baudRate = numberFromText(line) == 0 ? "LOCAL" : line;
};
constexpr LineWriter writeSpeed = [](const C& c, const std::string&) -> std::optional<std::string> {
  return c.baudRate == "LOCAL" ? "0" : c.baudRate;
};

constexpr LineReader readAnsi = [](C& c, const std::string& line) {
  // A FALSE or unknown line does not clear ansiEnabled or graphics; both keep whatever they held
  // before this line was read.
  if (isTrue(line)) c.ansiEnabled = c.graphics = true;
};

// Hours and minutes without leading zeros: 9:05 in the morning gives "9:5".
constexpr LineReader readLogonSeconds = [](C& c, const std::string& line) {
  c.logonSeconds = int32FromText(line);
  c.logonTime = numberToText(c.logonSeconds / 3600) + ":" + numberToText(c.logonSeconds % 3600 / 60);
};

constexpr std::array kSfDoorsLines = {
    numberLine<&C::userRecord>(1),
    textLine<&C::userName>(2),
    textLine<&C::password>(3),
    textLine<&C::firstName>(4),
    LineEntry{5, readSpeed, writeSpeed},
    numberLine<&C::comPort>(6),
    LineEntry{7, readMinutes<&C::minutesLeftAtStart>, writeNumber<&C::minutesLeft>},
    keptNumberLine<int32_t>(8),
    keptLine(9),
    LineEntry{10, readAnsi},
    numberLine<&C::securityLevel>(11),
    numberLine<&C::totalUploads>(12),
    numberLine<&C::totalDownloads>(13),
    numberLine<&C::timeAllowed>(14),
    LineEntry{15, readLogonSeconds, writeNumber<&C::logonSeconds>},
    keptNumberLine<int32_t>(16),
    keptLine(17),
    keptLine(18),
    keptLine(19),
    keptLine(20),
    LineEntry{21,
              [](C& c, const std::string& line) {
                // Only TRUE sets the flag, while the writer always emits "TRUE" or "FALSE", so a
                // line read as "true" or "yes" is written back upper-case or as "FALSE".
                if (isTrue(line)) c.errorCorrecting = true;
              },
              [](const C& c, const std::string&) -> std::optional<std::string> {
                return c.errorCorrecting ? "TRUE" : "FALSE";
              }},
    keptLine(22),
    keptLine(23),
    numberLine<&C::nodeNumber>(24),
    keptNumberLine<int32_t>(25),
    numberLine<&C::filesDownloadedToday>(26),
    numberLine<&C::maxDownloadK>(27),
    numberLine<&C::downloadKToday>(28),
    numberLine<&C::totalUploadK>(29),
    numberLine<&C::totalDownloadK>(30),
    textLine<&C::homePhone>(31),
    textLine<&C::city>(32),
    LineEntry{33, nullptr, asReadUnlessEmpty},
};

const LineFormat kSfDoorsFormat{
    .kind = kSfDoorsDat,
    .lineCount = 33,
    .entries = kSfDoorsLines,
    .before =
        [](Session& session) {
          C& c = session.caller;
          c.screenDisplay = true;
          const std::string today = dateText(session.now());  // mm-dd-yyyy
          // The mm-dd-yyyy text keeps its first six characters, month, day and the second dash,
          // plus the last two year digits, giving mm-dd-yy.
          c.lastCallDate = today.substr(0, 6) + lastChars(today, 2);
          logonAtDoorStart(session);
          c.timesOn = 1;
        },
};

}  // namespace

// Reading and writing share kSfDoorsFormat, so a line added to the table is both read and written.
void readSfDoors(Session& session) { readLineFile(session, kSfDoorsFormat); }
void writeSfDoors(Session& session) { writeLineFile(session, kSfDoorsFormat); }

}  // namespace varra
