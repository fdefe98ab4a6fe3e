// USERINFO.DAT (kind 8): 19 lines, read at step 75 after the DOOR.SYS beside
// it has been read (readUserInfoBesideDoorSys does that), written at step 9923. Only this
// file is written back; the DOOR.SYS read for it stays as it was.
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"

namespace varra {
namespace {

using C = CallerSession;

constexpr std::array kUserInfoLines = {
    textLine<&C::userName>(1),
    textLine<&C::baudRate>(2),
    keptLine(3),
    keptLine(4),
    yesNoLine<&C::errorCorrecting>(5),
    LineEntry{6, readLogonLine},
    keptLine(7),
    LineEntry{8, readMinutes<&C::minutesLeftAtStart>, writeNumber<&C::minutesLeft>},
    keptLine(9),
    numberLine<&C::lastConference>(10),
    keptNumberLine<int16_t>(11),
    keptLine(12),
    keptNumberLine<int16_t>(13),
    keptLine(14),
    textLine<&C::aliasName>(15),
    keptLine(16),
    keptNumberLine<int32_t>(17),
    keptNumberLine<int32_t>(18),
    LineEntry{19, readText<&C::lastFileScanDate>,
              [](const C& c, const std::string&) -> std::optional<std::string> {
                return trimmedBlanks(c.lastFileScanDate);
              }},
};

const LineFormat kUserInfoFormat{
    .kind = kUserInfoDat,
    .lineCount = 19,
    .entries = kUserInfoLines,
};

}  // namespace

void readUserInfo(Session& session) { readLineFile(session, kUserInfoFormat); }
void writeUserInfo(Session& session) { writeLineFile(session, kUserInfoFormat); }

// USERINFO.DAT comes with the DOOR.SYS of the same directory, read first.
void readUserInfoBesideDoorSys(Session& session, const DoorConfigLines&) {
  CallerSession& c = session.caller;
  const std::string userInfoPath = c.dropFilePath;
  c.dropFilePath.replace(c.dropFilePath.size() - 12, 12, "DOOR.SYS");
  readDoorSys(session);
  c.dropFilePath = userInfoPath;
  readUserInfo(session);
}

}  // namespace varra
