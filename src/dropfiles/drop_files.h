#pragma once
// Readers and writers of the BBS drop files. Each works on the file named by
// session.caller.dropFilePath.
#include <string>

#include "door/session.h"

namespace varra {

// Ensures the drop file exists; otherwise shows the error screen and reports
// error 53 with the reader's step number (does not return then).
void checkDropFile(Session& session, const std::string& path, int step);

void readDoorSys(Session& session);
void readUserInfo(Session& session);
void writeDoorSys(Session& session);
void writeUserInfo(Session& session);

}  // namespace varra
