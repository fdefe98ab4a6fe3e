// Missing, malformed and unwritable line files end in the error report with
// the step of the reader or writer, never in a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/error_report.h"
#include "dropfiles/drop_files.h"
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::TestPlatform;
using testing::reportedExitCodeOf;

// A node directory with helpers. put writes bytes raw under the node's path, and vestibErr reads
// the whole error report, giving an empty string when the report does not exist.
struct Node : TestPlatform {
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string vestibErr() const {
    std::ifstream in(path("VESTIB.ERR"), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

std::string crLf(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The expected start of the report's first line, up to " ON ", so the assertions do not depend on
// what follows it.
std::string reportedAs(int number, int step) {
  return "Vestibule: ERROR # " + signedNumberText(number) + " in Line" + signedNumberText(step) + " ON ";
}

using Reader = void (*)(Session&);

// For each reader whose file is absent, the test expects the red message on row 19 after 19
// blanks, a bell, three seconds between the first two waits, exit code Failure, and error 53 at
// the reader's own step.
TEST(MissingDropFile, ShowsTheScreenWaitsAndReportsTheReadersStep) {
  const struct {
    Reader read;
    const char* file;
    int step;
  } cases[] = {{readDoorSys, "DOOR.SYS", 30},       {readUserInfo, "USERINFO.DAT", 75},
               {readCallInfo, "CALLINFO.BBS", 20},  {readDorInfo, "DORINFO1.DEF", 40},
               {readSfDoors, "SFDOORS.DAT", 120},   {readTribbs, "TRIBBS.SYS", 73},
               {readGtUser, "GTUSER.BBS", 45},      {readDoor32Sys, "DOOR32.SYS", 35}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.file);
    Node node;
    node.session.caller.dropFilePath = t.file;
    std::string shown;
    Attribute colours;
    int32_t firstWaitAt = -1, secondWaitAt = -1;
    // The idle hook records the clock at the first two waits and captures row 19 at the first one,
    // while the message is still on screen.
    node.idle.onWait = [&] {
      if (firstWaitAt < 0) {
        firstWaitAt = node.session.secondsNow();
        shown = node.screen.rowText(19);
        colours = node.screen.cell({19, 20}).attr;
      } else if (secondWaitAt < 0) {
        secondWaitAt = node.session.secondsNow();
      }
    };
    EXPECT_EQ(reportedExitCodeOf(node.session, [&] { t.read(node.session); }), exitcode::Failure);
    EXPECT_EQ(shown, std::string(19, ' ') + "Error reading System File!!");
    EXPECT_EQ(colours, Attribute::of(12, 0));
    EXPECT_EQ(secondWaitAt - firstWaitAt, 3);
    EXPECT_GE(node.screen.bellCount(), 1);
    const std::string err = node.vestibErr();
    EXPECT_EQ(err.rfind(reportedAs(53, t.step), 0), 0u) << err;
    // One line, and below it the path as resolved with the system's reason.
    const std::string detail = "  reading " + node.path(t.file).string() + ": No such file or directory\r\n";
    // Everything after the first CR LF must be exactly one detail line, holding the resolved path
    // and the system's reason.
    EXPECT_EQ(err.substr(err.find("\r\n") + 2), detail);
  }
}

// Each malformed file must end in error 5 at the reader's step. A two-character port text such as
// "CO" falls under the short-text rule that portNumberFromText applies.
TEST(MalformedDropFile, ReportsTheErrorWithTheStepItHappenedIn) {
  const struct {
    const char* name;
    Reader read;
    const char* file;
    std::string bytes;
    int number;
    int step;
  } cases[] = {
      {"DOOR.SYS port text of two characters", readDoorSys, "DOOR.SYS", crLf({"CO", "9600"}), 5, 30},
      {"empty DOOR.SYS", readDoorSys, "DOOR.SYS", "", 5, 30},
      {"CALLINFO.BBS without its port line", readCallInfo, "CALLINFO.BBS", crLf({"A B", "3"}), 5, 20},
      {"DORINFOx.DEF without its port line", readDorInfo, "DORINFO1.DEF", crLf({"BBS", "A", "B"}), 5, 40},
      {"GTUSER.BBS with too few fields", readGtUser, "GTUSER.BBS", crLf({"Z JOHN DOE X 2400 ANSI"}), 5, 45},
      {"empty GTUSER.BBS", readGtUser, "GTUSER.BBS", "", 5, 45},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    Node node;
    node.put(t.file, t.bytes);
    node.session.caller.dropFilePath = t.file;
    EXPECT_EQ(reportedExitCodeOf(node.session, [&] { t.read(node.session); }), exitcode::Failure);
    EXPECT_EQ(node.vestibErr().rfind(reportedAs(t.number, t.step), 0), 0u) << node.vestibErr();
  }
}

// Truncated files read without any report. The writer then writes its full line count with every
// line ending in CR LF, and DOOR32.SYS has no writer to run.
TEST(ShortDropFile, LinesNeverReadCountAsEmpty) {
  const struct {
    Reader read;
    void (*write)(Session&);
    const char* file;
    std::string bytes;
    size_t linesWritten;
  } cases[] = {
      {readSfDoors, writeSfDoors, "SFDOORS.DAT", crLf({"17", "JOHN DOE"}), 32},
      {readTribbs, writeTribbs, "TRIBBS.SYS", crLf({"17", "JOHN DOE"}), 18},
      {readUserInfo, writeUserInfo, "USERINFO.DAT", crLf({"JOHN DOE"}), 19},
      {readCallInfo, writeCallInfo, "CALLINFO.BBS", std::string(28, '\n') + "COM1\n", 36},
      {readDorInfo, writeDorInfo, "DORINFO1.DEF", "\n\n\nCOM1\n", 12},
      {readDoor32Sys, nullptr, "DOOR32.SYS", "", 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.file);
    Node node;
    node.put(t.file, t.bytes);
    node.session.caller.dropFilePath = t.file;
    t.read(node.session);
    EXPECT_FALSE(fs::exists(node.path("VESTIB.ERR")));
    if (!t.write) continue;
    t.write(node.session);
    std::ifstream in(node.path(t.file), std::ios::binary);
    size_t lines = 0;
    // getline splits on LF only, so a CR left at the end shows that the line was written with CR
    // LF.
    for (std::string line; std::getline(in, line); ++lines) EXPECT_EQ(line.back(), '\r');
    EXPECT_EQ(lines, t.linesWritten);
  }
}

// With a directory that does not exist, each writer's report names its own step.
TEST(UnwritableDropFile, WritersReportTheirStep) {
  const struct {
    void (*write)(Session&);
    int step;
  } cases[] = {{writeDoorSys, 9919}, {writeUserInfo, 9923}, {writeCallInfo, 9917},
               {writeDorInfo, 9920}, {writeSfDoors, 9922},  {writeTribbs, 9950}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.step);
    Node node;
    node.session.caller.dropFilePath = "NO-SUCH-DIRECTORY/DROP.FIL";
    EXPECT_EQ(reportedExitCodeOf(node.session, [&] { t.write(node.session); }), exitcode::Failure);
    const std::string err = node.vestibErr();
    EXPECT_NE(err.find(" in Line" + signedNumberText(t.step) + " ON "), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace varra
