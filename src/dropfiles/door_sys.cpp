// DOOR.SYS (kind 3): 52 lines, read at step 30 (4 once line 1's port test is
// done), written at step 9919. The BBS directories of lines 33 and 34 decide
// the written length: 32, 33 or 52 lines.
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"

namespace varra {
namespace {

using C = CallerSession;

// Line 17 as mm-dd-yy, whether the BBS wrote 01/15/95 or 01-15-1995.
constexpr LineReader readLastCallDate = [](C& c, const std::string& line) {
  // Fixed positions are used, so the separator the BBS chose does not matter, and only the last
  // two characters give the year: "01-15-1995" gives "01-15-95".
  c.lastCallDate = part(line, 1, 2) + "-" + part(line, 4, 2) + "-" + lastChars(line, 2);
};

// The line is upper-cased before the compare, so "gr" counts. Only "GR" and "RIP" turn graphics
// on, and the upper-cased text is what is written back.
constexpr LineReader readGraphics = [](C& c, const std::string& line) {
  c.graphicsText = upperCasedAscii(line);
  c.graphics = c.graphicsText == "GR" || c.graphicsText == "RIP";
};

// The text is kept for the writer and also converted to minutes since midnight: "13:45" gives 13 *
// 60 + 45 = 825.
constexpr LineReader readLogonTime = [](C& c, const std::string& line) {
  c.logonTime = line;
  c.logonMinute = minutesFromTimeText(line);
};

constexpr std::array kDoorSysLines = {
    // Line 2 first: the port test of line 1 may overrule its speed.
    LineEntry{2, readText<&C::baudRate>},
    LineEntry{1, [](C& c, const std::string& line) { takePortText(c, line); },
              writeText<&C::comPortText>},
    // From here on failures carry step 4.
    LineEntry{3, readNumber<&C::dataBits>, writeNumberOrAsRead<&C::dataBits>, 4},
    numberLine<&C::nodeNumber>(4),
    textLine<&C::portRate>(5),
    yesNoLine<&C::screenDisplay>(6),
    yesNoLine<&C::printerOn>(7),
    yesNoLine<&C::pageBell>(8),
    yesNoLine<&C::callerAlarm>(9),
    textLine<&C::userName>(10),
    textLine<&C::city>(11),
    textLine<&C::homePhone>(12),
    textLine<&C::dataPhone>(13),
    textLine<&C::password>(14),
    numberLine<&C::securityLevel>(15),
    numberLine<&C::timesOn>(16),
    LineEntry{17, readLastCallDate, writeText<&C::lastCallDate>},
    textLine<&C::secondsLeftText>(18),
    LineEntry{19, readMinutes<&C::minutesLeftAtStart>, writeNumber<&C::minutesLeft>},
    LineEntry{20, readGraphics, writeText<&C::graphicsText>},
    numberLine<&C::pageLength>(21),
    textLine<&C::expertMode>(22),
    textLine<&C::conferencesText>(23),
    LineEntry{24, readText<&C::conferenceText>,
              [](const C& c, const std::string&) -> std::optional<std::string> {
                return withoutLeadingBlanks(c.conferenceText);
              }},
    textLine<&C::expirationDate>(25),
    numberLine<&C::userRecord>(26),
    textLine<&C::protocol>(27),
    numberLine<&C::totalUploads>(28),
    numberLine<&C::totalDownloads>(29),
    numberLine<&C::downloadKToday>(30),
    numberLine<&C::maxDownloadK>(31),
    textLine<&C::birthDate>(32),
    // An empty directory ends the written file: 32 or 33 lines instead of 52.
    LineEntry{33, readText<&C::mainDirPath>, writeUnlessEmpty<&C::mainDirPath>},
    LineEntry{34, readText<&C::genDirPath>, writeUnlessEmpty<&C::genDirPath>},
    textLine<&C::doorSysSysopName>(35),
    textLine<&C::aliasName>(36),
    textLine<&C::eventTime>(37),
    yesNoLine<&C::errorCorrecting>(38),
    keptLine(39),
    keptLine(40),
    numberLine<&C::defaultColor>(41),
    numberLine<&C::timeCredits>(42),
    textLine<&C::lastFileScanDate>(43),
    LineEntry{44, readLogonTime, writeText<&C::logonTime>},
    textLine<&C::lastCallTime>(45),
    numberLine<&C::maxFilesPerDay>(46),
    numberLine<&C::filesDownloadedToday>(47),
    numberLine<&C::totalUploadK>(48),
    numberLine<&C::totalDownloadK>(49),
    textLine<&C::userComment>(50),
    numberLine<&C::doorsOpened>(51),
    numberLine<&C::messagesLeft>(52),
};

// The after hook runs once the lines are read.
const LineFormat kDoorSysFormat{
    .kind = kDoorSys,
    .lineCount = 52,
    .entries = kDoorSysLines,
    .after =
        [](Session& session) {
          if (session.caller.logonTime.empty()) logonAtDoorStart(session);
        },
};

}  // namespace

// Reading and writing share kDoorSysFormat. A change to one entry's field therefore affects both
// directions.
void readDoorSys(Session& session) { readLineFile(session, kDoorSysFormat); }
void writeDoorSys(Session& session) { writeLineFile(session, kDoorSysFormat); }

}  // namespace varra
