// A line-file writer that fails midway (here at the file size limit, as on a
// full disk) leaves the BBS's old drop file whole and nothing beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/error_report.h"
#include "dropfiles/drop_files.h"
#include "support/file_bytes.h"
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::TestPlatform;

// The six line-file fixtures, one per directory, are read to seed the node with a real drop file.
const fs::path kFixtures = fs::path(VARRA_SOURCE_DIR) / "tests/dropfiles/fixtures/lines";

using testing::readFile;

// Writes in a child process whose files may not grow past `limit` bytes.
int writeWithSizeLimit(Session& session, void (*write)(Session&), rlim_t limit) {
  // The write happens in a child process, so the size limit and the child's exit never reach the
  // test process.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit rl = {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    int code = 1;
    // A writer that returns without a ProgramEnd leaves the exit code at 1. Otherwise the child
    // exits with the code carried by the end.
    try {
      reportedAtStep(session, StepMarker{}, [&] { write(session); });
    } catch (const ProgramEnd& end) {
      code = end.exitCode;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, which never matches exitcode::Failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// For each line-file writer, the test expects error 61 at that writer's step, the old drop file's
// bytes unchanged, and only the drop file and VESTIB.ERR left in the node directory.
TEST(FailedLineFileWriter, LeavesTheOldDropFileWhole) {
  const struct {
    const char* dir;
    const char* file;
    void (*read)(Session&);
    void (*write)(Session&);
    int step;
  } cases[] = {{"doorsys", "DOOR.SYS", readDoorSys, writeDoorSys, 9919},
               {"userinfo", "USERINFO.DAT", readUserInfo, writeUserInfo, 9923},
               {"callinfo", "CALLINFO.BBS", readCallInfo, writeCallInfo, 9917},
               {"dorinfo", "DORINFO2.DEF", readDorInfo, writeDorInfo, 9920},
               {"sfdoors", "SFDOORS.DAT", readSfDoors, writeSfDoors, 9922},
               {"tribbs", "TRIBBS.SYS", readTribbs, writeTribbs, 9950}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.file);
    TestPlatform node;
    const std::string old = readFile(kFixtures / t.dir / t.file);
    std::ofstream(node.path(t.file), std::ios::binary) << old;
    node.session.caller.dropFilePath = t.file;
    t.read(node.session);
    node.session.caller.minutesLeft = 7;

    // A 90-byte limit stops every writer partway through its file.
    EXPECT_EQ(writeWithSizeLimit(node.session, t.write, 90), exitcode::Failure);
    EXPECT_EQ(readFile(node.path(t.file)), old);
    const std::string err = readFile(node.path("VESTIB.ERR"));
    EXPECT_EQ(err.rfind("Vestibule: ERROR # " + signedNumberText(61) + " in Line" +
                            signedNumberText(t.step), 0),
              0u)
        << err;
    // Any third entry would be a partial file left beside the old one.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(node.dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);  // the drop file and VESTIB.ERR
  }
}

}  // namespace
}  // namespace varra
