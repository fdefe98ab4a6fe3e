// PCBOARD.SYS, the PCBoard user file and USERS.SYS, read and written back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dropfiles/drop_files.h"
#include "dropfiles/record_image.h"
#include "support/file_bytes.h"
#include "support/test_platform.h"

namespace varra {
namespace {

using testing::TestPlatform;
using testing::reportedExitCodeOf;

// Fixture directory under the source tree named by VARRA_SOURCE_DIR; each PcboardNode copies its
// files from here and never writes back to it.
const std::filesystem::path kFixtures =
    std::filesystem::path(VARRA_SOURCE_DIR) / "tests/dropfiles/fixtures/pcboard";

using testing::readFile;

// The TestPlatform gets its own copies of the five fixture files, so a test may change, shorten or
// delete them without touching the fixtures or other tests.
struct PcboardNode : TestPlatform {
  PcboardNode() {
    // USERS1499.SYS is read only by the test that renames it over USERS.SYS, so both USERS.SYS
    // versions are read under the one name.
    for (const char* name : {"PCBOARD.SYS", "PCBOARD.DAT", "USERS", "USERS.SYS", "USERS1499.SYS"})
      std::filesystem::copy_file(kFixtures / name, path(name));
  }
  // Cuts the record numbered from 1 out of the whole file, e.g. number 2 with length 400 takes
  // bytes 400 to 799.
  RecordImage record(const std::string& name, int64_t number, size_t length) {
    const std::string all = readFile(path(name));
    return RecordImage(all.substr((number - 1) * length, length), length);
  }
  // The error report that a failing read or write leaves in the node's directory.
  std::string vestibErr() { return readFile(path("VESTIB.ERR")); }
};

TEST(PcboardSys, ReadsSessionFromDropFileAndAccountFromUserRecord) {
  PcboardNode node;
  CallerSession& c = node.session.caller;
  c.dropFilePath = "PCBOARD.SYS";
  readPcboardSys(node.session);

  EXPECT_EQ(c.dropFileKind, kPcboardSys);
  EXPECT_TRUE(c.screenDisplay);
  // Only "-1" is on: " 0", "0 " and "no" are all off.
  EXPECT_EQ(c.printerOn, 0);
  EXPECT_EQ(c.pageBell, 0);
  EXPECT_EQ(c.callerAlarm, 0);
  EXPECT_EQ(c.sysopFlag, "");
  EXPECT_TRUE(c.errorCorrecting);
  EXPECT_TRUE(c.graphics);
  EXPECT_EQ(c.baudRate, "14400");
  EXPECT_EQ(c.portRate, "38400");
  EXPECT_EQ(c.userRecord, 2);
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.password, "SECRET");
  // 785 is 13 * 60 + 5, the same moment as logonTime "13:05" counted in minutes.
  EXPECT_EQ(c.logonMinute, 785);
  EXPECT_EQ(c.logonTime, "13:05");
  EXPECT_EQ(c.downloadBytesAllowed, 512 * 1024);
  // The four-character field keeps its trailing blanks as read.
  EXPECT_EQ(c.languageExt, "EN  ");
  EXPECT_EQ(c.userName, "JOHN DOE");
  EXPECT_EQ(c.minutesLeftAtStart, 45);
  EXPECT_EQ(c.nodeNumber, 3);
  EXPECT_EQ(c.comPort, 2);
  // The user file is found through PCBOARD.DAT, which is why a short PCBOARD.DAT fails at its own
  // step and the PCBDAT variable can point elsewhere.
  EXPECT_EQ(c.usersFilePath, "USERS");
  // The second record of the user file is the caller's.
  EXPECT_EQ(c.city, "SPRINGFIELD, IL");
  EXPECT_EQ(c.lastCallDate, "01-31-95");
  EXPECT_EQ(c.lastFileScanDate, "950130");
  EXPECT_EQ(c.securityLevel, 20);
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.pageLength, 23);
  EXPECT_EQ(c.totalUploads, 5);
  EXPECT_EQ(c.totalDownloads, 9);
  EXPECT_EQ(c.expirationDate, "991231");
}

TEST(PcboardSys, WritesBackOnlyWhatTheDoorChanged) {
  PcboardNode node;
  CallerSession& c = node.session.caller;
  c.dropFilePath = "PCBOARD.SYS";
  readPcboardSys(node.session);
  const std::string sysBefore = readFile(node.path("PCBOARD.SYS"));
  const std::string usersBefore = readFile(node.path("USERS"));

  // minutesUsed 7 and minutesLeft 45 equal the values read, and "EN" matches the stored "EN  "
  // once blanks are dropped, so this first write must leave those fields alone.
  c.minutesUsed = 7;  // as read, so unchanged
  c.minutesLeft = 45;
  c.languageExt = "EN";
  writePcboardSys(node.session);
  // Flags come back in the door's own form; everything else byte for byte.
  std::string expected = sysBefore;
  // The three two-byte flags from offset 2, read as off in other spellings, come back as " 0"
  // each.
  expected.replace(2, 6, " 0 0 0");
  EXPECT_EQ(readFile(node.path("PCBOARD.SYS")), expected);
  // No field of the user record changed, so USERS is not altered at all.
  EXPECT_EQ(readFile(node.path("USERS")), usersBefore);

  c.printerOn = -1;
  c.sysopFlag = "X";
  c.minutesLeft = 30;
  c.minutesUsed = 22;
  c.securityLevel = 21;
  c.downloadBytesAllowed = 256 * 1024 + 1000;
  writePcboardSys(node.session);
  // PCBOARD.SYS is treated as a single 128-byte record.
  const RecordImage sys = node.record("PCBOARD.SYS", 1, 128);
  EXPECT_EQ(sys.text(2, 2), "-1");
  EXPECT_EQ(sys.text(8, 1), "X");
  // minutesLeft is a 16-bit number at offset 109 and minutesUsed one at offset 54.
  EXPECT_EQ(sys.int16(109), 30);
  EXPECT_EQ(sys.int16(54), 22);
  // 256 * 1024 + 1000 bytes is stored as whole kilobytes: 263144 / 1024 gives 256, and the
  // leftover 1000 bytes are dropped.
  EXPECT_EQ(sys.int16(63), 256);
  const RecordImage user = node.record("USERS", 2, 400);
  // The security level fits one byte of the caller's record, record 2.
  EXPECT_EQ(user.byte(107), 21);
  // The date at offset 87 comes out as 950131, the last call date 01-31-95 in year-month-day
  // order.
  EXPECT_EQ(user.text(87, 6), "950131");
  // The other caller's record, record 1, stays byte for byte.
  EXPECT_EQ(node.record("USERS", 1, 400).bytes(), usersBefore.substr(0, 400));
}

// A PCBOARD.SYS without a connect speed ends the program at once, as a
// failure of the drop file.
TEST(PcboardSys, BlankConnectSpeedIsAFailureOfTheDropFile) {
  PcboardNode node;
  std::string sys = readFile(node.path("PCBOARD.SYS"));
  // Blanks the five bytes from offset 18, the connect speed field.
  sys.replace(18, 5, "     ");
  std::ofstream(node.path("PCBOARD.SYS"), std::ios::binary) << sys;
  node.session.caller.dropFilePath = "PCBOARD.SYS";
  EXPECT_EQ(reportedExitCodeOf(node.session, [&] { readPcboardSys(node.session); }), exitcode::Failure);
  const std::string err = readFile(node.path("VESTIB.ERR"));
  // Same step number as a short PCBOARD.SYS: both are failures of reading the drop file.
  EXPECT_EQ(err.rfind("Vestibule: ERROR #  62  in Line 50 ", 0), 0u) << err;
  // After the first line, the report gives the file's path and the reason on a line of its own,
  // indented by two blanks.
  EXPECT_NE(err.find("\r\n  " + node.path("PCBOARD.SYS").string() + ": the connect speed is blank\r\n"),
            std::string::npos)
      << err;
  // The failed read does not rewrite the drop file; it keeps the bytes this test put there.
  EXPECT_EQ(readFile(node.path("PCBOARD.SYS")), sys);
}

TEST(PcboardSys, PcbdatEnvironmentVariableWins) {
  PcboardNode node;
  std::filesystem::create_directory(node.path("cfg"));
  // Moving PCBOARD.DAT out of the working directory leaves only PCBDAT to lead to it; reading the
  // caller's city proves the user record was still found.
  std::filesystem::rename(node.path("PCBOARD.DAT"), node.path("cfg/PCBOARD.DAT"));
  node.environment.values["PCBDAT"] = "cfg/PCBOARD.DAT";
  node.session.caller.dropFilePath = "PCBOARD.SYS";
  readPcboardSys(node.session);
  EXPECT_EQ(node.session.caller.city, "SPRINGFIELD, IL");
}

// breakNode damages a fresh node before the read; expectedLineStart is how VESTIB.ERR must begin.
struct FailureCase {
  const char* name;
  void (*breakNode)(PcboardNode&);
  const char* expectedLineStart;
};

TEST(PcboardSys, FailuresAreReportedWithTheirStep) {
  // Each step reports its own line: 50 for PCBOARD.SYS, 60 for PCBOARD.DAT and 70 for the user
  // record. A missing file gives 53, whereas a short one gives 62.
  const FailureCase cases[] = {
      {"short PCBOARD.DAT",
       [](PcboardNode& n) {
         std::ofstream(n.path("PCBOARD.DAT"), std::ios::binary) << "one\r\ntwo\r\n";
       },
       "Vestibule: ERROR #  62  in Line 60 "},
      {"user record past the end",
       [](PcboardNode& n) { std::filesystem::resize_file(n.path("USERS"), 600); },
       "Vestibule: ERROR #  62  in Line 70 "},
      {"short PCBOARD.SYS",
       [](PcboardNode& n) { std::filesystem::resize_file(n.path("PCBOARD.SYS"), 100); },
       "Vestibule: ERROR #  62  in Line 50 "},
      {"missing PCBOARD.SYS",
       [](PcboardNode& n) { std::filesystem::remove(n.path("PCBOARD.SYS")); },
       "Vestibule: ERROR #  53  in Line 50 "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // A new node for each case keeps one case's damage from reaching the next.
    PcboardNode node;
    test.breakNode(node);
    node.session.caller.dropFilePath = "PCBOARD.SYS";
    EXPECT_EQ(reportedExitCodeOf(node.session, [&] { readPcboardSys(node.session); }), exitcode::Failure);
    EXPECT_EQ(node.vestibErr().rfind(test.expectedLineStart, 0), 0u) << node.vestibErr();
  }
}

TEST(PcboardSys, LevelThatDoesNotFitAByteIsAnIllegalFunctionCall) {
  PcboardNode node;
  CallerSession& c = node.session.caller;
  c.dropFilePath = "PCBOARD.SYS";
  readPcboardSys(node.session);
  const std::string usersBefore = readFile(node.path("USERS"));
  c.securityLevel = 256;
  EXPECT_EQ(reportedExitCodeOf(node.session, [&] { writePcboardSys(node.session); }), exitcode::Failure);
  EXPECT_EQ(node.vestibErr().rfind("Vestibule: ERROR #  5  in Line 9920 ", 0), 0u);
  EXPECT_EQ(readFile(node.path("USERS")), usersBefore);
}

TEST(UsersSys, ReadsTheLongRecordFromVersion1500) {
  PcboardNode node;
  CallerSession& c = node.session.caller;
  c.dropFilePath = "USERS.SYS";
  readUsersSys(node.session);
  EXPECT_EQ(c.dropFileKind, kUsersSys);
  EXPECT_EQ(c.usersSysVersion, 1500);
  EXPECT_EQ(c.userName, "JOHN DOE");  // NUL bytes cleaned away
  // userName loses its NUL padding while dataPhone keeps both NUL bytes, so the cleaning applies
  // per field.
  EXPECT_EQ(c.dataPhone, std::string("555-555-0101\0\0", 14));  // NUL bytes stay
  EXPECT_EQ(c.aliasName, "WORDSMITH");
  EXPECT_EQ(c.expertMode, "Y");
  EXPECT_EQ(c.securityLevel, 20);
  EXPECT_EQ(c.dailyDownloadBytes, 123456);
  EXPECT_EQ(c.elapsedTimeOn, 30);
  // messagesLeft is signed and keeps -2.
  EXPECT_EQ(c.messagesLeft, -2);
  EXPECT_EQ(c.lastCallDate, "01-31-95");
  EXPECT_EQ(c.expirationDate, "991231");
  EXPECT_EQ(c.password, "SECRET");
  EXPECT_EQ(c.languageExt, "");  // not taken for this kind
  EXPECT_EQ(c.minutesLeftAtStart, 45);
}

TEST(UsersSys, WritesTheLengthItsVersionChooses) {
  // A version-1500 file is written back at 285 bytes, and the other fixture at 258.
  for (const auto& [file, length] : {std::pair{"USERS.SYS", 285u}, std::pair{"USERS1499.SYS", 258u}}) {
    SCOPED_TRACE(file);
    PcboardNode node;
    std::filesystem::rename(node.path(file), node.path("USERS.SYS"));
    CallerSession& c = node.session.caller;
    c.dropFilePath = "USERS.SYS";
    readUsersSys(node.session);
    const std::string before = readFile(node.path("USERS.SYS"));
    c.minutesLeft = 40;
    writeUsersSys(node.session);
    const std::string after = readFile(node.path("USERS.SYS"));
    ASSERT_EQ(after.size(), length);
    const RecordImage image(after, length);
    // On writing, byte 39 becomes 1 and the six-character time at 134 is set. The bytes before 39
    // and the 94 from 40 stay as read.
    EXPECT_EQ(image.byte(39), 1);
    EXPECT_EQ(image.text(134, 6), "14:03 ");
    // Offset 220 moves only by the sysop's time changes.
    EXPECT_EQ(image.int16(220), 30);
    // Expiration 99-12-31: 99 years of 365.25 days, then December 31; the
    // day count passes 32767 and is kept as an unsigned word.
    EXPECT_EQ(static_cast<uint16_t>(image.int16(222)), 99 * 36525 / 100 + 31 + 334);
    // messagesLeft -2 is written back as a signed four-byte value at offset 254.
    EXPECT_EQ(image.int32(254), -2);
    EXPECT_EQ(after.substr(0, 39), before.substr(0, 39));
    EXPECT_EQ(after.substr(40, 94), before.substr(40, 94));
    // The write also puts the new minutes left, 40, into PCBOARD.SYS at offset 109.
    EXPECT_EQ(node.record("PCBOARD.SYS", 1, 128).int16(109), 40);
  }
}

TEST(UsersSys, AliasMarkZeroMeansNoAliasAndBlanksOnWriting) {
  PcboardNode node;
  std::string users = readFile(node.path("USERS.SYS"));
  // Byte 258 is the alias mark. The 26 bytes after it, to the end of the 285-byte record, are the
  // alias, and they are blanked on writing.
  users[258] = '0';
  std::ofstream(node.path("USERS.SYS"), std::ios::binary) << users;
  CallerSession& c = node.session.caller;
  c.dropFilePath = "USERS.SYS";
  readUsersSys(node.session);
  EXPECT_EQ(c.aliasName, "");
  writeUsersSys(node.session);
  EXPECT_EQ(readFile(node.path("USERS.SYS")).substr(259, 26), std::string(26, ' '));
}

TEST(UsersSys, MissingCompanionShowsItsNoticeAndEnds) {
  PcboardNode node;
  std::filesystem::remove(node.path("PCBOARD.SYS"));
  node.session.caller.dropFilePath = "USERS.SYS";
  EXPECT_EQ(reportedExitCodeOf(node.session, [&] { readUsersSys(node.session); }), exitcode::Failure);
  // The notice, then the error report with the companion's path.
  EXPECT_EQ(node.screen.bellCount(), 2);
  const std::string err = readFile(node.path("VESTIB.ERR"));
  EXPECT_EQ(err.rfind("Vestibule: ERROR #  53  in Line 80 ", 0), 0u) << err;
  EXPECT_NE(err.find(node.path("PCBOARD.SYS").string() + ": No such file or directory\r\n"),
            std::string::npos)
      << err;
}

}  // namespace
}  // namespace varra
