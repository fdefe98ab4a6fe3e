#pragma once
// Readers and writers of the BBS drop files. Each works on the file named by
// session.caller.dropFilePath and fills or writes session.caller. Failures are
// raised as a StepFailure with the reader's or writer's step number (the table
// in drop_formats.cpp; DOOR.SYS says 4 once the port test of line 1 is done)
// for the door to report.
#include <string>

#include "dropfiles/drop_formats.h"
#include "dropfiles/session.h"

namespace varra {

// Ensures the drop file exists; otherwise shows the error screen and raises
// error 53 with the reader's step number.
void checkDropFile(Session& session, const std::string& path, int step);
// Why a file cannot be read, for the sysop: the path as resolved and the
// system's reason.
std::string missingFileDetail(const Session& session, const std::string& path);

// Line files.
void readDoorSys(Session& session);
void readUserInfo(Session& session);  // after readDoorSys on the DOOR.SYS beside it
// The DOOR.SYS beside the USERINFO.DAT, then the USERINFO.DAT.
void readUserInfoBesideDoorSys(Session& session, const DoorConfigLines& configLines);
void readCallInfo(Session& session);
void readDorInfo(Session& session);
void readSfDoors(Session& session);
void readTribbs(Session& session);
void readGtUser(Session& session);     // read only
// Port and node from lines 5 and 6 of the door configuration, then GTUSER.BBS.
void readGtUserWithPort(Session& session, const DoorConfigLines& configLines);
void readDoor32Sys(Session& session);  // read only
void writeDoorSys(Session& session);
void writeUserInfo(Session& session);
void writeCallInfo(Session& session);
void writeDorInfo(Session& session);
void writeSfDoors(Session& session);
void writeTribbs(Session& session);

// PCBoard record files.
void readPcboardSys(Session& session);
void readUsersSys(Session& session);
void writePcboardSys(Session& session);
void writeUsersSys(Session& session);

}  // namespace varra
