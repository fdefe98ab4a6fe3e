// Placeholder until the PCBoard record files are built: they report a missing
// file like an unreadable drop file would.
#include "display/error_report.h"
#include "dropfiles/drop_files.h"

namespace varra {

void readPcboardSys(Session& session) { reportError(session, 53, 50); }
void readUsersSys(Session& session) { reportError(session, 53, 80); }
void writePcboardSys(Session& session) { reportError(session, 53, 9921); }
void writeUsersSys(Session& session) { reportError(session, 53, 9921); }

}  // namespace varra
