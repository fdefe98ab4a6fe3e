/*
 * Checks startDoor, which reads the command line, the configuration file named on it and the drop
 * file that configuration names. It then fills CallerSession and DoorState and opens the port for
 * a remote caller. Starting gives a fresh TestPlatform with only a command line set, and its
 * start() returns the exit code of any program end, or -2 when startDoor returns. Failures are
 * checked through the exit code, the VESTIB.ERR error file with its error number and step, and the
 * local screen. A LOCAL word on the command line skips the configuration and the port.
 */
#include "door/start_door.h"

#include <gtest/gtest.h>

#include "door/door_test_support.h"

namespace varra::testing {
namespace {

using std::string;
using std::vector;

// A door about to start: nothing set up yet, no port.
struct Starting : TestPlatform {
  CallerSession& c = session.caller;
  DoorState& state = session.door;

  // Only the command line is set; no files or port are prepared.
  explicit Starting(const string& commandLine) { session.commandLine = commandLine; }

  void writeConfig(const vector<string>& lines) { files.writeLines("varra!.cfg", lines); }
  // A DOOR.SYS whose tenth line is the caller's name; every other line is fixed.
  void writeDoorSys(const string& userName) {
    files.writeLines("door.sys", {"COM1:", "38400", "8", "3", "38400", "Y", "N", "N", "N", userName, "CITY",
                                  "555-1234", "555-1234", "SECRET", "100", "5", "12-24-95", "3600", "60", "GR"});
  }
  // A ProgramEnd from startDoor carries its own exit code, and the -2 thrown after a normal return
  // marks that no end happened.
  int start() {
    return exitCodeOf([&] {
      startDoor(session);
      throw ProgramEnd{-2};  // returned normally
    });
  }
  // Empty when startDoor wrote no error file.
  string errorFile() const { return files.exists("VESTIB.ERR") ? files.readAll("VESTIB.ERR") : ""; }
  bool shows(const string& text) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (screen.rowText(row).find(text) != string::npos) return true;
    }
    return false;
  }
};

constexpr int kReturned = -2;

class LocalCommandLine : public ::testing::TestWithParam<const char*> {};

TEST_P(LocalCommandLine, StartsALocalSessionWithoutConfigurationOrPort) {
  Starting door(GetParam());
  ASSERT_EQ(door.start(), kReturned);
  const CallerSession& c = door.c;
  EXPECT_EQ(c.userName, "SysOp");
  EXPECT_EQ(c.firstName, "SysOp");
  EXPECT_EQ(c.bbsName, "Local");
  EXPECT_EQ(c.sysopFirstName, "");
  EXPECT_EQ(c.sysopName, "");
  EXPECT_EQ(c.localMode, 1);
  // A local session gets 999 minutes.
  EXPECT_EQ(c.minutesLeftAtStart, 999);
  EXPECT_EQ(c.logonTime, "14:03");
  // 14:03 gives 14*60 + 3 = 843 minutes.
  EXPECT_EQ(c.logonMinute, 14 * 60 + 3);
  EXPECT_EQ(c.lastCallDate, "122595");
  EXPECT_EQ(c.baudRate, "LOCAL");
  EXPECT_EQ(c.dropFileKind, kNoDropFile);
  // No port is opened for a local session.
  EXPECT_EQ(door.line().opens, 0);
  EXPECT_EQ(door.errorFile(), "");
  EXPECT_EQ(c.minutesLeft, 999);  // the status lines were computed
}

// LOCAL counts as a whole word in any case and at any place among the arguments.
INSTANTIATE_TEST_SUITE_P(AnyWordAnyCase, LocalCommandLine,
                         ::testing::Values("LOCAL", "local", "VARRA!.CFG LOCAL", " LOCAL  /FD",
                                           "VARRA!.CFG /FD Local"));

// LOCAL inside a path is part of the path (/usr/local is the usual prefix):
// the configuration file is read and the caller is remote.
class PathHoldingLocal : public ::testing::TestWithParam<const char*> {};

TEST_P(PathHoldingLocal, IsReadAsTheConfigurationFile) {
  const string path = GetParam();
  Starting door(path + " /FD");
  // Creates the directories the path needs, so that the configuration file can be written there.
  std::filesystem::create_directories(door.path(path).parent_path());
  door.files.writeLines(path, {"DOOR.SYS", "My BBS", "Joe", "Sysop"});
  door.writeDoorSys("JOHN DOE");
  ASSERT_EQ(door.start(), kReturned);
  EXPECT_EQ(door.c.userName, "JOHN DOE");
  EXPECT_EQ(door.c.localMode, 0);
  // The session is read as remote, so the port is opened once.
  EXPECT_EQ(door.line().opens, 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathHoldingLocal,
                         ::testing::Values("LOCALBBS/VARRA!.CFG", "USR/LOCAL/SHARE/VARRA/VARRA!.CFG",
                                           "NOTLOCAL.CFG"));

struct IrqCase {
  const char* commandLine;
  int irq;
  bool fossil;
};

class InterruptLine : public ::testing::TestWithParam<IrqCase> {};

TEST_P(InterruptLine, ComesFromTheCommandLineOrTheEnvironment) {
  Starting door(GetParam().commandLine);
  // IRQ is set to 7 in the environment for the cases that name %IRQ%.
  door.environment.values["IRQ"] = "7";
  ASSERT_EQ(door.start(), kReturned);
  EXPECT_EQ(door.state.irqNumber, GetParam().irq);
  EXPECT_EQ(door.state.useFossil, GetParam().fossil);
}

// A /number sets the interrupt; with /FD it stays 0 and FOSSIL is used; /%IRQ% takes 7 from the
// environment; a bare %IRQ% gives 0; a leading plain number is taken too.
INSTANTIATE_TEST_SUITE_P(Rules, InterruptLine,
                         ::testing::Values(IrqCase{"LOCAL /5", 5, false}, IrqCase{"LOCAL /FD /5", 0, true},
                                           IrqCase{"LOCAL /%IRQ%", 7, false}, IrqCase{"LOCAL %IRQ%", 0, false},
                                           IrqCase{"12 LOCAL *", 12, false}));

TEST(StartDoor, DoorSysCallerGetsAnOpenPort) {
  Starting door("VARRA!.CFG /FD");
  // Lines are trimmed and the drop file path is upper-cased, and the sysop name joins the third
  // and fourth lines.
  door.writeConfig({"  door.sys  ", "  My BBS ", "Joe", "Sysop"});
  door.writeDoorSys("JOHN DOE");
  ASSERT_EQ(door.start(), kReturned);
  const CallerSession& c = door.c;
  EXPECT_EQ(c.dropFilePath, "DOOR.SYS");
  EXPECT_EQ(c.bbsName, "My BBS");
  EXPECT_EQ(c.sysopName, "Joe Sysop");
  EXPECT_EQ(c.dropFileKind, kDoorSys);
  // The first word of the caller's name.
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.localMode, 0);
  EXPECT_EQ(c.timeAdjust, 0);
  EXPECT_EQ(door.state.doorStartMinute, 14 * 60 + 3);
  // The fake port's open reports kDriverPresent, so no driver warning is shown.
  EXPECT_EQ(door.state.fossilStatus, kDriverPresent);
  ASSERT_TRUE(door.session.port);
  EXPECT_EQ(door.line().opens, 1);
  const PortSettings& s = door.line().lastSettings;
  EXPECT_EQ(s.portNumber, 1);
  EXPECT_EQ(s.dataBits, 0);
  EXPECT_EQ(s.parity, 0);
  EXPECT_EQ(s.speed, 0);
  EXPECT_EQ(s.flowControl, 3);
  EXPECT_TRUE(s.useFossil);
  EXPECT_FALSE(door.shows("Fossil driver"));
}

TEST(StartDoor, OneWordNameLeavesTheFirstNameEmpty) {
  Starting door("VARRA!.CFG");
  door.writeConfig({"DOOR.SYS", "My BBS", "Joe", "Sysop"});
  door.writeDoorSys("JOHN");
  ASSERT_EQ(door.start(), kReturned);
  // A one-word name gives no first name.
  EXPECT_EQ(door.c.firstName, "");
}

TEST(StartDoor, MissingDriverIsShownAndTheSessionGoesOn) {
  Starting door("VARRA!.CFG /FD");
  door.writeConfig({"DOOR.SYS", "My BBS", "Joe", "Sysop"});
  door.writeDoorSys("JOHN DOE");
  // The open reports no driver.
  door.line().openStatus = 0;
  const int64_t before = door.clock.ticks();
  ASSERT_EQ(door.start(), kReturned);
  EXPECT_TRUE(door.screen.rowText(10).find("Fossil driver not initialized!") != string::npos);
  // 90 ticks is five seconds, at the 18 ticks a second implied by the 36-tick two-second pause.
  EXPECT_EQ(door.clock.ticks() - before, 90);
  // The warning reaches the caller as well as the local screen.
  EXPECT_NE(door.line().sent.find("Fossil driver not initialized!"), string::npos);
}

struct PathCase {
  const char* line1;
  const char* pcbNode;  // nullptr: not set
  const char* path;
};

class PathVariables : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathVariables, AreSubstitutedIntoTheUpperCasedPath) {
  Starting door("VARRA!.CFG");
  // PCBNODE stays out of the environment when the case gives nullptr.
  if (GetParam().pcbNode) door.environment.values["PCBNODE"] = GetParam().pcbNode;
  door.writeConfig({GetParam().line1, "My BBS", "Joe", "Sysop"});
  // The exit code is ignored; only the resolved path is checked.
  door.start();  // the PCBOARD.SYS named is missing
  EXPECT_EQ(door.c.dropFilePath, GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    PcbNode, PathVariables,
    ::testing::Values(PathCase{"c:\\pcb%PCBNODE%\\pcboard.sys", "3", "C:\\PCB3\\PCBOARD.SYS"},
                      PathCase{"c:\\pcb%PCBNODE%\\pcboard.sys", nullptr, "C:\\PCB\\PCBOARD.SYS"},
                      PathCase{"%pcbnode%\\%PCBNODE%\\pcboard.sys", "a", "a\\%PCBNODE%\\PCBOARD.SYS"}));

struct ReaderCase {
  const char* path;
  int step;  // the step of the reader that found its file missing
};

class ReaderChoice : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderChoice, FollowsTheEndOfTheDropFilePath) {
  Starting door("VARRA!.CFG");
  // The named drop file is never written, so its reader fails with error 53 at its own step.
  door.writeConfig({string("nodes\\") + GetParam().path, "My BBS", "Joe", "Sysop"});
  EXPECT_EQ(door.start(), exitcode::Failure);
  EXPECT_NE(door.errorFile().find("ERROR #  53  in Line " + std::to_string(GetParam().step) + " "),
            string::npos)
      << door.errorFile();
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReaderChoice,
    ::testing::Values(ReaderCase{"PCBOARD.SYS", 50}, ReaderCase{"DOOR.SYS", 30}, ReaderCase{"DOOR32.SYS", 35},
                      ReaderCase{"CALLINFO.BBS", 20}, ReaderCase{"DORINFO1.DEF", 40},
                      ReaderCase{"DORINFO.DEF", 40}, ReaderCase{"SFDOORS.DAT", 120},
                      ReaderCase{"USERINFO.DAT", 30}, ReaderCase{"GTUSER.BBS", 45},
                      ReaderCase{"TRIBBS.SYS", 73}));

TEST(StartDoor, MissingConfigurationFileIsReportedAtStepTen) {
  Starting door("NOSUCH.CFG");
  EXPECT_EQ(door.start(), exitcode::Failure);
  // A missing configuration file fails at step 10 with error 53.
  EXPECT_TRUE(door.errorFile().starts_with("Vestibule: ERROR #  53  in Line 10  ON 12-25-1995 AT "));
  // Below it, the path as resolved and the system's reason.
  EXPECT_NE(door.errorFile().find("\r\n  reading " + door.path("NOSUCH.CFG").string() +
                                  ": No such file or directory\r\n"),
            string::npos)
      << door.errorFile();
  // The session stays local when the configuration cannot be read.
  EXPECT_EQ(door.c.localMode, 1);
}

TEST(StartDoor, ShortConfigurationFileIsReportedAtStepTen) {
  Starting door("VARRA!.CFG");
  // Three lines is one too few for the configuration.
  door.writeConfig({"DOOR.SYS", "My BBS", "Joe"});
  EXPECT_EQ(door.start(), exitcode::Failure);
  EXPECT_NE(door.errorFile().find("ERROR #  62  in Line 10 "), string::npos);
}

TEST(StartDoor, NoConfigurationFileShowsTheErrorScreen) {
  Starting door("");
  const int64_t before = door.clock.ticks();
  // An empty command line gives the usage exit code and a large ERROR! screen.
  EXPECT_EQ(door.start(), exitcode::Usage);
  EXPECT_EQ(door.screen.rowText(20).substr(19, 41), "No Configuration file has been specified!");
  EXPECT_EQ(door.screen.cell({8, 21}).ch, '#');
  EXPECT_EQ(door.screen.cell({8, 21}).attr, Attribute::of(31, 4));
  EXPECT_EQ(door.screen.bellCount(), 1);
  // 54 ticks is three seconds.
  EXPECT_EQ(door.clock.ticks() - before, 54);
  // This failure writes no error file.
  EXPECT_EQ(door.errorFile(), "");
}

TEST(StartDoor, UnknownDropFileNameIsAConfigurationError) {
  Starting door("VARRA!.CFG");
  door.writeConfig({"C:\\BBS\\CALLER.TXT", "My BBS", "Joe", "Sysop"});
  EXPECT_EQ(door.start(), exitcode::Failure);
  EXPECT_TRUE(door.shows("Configuration error!  You must specify the path to one of the following:"));
  EXPECT_TRUE(door.shows("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,"));
  EXPECT_TRUE(door.shows("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS, or DOOR32.SYS."));
  // Error 64 names the configuration line that holds the path.
  EXPECT_EQ(door.errorFile(),
            "Vestibule: ERROR #  64  in Line 10  ON 12-25-1995 AT 14:03:24\r\n"
            "  C:\\BBS\\CALLER.TXT (line 1 of VARRA!.CFG): not a drop file the door knows\r\n");
}

// A drop file that names nobody is a failure of that drop file, reported with
// its reader's step: no game is played for a caller without a name.
TEST(StartDoor, ADropFileWithoutANameIsAFailureOfTheDropFile) {
  // Empty, blank and tab-only names all count as no name.
  for (const string name : {"", "   ", "\t"}) {
    Starting door("VARRA!.CFG /FD");
    door.writeConfig({"DOOR.SYS", "My BBS", "Joe", "Sysop"});
    door.writeDoorSys(name);
    EXPECT_EQ(door.start(), exitcode::Failure);
    EXPECT_TRUE(door.errorFile().starts_with("Vestibule: ERROR #  62  in Line 30  ON ")) << door.errorFile();
    EXPECT_NE(door.errorFile().find("\r\n  " + door.path("door.sys").string() +
                                    ": the caller's name is empty\r\n"),
              string::npos)
        << door.errorFile();
    // Nothing is sent to the line for a caller without a name.
    EXPECT_EQ(door.line().takeSent(), "");
  }
}

TEST(StartDoor, GtUserPortAndNodeComeFromTheConfiguration) {
  Starting four("VARRA!.CFG");
  four.writeConfig({"GTUSER.BBS", "My BBS", "Joe", "Sysop"});
  four.start();
  // With four configuration lines, the GTUSER.BBS port and node are both 1.
  EXPECT_EQ(four.c.comPort, 1);
  EXPECT_EQ(four.c.nodeNumber, 1);

  Starting six("VARRA!.CFG");
  // A fifth line gives the port and a sixth the node, trimmed.
  six.writeConfig({"GTUSER.BBS", "My BBS", "Joe", "Sysop", "3", " 4 "});
  six.start();
  EXPECT_EQ(six.c.comPortText, "3");
  EXPECT_EQ(six.c.comPort, 3);
  EXPECT_EQ(six.c.nodeNumber, 4);
}

// Records the transport the start-up asks for.
struct RecordingOpener final : PortOpener {
  // Keeps each PortRequest and leaves building the port to the in-memory opener.
  std::unique_ptr<SerialPort> make(const PortRequest& request) override {
    requests.push_back(request);
    return memory.make(request);
  }
  vector<PortRequest> requests;
  MemoryPortOpener memory;
};

struct Door32Case {
  const char* commType;
  const char* handle;
  // How many port requests startDoor is expected to make.
  int requests;
  bool useFossil;
  int inheritedHandle;
};

class Door32Transport : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Transport, FollowsTheCommTypeAndHandle) {
  Starting door("VARRA!.CFG");
  RecordingOpener opener;
  // A second Session built on the platform's services with the recording opener, so that the
  // requests startDoor makes can be seen.
  Services services{door.clock, door.screen, door.keyboard, door.files, door.environment, door.idle, opener,
                    door.shell};
  Session session(services);
  session.commandLine = "VARRA!.CFG";
  door.writeConfig({"DOOR32.SYS", "My BBS", "Joe", "Sysop"});
  door.files.writeLines("door32.sys", {GetParam().commType, GetParam().handle, "38400", "Some BBS", "7", "John Doe",
                                       "Johnny", "100", "60", "1", "2"});
  startDoor(session);
  EXPECT_EQ(session.caller.dropFileKind, kDoor32Sys);
  EXPECT_EQ(session.caller.firstName, "John");
  ASSERT_EQ(static_cast<int>(opener.requests.size()), GetParam().requests);
  // No port requested means the session runs local.
  if (GetParam().requests == 0) {
    EXPECT_EQ(session.caller.localMode, 1);
    return;
  }
  EXPECT_EQ(opener.requests[0].useFossil, GetParam().useFossil);
  EXPECT_EQ(opener.requests[0].inheritedHandle, GetParam().inheritedHandle);
}

INSTANTIATE_TEST_SUITE_P(CommTypes, Door32Transport,
                         ::testing::Values(Door32Case{"0", "0", 0, false, -1}, Door32Case{"2", "5", 1, false, 5},
                                           Door32Case{"1", "4", 1, false, 4}, Door32Case{"2", "-1", 1, true, -1}));

}  // namespace
}  // namespace varra::testing
