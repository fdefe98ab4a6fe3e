#pragma once
// Readers and writers of the BBS drop files. Each works on the file named by
// session.caller.dropFilePath and fills or writes session.caller. Failures go
// to the error report with the reader's or writer's step number.
#include <string>

#include "door/session.h"

namespace varra {

// Ensures the drop file exists; otherwise shows the error screen and reports
// error 53 with the reader's step number (does not return then).
void checkDropFile(Session& session, const std::string& path, int step);

// Line files.
void readDoorSys(Session& session);
void readUserInfo(Session& session);
void readCallInfo(Session& session);
void readDorInfo(Session& session);
void readSfDoors(Session& session);
void readTribbs(Session& session);
void readGtUser(Session& session);
void readDoor32Sys(Session& session);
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
