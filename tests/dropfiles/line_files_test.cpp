// The line-oriented drop files: each read into CallerSession and written back
// after a session, against fixtures as their BBSes write them and real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dropfiles/drop_files.h"
#include "support/file_bytes.h"
#include "support/test_platform.h"
#include "support/text.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::TestPlatform;

// Each subdirectory holds one format's file as its BBS writes it and, for the round-trip formats,
// a ".written" twin with the bytes the writer must give after playSession. Rooting at
// VARRA_SOURCE_DIR keeps the paths independent of the directory the tests run from.
const fs::path kFixtures = fs::path(VARRA_SOURCE_DIR) / "tests/dropfiles/fixtures/lines";
// Files taken from real systems; their checks compare the written file with the sample's own
// lines, changed where the format gives its own form, since they have no ".written" twin.
const fs::path kRealSamples = fs::path(VARRA_SOURCE_DIR) / "tests/dropfiles/fixtures/real-samples";

using testing::readExistingFile;
using testing::readFile;

using testing::linesOf;

// Every line, the last included, gets CR LF, and an empty vector gives an empty string. Expected
// files are built this way, so they carry CR LF whatever endings the input had.
std::string withCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Bare LF form, used to feed readers files whose lines end without CR; the written result is still
// compared with the CR LF ".written" fixture.
std::string withLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes;
}

// The file's lines with those given (by number from 1) changed.
std::string withChanges(const std::string& bytes, const std::vector<std::pair<size_t, std::string>>& changes) {
  // linesOf drops the line ends, so the result is rebuilt with CR LF whatever the input used.
  std::vector<std::string> lines = linesOf(bytes);
  // Line numbers count from 1, so {17, text} replaces lines[16]. at() throws std::out_of_range for
  // a number past the end, so an expectation naming a missing line fails loudly.
  for (const auto& [line, text] : changes) lines.at(line - 1) = text;
  return withCrLf(lines);
}

// Each test builds its own node. TestPlatform supplies the session, path() and the clock used
// below, so files put here and files the readers and writers touch share one directory.
struct DropNode : TestPlatform {
  void put(const std::string& name, const std::string& bytes) {
    // Binary mode stops any line-end translation, so the bytes on disk are exactly those given;
    // the CR, LF and Ctrl-Z tests depend on that.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // Gives the file's bytes as they now stand, which is how every writer's output is checked.
  std::string read(const std::string& name) const { return readFile(path(name)); }
  CallerSession& caller() { return session.caller; }
  // A drop file given as lines, read by the reader named.
  void readLines(void (*reader)(Session&), const std::string& name, const std::vector<std::string>& lines) {
    // The file is written before dropFilePath is set and the reader called, so the reader finds it
    // under the same relative name given to put.
    put(name, withCrLf(lines));
    caller().dropFilePath = name;
    reader(session);
  }
};

// What a session changes before the writer runs: the time routine's minutes,
// the sysop's toggles and level keys, and the start-up's local-mode decision.
void playSession(CallerSession& c) {
  // localMode follows what the reader left in baudRate: a file read as "LOCAL" gives 1, any speed
  // text such as "9600" gives 0.
  c.localMode = c.baudRate == "LOCAL" ? 1 : 0;
  c.ansiEnabled = c.graphics = true;
  c.minutesLeft = 40;
  c.minutesUsed = 12;
  // A level of 110 read from the file becomes 120, so the writer must put the new level on the
  // level line.
  c.securityLevel += 10;
  // A value of -1 becomes 0 and any other value, 0 included, becomes -1. Either way the toggle
  // changes, so the written Y/N line always differs from the one read.
  c.printerOn = c.printerOn == -1 ? 0 : -1;
  c.pageBell = c.pageBell == -1 ? 0 : -1;
}

// One round-trip case. dir is the fixture subdirectory, file is both the fixture's name and the
// node file's name, and read and write are that format's reader and writer.
struct RoundTrip {
  const char* dir;
  const char* file;
  void (*read)(Session&);
  void (*write)(Session&);
};

class LineFileRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

std::string fixtureOf(const RoundTrip& t) { return readFile(kFixtures / t.dir / t.file); }

// The bytes given as the format's file, read, changed by a session and
// written back, must give the fixture's written file.
void expectWrittenBack(const RoundTrip& t, const std::string& bytes) {
  // A fresh node per call, so files from one case or one test never reach another.
  DropNode node;
  node.put(t.file, bytes);
  node.caller().dropFilePath = t.file;
  // The read, the session's changes and the write run in that order. The writer works from the
  // fields the reader filled and the session changed, so swapping them would write unread or
  // unchanged values.
  t.read(node.session);
  playSession(node.caller());
  t.write(node.session);
  // The expected bytes sit beside the fixture under the file's name plus ".written", for example
  // doorsys/DOOR.SYS.written.
  EXPECT_EQ(node.read(t.file), readFile(kFixtures / t.dir / (std::string(t.file) + ".written")));
}

// Unchanged fields come back byte for byte, changed ones in the format's form
// (the expected files differ from the fixtures only there).
TEST_P(LineFileRoundTrip, WritesBackWhatTheSessionChanged) {
  expectWrittenBack(GetParam(), fixtureOf(GetParam()));
}

TEST_P(LineFileRoundTrip, LineFeedsAloneReadAsCrLf) {
  // linesOf strips the CR LF and the lines are rejoined with LF alone. The reader must give the
  // same fields, so the same CR LF ".written" file is expected.
  expectWrittenBack(GetParam(), withLf(linesOf(fixtureOf(GetParam()))));
}

// A BBS that ends its last line with a CR alone: the CR ends the line and
// is not written back inside the last value.
TEST_P(LineFileRoundTrip, CrAtTheEndOfTheFileEndsTheLastLine) {
  // The fixture's lines are rebuilt with CR LF so the file's last two bytes are known to be CR LF
  // before one is removed.
  std::string bytes = withCrLf(linesOf(fixtureOf(GetParam())));
  // Dropping the final LF leaves a lone CR as the file's last byte.
  bytes.pop_back();
  expectWrittenBack(GetParam(), bytes);
}

// doorsys32 and callinfo30 run shorter variants through the same reader and writer as doorsys and
// callinfo. The name generator uses dir because file repeats across cases, and Google Test needs
// distinct names of letters, digits and underscores, which the dir values are.
INSTANTIATE_TEST_SUITE_P(
    Formats, LineFileRoundTrip,
    ::testing::Values(RoundTrip{"doorsys", "DOOR.SYS", readDoorSys, writeDoorSys},
                      RoundTrip{"doorsys32", "DOOR.SYS", readDoorSys, writeDoorSys},
                      RoundTrip{"callinfo", "CALLINFO.BBS", readCallInfo, writeCallInfo},
                      RoundTrip{"callinfo30", "CALLINFO.BBS", readCallInfo, writeCallInfo},
                      RoundTrip{"dorinfo", "DORINFO2.DEF", readDorInfo, writeDorInfo},
                      RoundTrip{"sfdoors", "SFDOORS.DAT", readSfDoors, writeSfDoors},
                      RoundTrip{"tribbs", "TRIBBS.SYS", readTribbs, writeTribbs}),
    [](const auto& info) { return std::string(info.param.dir); });

// ---------------------------------------------------------------- DOOR.SYS

TEST(DoorSys, ReadsEveryLine) {
  DropNode node;
  // The fixture is put under the node's own name so the reader resolves it through dropFilePath
  // like any other file.
  node.put("DOOR.SYS", readFile(kFixtures / "doorsys/DOOR.SYS"));
  node.caller().dropFilePath = "DOOR.SYS";
  readDoorSys(node.session);
  const CallerSession& c = node.caller();
  // dropFileKind records which format filled the session, which later code can use to pick the
  // writer.
  EXPECT_EQ(c.dropFileKind, kDoorSys);
  EXPECT_EQ(c.comPortText, "COM2:");
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.baudRate, "38400");
  EXPECT_EQ(c.dataBits, 8);
  EXPECT_EQ(c.nodeNumber, 3);
  EXPECT_EQ(c.portRate, "38400");
  EXPECT_TRUE(c.screenDisplay);
  EXPECT_EQ(c.printerOn, 0);
  EXPECT_EQ(c.pageBell, -1);
  EXPECT_EQ(c.callerAlarm, -1);
  EXPECT_EQ(c.userName, "JOHN Q DOE");
  EXPECT_EQ(c.city, "SPRINGFIELD, IL");
  EXPECT_EQ(c.homePhone, "217 555-0100");
  EXPECT_EQ(c.dataPhone, "217 555-0199");
  EXPECT_EQ(c.password, "SECRET");
  EXPECT_EQ(c.securityLevel, 110);
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.lastCallDate, "01-15-95");
  EXPECT_EQ(c.secondsLeftText, "3540");
  EXPECT_EQ(c.minutesLeftAtStart, 59);
  EXPECT_EQ(c.graphicsText, "GR");
  EXPECT_TRUE(c.graphics);
  EXPECT_EQ(c.pageLength, 24);
  EXPECT_EQ(c.expertMode, "N");
  EXPECT_EQ(c.conferencesText, "1,2,3");
  EXPECT_EQ(c.conferenceText, "2");
  EXPECT_EQ(c.expirationDate, "12/31/99");
  EXPECT_EQ(c.userRecord, 17);
  EXPECT_EQ(c.protocol, "Z");
  EXPECT_EQ(c.totalUploads, 5);
  EXPECT_EQ(c.totalDownloads, 9);
  EXPECT_EQ(c.downloadKToday, 120);
  EXPECT_EQ(c.maxDownloadK, 2048);
  EXPECT_EQ(c.birthDate, "07/04/70");
  EXPECT_EQ(c.mainDirPath, "C:\\BBS\\");
  EXPECT_EQ(c.genDirPath, "C:\\BBS\\GEN\\");
  EXPECT_EQ(c.doorSysSysopName, "ALAN SYSOP");
  EXPECT_EQ(c.aliasName, "JD");
  EXPECT_EQ(c.eventTime, "00:30");
  EXPECT_TRUE(c.errorCorrecting);
  EXPECT_EQ(c.defaultColor, 7);
  EXPECT_EQ(c.timeCredits, 0);
  EXPECT_EQ(c.lastFileScanDate, "01/14/95");
  EXPECT_EQ(c.logonTime, "13:05");
  // 785 is 13 * 60 + 5, the minutes since midnight of the logon time read just above.
  EXPECT_EQ(c.logonMinute, 785);
  EXPECT_EQ(c.lastCallTime, "21:44");
  EXPECT_EQ(c.maxFilesPerDay, 99);
  EXPECT_EQ(c.filesDownloadedToday, 3);
  EXPECT_EQ(c.totalUploadK, 1024);
  EXPECT_EQ(c.totalDownloadK, 4096);
  EXPECT_EQ(c.userComment, "Likes word games");
  EXPECT_EQ(c.doorsOpened, 12);
  EXPECT_EQ(c.messagesLeft, 3);

  // Written back as read but for the lines the format gives in its own form.
  node.caller().minutesLeft = node.caller().minutesLeftAtStart;
  writeDoorSys(node.session);
  EXPECT_EQ(node.read("DOOR.SYS"), withChanges(readFile(kFixtures / "doorsys/DOOR.SYS"), {{17, "01-15-95"}}));
}

TEST(DoorSys, BbsDirectoriesDecideTheWrittenLength) {
  const struct {
    const char* mainDir;
    const char* genDir;
    size_t lines;
  } cases[] = {{"", "C:\\GEN\\", 32}, {"C:\\BBS\\", "", 33}, {"C:\\BBS\\", "C:\\GEN\\", 52}};
  for (const auto& t : cases) {
    DropNode node;
    std::vector<std::string> lines = linesOf(readFile(kFixtures / "doorsys/DOOR.SYS"));
    lines[32] = t.mainDir;
    lines[33] = t.genDir;
    node.readLines(readDoorSys, "DOOR.SYS", lines);
    node.caller().minutesLeft = 59;
    writeDoorSys(node.session);
    lines[16] = "01-15-95";
    lines.resize(t.lines);
    EXPECT_EQ(node.read("DOOR.SYS"), withCrLf(lines)) << t.mainDir << "|" << t.genDir;
  }
}

TEST(DoorSys, LastCallDateTakesTheDoorSysForm) {
  for (const char* given : {"01/15/95", "01-15-1995", "01-15-95"}) {
    DropNode node;
    std::vector<std::string> lines(32, "");
    lines[0] = "COM1";
    lines[16] = given;
    node.readLines(readDoorSys, "DOOR.SYS", lines);
    EXPECT_EQ(node.caller().lastCallDate, "01-15-95") << given;
    writeDoorSys(node.session);
    EXPECT_EQ(linesOf(node.read("DOOR.SYS"))[16], "01-15-95") << given;
  }
}

TEST(DoorSys, YesNoLinesAreOnOnlyForCapitalY) {
  DropNode node;
  std::vector<std::string> lines(32, "");
  lines[0] = "COM1";
  lines[5] = "y";
  lines[6] = "Y";
  lines[7] = "yes";
  node.readLines(readDoorSys, "DOOR.SYS", lines);
  EXPECT_FALSE(node.caller().screenDisplay);
  // printerOn and pageBell use -1 for on and 0 for off, while screenDisplay is a bool.
  EXPECT_EQ(node.caller().printerOn, -1);
  EXPECT_EQ(node.caller().pageBell, 0);
  writeDoorSys(node.session);
  // Each yes/no line is written back as "Y" or "N" from the field, so the "y" and "yes" lines come
  // back as "N", not as read.
  const auto written = linesOf(node.read("DOOR.SYS"));
  EXPECT_EQ(written[5], "N");
  EXPECT_EQ(written[6], "Y");
  EXPECT_EQ(written[7], "N");
}

TEST(DoorSys, PortOutsideOneToFifteenIsLocalButLine2IsKept) {
  const struct {
    const char* port;
    int comPort;
    const char* baudRate;
  } cases[] = {{"COM1", 1, "9600"}, {"COM15", 15, "9600"}, {"COM16", 0, "LOCAL"}, {"COM0:", 0, "LOCAL"}};
  for (const auto& t : cases) {
    DropNode node;
    std::vector<std::string> lines(32, "");
    lines[0] = t.port;
    lines[1] = "9600";
    node.readLines(readDoorSys, "DOOR.SYS", lines);
    EXPECT_EQ(node.caller().comPort, t.comPort) << t.port;
    EXPECT_EQ(node.caller().baudRate, t.baudRate) << t.port;
    writeDoorSys(node.session);
    const auto written = linesOf(node.read("DOOR.SYS"));
    EXPECT_EQ(written[0], t.port);
    EXPECT_EQ(written[1], "9600");
  }
}

TEST(DoorSys, ShortFileReadsMissingLinesAsEmpty) {
  DropNode node;
  // Only three lines. Every later line reads as empty, so numbers come out as 0 and texts as
  // empty.
  node.readLines(readDoorSys, "DOOR.SYS", {"COM1", "2400", "8"});
  const CallerSession& c = node.caller();
  EXPECT_EQ(c.dataBits, 8);
  EXPECT_EQ(c.userName, "");
  EXPECT_EQ(c.minutesLeftAtStart, 0);
  EXPECT_EQ(c.lastCallDate, "--");  // line 17's form applied to nothing
  // No logon time in the file: the door's start stands for it.
  EXPECT_EQ(c.logonTime, "14:03");
  // 14 * 60 + 3 = 843, the minute of the door's start that stands in for the missing logon time.
  EXPECT_EQ(c.logonMinute, 14 * 60 + 3);
  writeDoorSys(node.session);
  // A three-line file still comes back with all 32 lines, the missing ones written from the empty
  // or default fields.
  EXPECT_EQ(linesOf(node.read("DOOR.SYS")).size(), 32u);
}

// DOS ends a text file at its Ctrl-Z, but only one with nothing but Ctrl-Z,
// CR and LF after it is taken as the end: one inside a line is a byte of it.
TEST(DoorSys, CtrlZEndsTheFileOnlyWhereNothingButLineEndsFollow) {
  const std::vector<std::string> lines = linesOf(readFile(kFixtures / "doorsys32/DOOR.SYS"));
  const struct {
    const char* name;
    std::string bytes;
    const char* mainDir;
  } cases[] = {
      {"last byte", withCrLf(lines) + "\x1a", ""},
      {"then line ends", withCrLf(lines) + "\x1a\r\n\x1a\x1a\r\n\n", ""},
      {"then a line", withCrLf(lines) + "\x1a" + withCrLf({"C:\\BBS\\"}), "\x1a" "C:\\BBS\\"},
  };
  for (const auto& t : cases) {
    DropNode node;
    node.put("DOOR.SYS", t.bytes);
    node.caller().dropFilePath = "DOOR.SYS";
    readDoorSys(node.session);
    // An empty main directory shows the trailing Ctrl-Z and line ends were dropped; the "then a
    // line" case shows a Ctrl-Z kept as data.
    EXPECT_EQ(node.caller().mainDirPath, t.mainDir) << t.name;
    // The birth date line comes before the Ctrl-Z, so in every case it shows the earlier lines
    // were read whole.
    EXPECT_EQ(node.caller().birthDate, "07/04/70") << t.name;
  }
}

// A Ctrl-Z inside the caller's name neither ends the session's reading nor
// blanks the lines after it on the way back.
TEST(DoorSys, CtrlZInsideALineIsWrittenBackWithEveryLineAfterIt) {
  std::vector<std::string> lines = linesOf(readFile(kFixtures / "doorsys/DOOR.SYS"));
  std::vector<std::string> written = linesOf(readFile(kFixtures / "doorsys/DOOR.SYS.written"));
  // The same name goes into the input and the expected output. The literal is split so "B" is not
  // taken into the hex escape, which would make one different character.
  lines.at(9) = written.at(9) = "A\x1a" "B";
  DropNode node;
  node.readLines(readDoorSys, "DOOR.SYS", lines);
  EXPECT_EQ(node.caller().userName, "A\x1a" "B");
  // The level and the main directory come from lines well after the name, so they show reading
  // went on past the Ctrl-Z.
  EXPECT_EQ(node.caller().securityLevel, 110);
  EXPECT_EQ(node.caller().mainDirPath, "C:\\BBS\\");
  playSession(node.caller());
  writeDoorSys(node.session);
  // The whole file is compared, so every line after the changed name must be written, not cut off
  // at the Ctrl-Z.
  EXPECT_EQ(node.read("DOOR.SYS"), withCrLf(written));
}

// A file that really ends early reads its missing lines as empty, as any
// short file does.
TEST(DoorSys, CtrlZWithOnlyLineEndsAfterItEndsTheFileInsideALine) {
  std::vector<std::string> lines = linesOf(readFile(kFixtures / "doorsys/DOOR.SYS"));
  lines.resize(10);
  DropNode node;
  node.put("DOOR.SYS", withCrLf(lines).substr(0, withCrLf(lines).size() - 2) + "\x1a\r\n");
  node.caller().dropFilePath = "DOOR.SYS";
  readDoorSys(node.session);
  EXPECT_EQ(node.caller().userName, "JOHN Q DOE");
  EXPECT_EQ(node.caller().city, "");
}

TEST(DoorSys, MinutesLeftBeyondSixteenBitsAreHeldAtTheLimit) {
  DropNode node;
  std::vector<std::string> lines(32, "");
  lines[0] = "COM1";
  lines[18] = "99999";
  node.readLines(readDoorSys, "DOOR.SYS", lines);
  // 99999 does not fit a signed 16-bit field, so it is held at 32767, that type's largest value.
  EXPECT_EQ(node.caller().minutesLeftAtStart, 32767);
}

// ---------------------------------------------------------------- numbers beyond their field

// BBSes write numbers the field cannot hold ("no limit" as 32768, a speed
// where the port number belongs). The door goes on with the nearest value
// the field holds and gives the BBS its own text back.
TEST(NumbersBeyondTheirField, AreHeldForTheDoorAndWrittenBackAsRead) {
  const struct {
    const char* name;
    const char* fixture;
    const char* file;
    void (*read)(Session&);
    void (*write)(Session&);
    size_t line;
    const char* text;
    // Each accessor widens its field to int64_t, so fields of different integer sizes share one
    // table. held is the value expected after holding: 32767 or -32768 for 16-bit fields,
    // 2147483647 for the 32-bit level.
    int64_t (*field)(const CallerSession&);
    int64_t held;
  } cases[] = {
      {"DOOR.SYS file limit", "doorsys/DOOR.SYS", "DOOR.SYS", readDoorSys, writeDoorSys, 46, "32768",
       [](const CallerSession& c) -> int64_t { return c.maxFilesPerDay; }, 32767},
      {"DOOR.SYS calls", "doorsys/DOOR.SYS", "DOOR.SYS", readDoorSys, writeDoorSys, 16, "40000",
       [](const CallerSession& c) -> int64_t { return c.timesOn; }, 32767},
      {"DOOR.SYS level", "doorsys/DOOR.SYS", "DOOR.SYS", readDoorSys, writeDoorSys, 15, "99999999999",
       [](const CallerSession& c) -> int64_t { return c.securityLevel; }, 2147483647},
      {"DOOR.SYS negative record", "doorsys/DOOR.SYS", "DOOR.SYS", readDoorSys, writeDoorSys, 26, "-40000",
       [](const CallerSession& c) -> int64_t { return c.userRecord; }, -32768},
      {"TRIBBS.SYS speed as com port", "tribbs/TRIBBS.SYS", "TRIBBS.SYS", readTribbs, writeTribbs, 12,
       "57600", [](const CallerSession& c) -> int64_t { return c.comPort; }, 32767},
      {"TRIBBS.SYS record with a blank", "tribbs/TRIBBS.SYS", "TRIBBS.SYS", readTribbs, writeTribbs, 1,
       " 40000", [](const CallerSession& c) -> int64_t { return c.userRecord; }, 32767},
      {"SFDOORS.DAT record", "sfdoors/SFDOORS.DAT", "SFDOORS.DAT", readSfDoors, writeSfDoors, 1, "40000",
       [](const CallerSession& c) -> int64_t { return c.userRecord; }, 32767},
      {"USERINFO.DAT conference", "userinfo/USERINFO.DAT", "USERINFO.DAT", readUserInfo, writeUserInfo,
       10, "40000", [](const CallerSession& c) -> int64_t { return c.lastConference; }, 32767},
      {"DOOR32.SYS record", "door32/DOOR32.SYS", "DOOR32.SYS", readDoor32Sys, nullptr, 5, "40000",
       [](const CallerSession& c) -> int64_t { return c.userRecord; }, 32767},
  };
  for (const auto& t : cases) {
    // SCOPED_TRACE adds the case's name to every failure inside this loop pass, since the checks
    // themselves carry no message.
    SCOPED_TRACE(t.name);
    DropNode node;
    std::vector<std::string> lines = linesOf(readFile(kFixtures / t.fixture));
    // line counts from 1, matching the numbers the formats use, so 46 replaces lines[45].
    lines.at(t.line - 1) = t.text;
    node.readLines(t.read, t.file, lines);
    // No VESTIB.ERR appears in the node's directory, so reading a number beyond its field is not
    // treated as an error.
    EXPECT_FALSE(fs::exists(node.path("VESTIB.ERR")));
    EXPECT_EQ(t.field(node.caller()), t.held);
    // The DOOR32.SYS case has a null writer, so only its read is checked.
    if (!t.write) continue;
    t.write(node.session);
    // The line comes back as the BBS wrote it, such as "32768" rather than the held 32767, and "
    // 40000" keeps its leading blank.
    EXPECT_EQ(linesOf(node.read(t.file)).at(t.line - 1), t.text);
  }
}

TEST(NumbersBeyondTheirField, AValueTheDoorChangedIsWrittenAsANumber) {
  DropNode node;
  std::vector<std::string> lines = linesOf(readFile(kFixtures / "doorsys/DOOR.SYS"));
  // This level is held at 2147483647 when read.
  lines.at(14) = "99999999999";
  node.readLines(readDoorSys, "DOOR.SYS", lines);
  node.caller().securityLevel -= 1;  // the sysop's Left arrow
  writeDoorSys(node.session);
  // The session changed the held value to 2147483646, so the writer gives that number in digits
  // instead of the original text.
  EXPECT_EQ(linesOf(node.read("DOOR.SYS")).at(14), "2147483646");
}

// Number lines the door has no field for go back in digits, or as the BBS
// wrote them when no field of theirs could hold the number.
TEST(NumbersBeyondTheirField, LinesNoFieldHoldsGoBackAsDigitsOrAsRead) {
  const struct {
    const char* fixture;
    const char* file;
    void (*read)(Session&);
    void (*write)(Session&);
    size_t line;
    const char* text;
    const char* written;
  } cases[] = {
      {"userinfo/USERINFO.DAT", "USERINFO.DAT", readUserInfo, writeUserInfo, 11, "40000", "40000"},
      {"userinfo/USERINFO.DAT", "USERINFO.DAT", readUserInfo, writeUserInfo, 11, "007", "7"},
      {"userinfo/USERINFO.DAT", "USERINFO.DAT", readUserInfo, writeUserInfo, 17, "99999999999", "99999999999"},
      {"callinfo/CALLINFO.BBS", "CALLINFO.BBS", readCallInfo, writeCallInfo, 16, "350 K", "350"},
      {"sfdoors/SFDOORS.DAT", "SFDOORS.DAT", readSfDoors, writeSfDoors, 8, "-3000000000", "-3000000000"},
  };
  for (const auto& t : cases) {
    // The trace names the file, line and text, since several cases share a file.
    SCOPED_TRACE(std::string(t.file) + " line " + std::to_string(t.line) + " " + t.text);
    DropNode node;
    std::vector<std::string> lines = linesOf(readFile(kFixtures / t.fixture));
    lines.at(t.line - 1) = t.text;
    node.readLines(t.read, t.file, lines);
    t.write(node.session);
    EXPECT_EQ(linesOf(node.read(t.file)).at(t.line - 1), t.written);
  }
}

// ---------------------------------------------------------------- USERINFO.DAT

TEST(UserInfo, OverridesTheDoorSysBesideIt) {
  DropNode node;
  // Both files sit in one node: DOOR.SYS is read first, then USERINFO.DAT into the same session.
  node.put("DOOR.SYS", readFile(kFixtures / "userinfo/DOOR.SYS"));
  node.put("USERINFO.DAT", readFile(kFixtures / "userinfo/USERINFO.DAT"));
  CallerSession& c = node.caller();
  c.dropFilePath = "DOOR.SYS";
  readDoorSys(node.session);
  // Only dropFilePath changes between the reads. Fields USERINFO.DAT gives replace those DOOR.SYS
  // set, and the rest keep the DOOR.SYS values.
  c.dropFilePath = "USERINFO.DAT";
  readUserInfo(node.session);

  // The last reader decides dropFileKind, so it names USERINFO.DAT even though most fields came
  // from DOOR.SYS.
  EXPECT_EQ(c.dropFileKind, kUserInfoDat);
  EXPECT_EQ(c.securityLevel, 110);  // DOOR.SYS's
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.userName, "JOHN Q DOE");
  // The speed is one value USERINFO.DAT overrides, so it differs from the DOOR.SYS value seen in
  // the DOOR.SYS test.
  EXPECT_EQ(c.baudRate, "14400");
  EXPECT_TRUE(c.errorCorrecting);
  EXPECT_EQ(c.logonTime, "13:05");
  EXPECT_EQ(c.logonMinute, 785);
  EXPECT_EQ(c.minutesLeftAtStart, 59);
  EXPECT_EQ(c.lastConference, 4);
  EXPECT_EQ(c.aliasName, "JD");
  EXPECT_EQ(c.lastFileScanDate, "01/14/95");

  // Only USERINFO.DAT is written back.
  playSession(c);
  writeUserInfo(node.session);
  EXPECT_EQ(node.read("USERINFO.DAT"), readFile(kFixtures / "userinfo/USERINFO.DAT.written"));
  // DOOR.SYS is compared with its untouched fixture to show writeUserInfo leaves it as it was.
  EXPECT_EQ(node.read("DOOR.SYS"), readFile(kFixtures / "userinfo/DOOR.SYS"));
}

TEST(UserInfo, LogonTimeIsTheFirstFiveCharactersWithoutBlanks) {
  DropNode node;
  std::vector<std::string> lines(19, "");
  lines[5] = "9:05  01-15-95";
  node.readLines(readUserInfo, "USERINFO.DAT", lines);
  // The first five characters are "9:05 "; the trailing blank is dropped, and 9 * 60 + 5 gives
  // 545.
  EXPECT_EQ(node.caller().logonTime, "9:05");
  EXPECT_EQ(node.caller().logonMinute, 545);
}

// ---------------------------------------------------------------- CALLINFO.BBS

TEST(CallInfo, ReadsEveryLine) {
  DropNode node;
  node.put("CALLINFO.BBS", readFile(kFixtures / "callinfo/CALLINFO.BBS"));
  node.caller().dropFilePath = "CALLINFO.BBS";
  readCallInfo(node.session);
  const CallerSession& c = node.caller();
  // The reader tags the session with the CALLINFO.BBS kind.
  EXPECT_EQ(c.dropFileKind, kCallInfoBbs);
  EXPECT_EQ(c.userName, "JOHN Q DOE");
  EXPECT_EQ(c.baudRate, "9600");
  EXPECT_EQ(c.city, "SPRINGFIELD, IL");
  EXPECT_EQ(c.securityLevel, 50);
  EXPECT_EQ(c.minutesLeftAtStart, 45);
  EXPECT_EQ(c.graphicsText, "COLOR");
  EXPECT_TRUE(c.graphics);
  EXPECT_EQ(c.password, "SECRET");
  // The record number is a plain number line, read as 17 here.
  EXPECT_EQ(c.userRecord, 17);
  EXPECT_EQ(c.minutesUsed, 0);  // line 9 is the door's own count
  EXPECT_EQ(c.logonTime, "13:05");
  EXPECT_EQ(c.logonMinute, 785);
  EXPECT_EQ(c.conferencesText, "ABC");
  EXPECT_EQ(c.filesDownloadedToday, 2);
  EXPECT_EQ(c.maxDownloadK, 2048);
  EXPECT_EQ(c.downloadKToday, 120);
  EXPECT_EQ(c.homePhone, "217 555-0100");
  EXPECT_EQ(c.lastCallDate, "01-15-95");
  EXPECT_EQ(c.expertMode, "N");
  EXPECT_EQ(c.protocol, "Z");
  EXPECT_EQ(c.lastFileScanDate, "01/14/95");
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.pageLength, 24);
  EXPECT_EQ(c.totalUploads, 5);
  EXPECT_EQ(c.totalDownloads, 9);
  EXPECT_EQ(c.comPortText, "COM2");
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.birthDate, "07/04/70");
  EXPECT_EQ(c.portRate, "38400");
  EXPECT_TRUE(c.errorCorrecting);
  EXPECT_EQ(c.nodeNumber, 3);
  // With the whole fixture read, every field the format gives is set, and none is left at its
  // default.
  EXPECT_TRUE(c.screenDisplay);

  // Written back as read but for the lines the format gives in its own form.
  node.caller().minutesLeft = node.caller().minutesLeftAtStart;
  writeCallInfo(node.session);
  EXPECT_EQ(node.read("CALLINFO.BBS"), withChanges(readFile(kFixtures / "callinfo/CALLINFO.BBS"), {{9, "0"}}));
}

TEST(CallInfo, SpeedCodesBothWays) {
  const struct {
    const char* code;
    const char* speed;
  } cases[] = {{"0", "2400"}, {"1", "300"},   {"2", "1200"}, {"3", "9600"},
               {"4", "19200"}, {"5", "LOCAL"}, {"7", "7"},    {"", ""}};
  for (const auto& t : cases) {
    DropNode node;
    std::vector<std::string> lines = linesOf(readFile(kFixtures / "callinfo/CALLINFO.BBS"));
    lines[1] = t.code;
    node.readLines(readCallInfo, "CALLINFO.BBS", lines);
    EXPECT_EQ(node.caller().baudRate, t.speed) << t.code;
    writeCallInfo(node.session);
    const auto written = linesOf(node.read("CALLINFO.BBS"));
    // The writer gives 36 lines. ASSERT stops the case before written[1] could index a shorter
    // vector.
    ASSERT_EQ(written.size(), 36u);
    EXPECT_EQ(written[1], t.code);
  }
}

TEST(CallInfo, LocalLineAndNodeRules) {
  const struct {
    const char* localText;
    const char* node;
    const char* baudRate;
    int nodeNumber;
  } cases[] = {{"local", "3", "LOCAL", 3}, {"REMOTE", "0", "9600", 1}, {"REMOTE", "-4", "9600", 1}};
  for (const auto& t : cases) {
    DropNode node;
    std::vector<std::string> lines = linesOf(readFile(kFixtures / "callinfo/CALLINFO.BBS"));
    lines[27] = t.localText;
    lines[34] = t.node;
    node.readLines(readCallInfo, "CALLINFO.BBS", lines);
    EXPECT_EQ(node.caller().baudRate, t.baudRate);
    EXPECT_EQ(node.caller().nodeNumber, t.nodeNumber);
  }
}

TEST(CallInfo, ThirtyLinesLeaveTheOptionalFieldsAlone) {
  DropNode node;
  node.put("CALLINFO.BBS", readFile(kFixtures / "callinfo30/CALLINFO.BBS"));
  CallerSession& c = node.caller();
  c.dropFilePath = "CALLINFO.BBS";
  // errorCorrecting is set before the read. A 30-line file has no line to change it, so it must
  // stay true.
  c.errorCorrecting = true;
  readCallInfo(node.session);
  // With no node line, the node number defaults to 1, portRate stays empty and the port is local.
  EXPECT_EQ(c.nodeNumber, 1);
  EXPECT_EQ(c.portRate, "");
  EXPECT_EQ(c.baudRate, "LOCAL");
  EXPECT_EQ(c.comPort, 0);
  EXPECT_TRUE(c.errorCorrecting);  // no line 33 to say otherwise
}

// ---------------------------------------------------------------- DORINFOx.DEF

TEST(DorInfo, ReadsLinesAndNodeFromTheFileName) {
  DropNode node;
  node.put("DORINFO2.DEF", readFile(kFixtures / "dorinfo/DORINFO2.DEF"));
  node.caller().dropFilePath = "DORINFO2.DEF";
  // The node number is taken from the digit in the name, DORINFO2.DEF, not from any line.
  readDorInfo(node.session);
  const CallerSession& c = node.caller();
  EXPECT_EQ(c.dropFileKind, kDorInfoDef);
  // The sysop's first and last names come from two separate lines, kept apart in
  // dropSysopFirstName and dropSysopLastName.
  EXPECT_EQ(c.dropBbsName, "THE WORD BBS");
  EXPECT_EQ(c.dropSysopFirstName, "ALAN");
  EXPECT_EQ(c.dropSysopLastName, "SYSOP");
  EXPECT_EQ(c.comPortText, "COM2");
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.baudRate, "9600");
  EXPECT_EQ(c.portRate, "9600");
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.lastName, "DOE");
  // userName joins the first and last name lines with one blank.
  EXPECT_EQ(c.userName, "JOHN DOE");
  EXPECT_EQ(c.city, "SPRINGFIELD, IL");
  EXPECT_EQ(c.graphicsText, "1");
  EXPECT_TRUE(c.graphics);
  EXPECT_EQ(c.securityLevel, 50);
  EXPECT_EQ(c.minutesLeftAtStart, 45);
  EXPECT_EQ(c.nodeNumber, 2);
  EXPECT_TRUE(c.screenDisplay);
  EXPECT_EQ(c.logonTime, "14:03");
  EXPECT_EQ(c.timesOn, 1);
  EXPECT_EQ(c.lastCallDate, "01-01-80");

  // Written back as read but for the lines the format gives in its own form.
  node.caller().minutesLeft = node.caller().minutesLeftAtStart;
  writeDorInfo(node.session);
  EXPECT_EQ(node.read("DORINFO2.DEF"), withChanges(readFile(kFixtures / "dorinfo/DORINFO2.DEF"), {{11, " 50"}, {12, " 45"}}));
}

TEST(DorInfo, NodeIsTheDigitOfTheFileName) {
  const struct {
    const char* path;
    int node;
  } cases[] = {{"DORINFO2.DEF", 2}, {"DORINFO.DEF", 1}, {"NODE7/DORINFO0.DEF", 1}, {"NODE7/DORINFO9.DEF", 9}};
  for (const auto& t : cases) {
    DropNode node;
    // The parent directory is created so put can write into NODE7. For a bare name it is the
    // node's own directory, which already exists.
    fs::create_directories(node.path(t.path).parent_path());
    node.readLines(readDorInfo, t.path, linesOf(readFile(kFixtures / "dorinfo/DORINFO2.DEF")));
    EXPECT_EQ(node.caller().nodeNumber, t.node) << t.path;
  }
}

TEST(DorInfo, SpeedIsTheTextBeforeTheFirstBlankUnlessThePortIsLocal) {
  const struct {
    const char* port;
    const char* baudLine;
    const char* baudRate;
  } cases[] = {{"COM1", "2400 BAUD,N,8,1", "2400"},
               {"COM1", "2400", ""},
               {"COM0", "0 BAUD,N,8,1", "LOCAL"},
               {"COM0", "19200 BAUD,N,8,1", "LOCAL"}};
  for (const auto& t : cases) {
    DropNode node;
    auto lines = linesOf(readFile(kFixtures / "dorinfo/DORINFO2.DEF"));
    lines[3] = t.port;
    lines[4] = t.baudLine;
    // The file is named DORINFO1.DEF even though its lines come from the DORINFO2 fixture; the
    // node plays no part in this check.
    node.readLines(readDorInfo, "DORINFO1.DEF", lines);
    EXPECT_EQ(node.caller().baudRate, t.baudRate) << t.port << " " << t.baudLine;
  }
}

TEST(DorInfo, WritesNumbersWithTheirSignPositionAndLocalAsCom0) {
  DropNode node;
  auto lines = linesOf(readFile(kFixtures / "dorinfo/DORINFO2.DEF"));
  // Only the first 12 lines are kept, and the writer gives back exactly those 12.
  lines.resize(12);
  node.readLines(readDorInfo, "DORINFO2.DEF", lines);
  CallerSession& c = node.caller();
  c.localMode = 1;
  c.securityLevel = -5;
  c.minutesLeft = 0;
  writeDorInfo(node.session);
  auto expected = lines;
  expected[3] = "COM0";
  expected[10] = "-5";
  expected[11] = " 0";
  EXPECT_EQ(node.read("DORINFO2.DEF"), withCrLf(expected));
}

// ---------------------------------------------------------------- SFDOORS.DAT

TEST(SfDoors, ReadsEveryLine) {
  DropNode node;
  node.put("SFDOORS.DAT", readFile(kFixtures / "sfdoors/SFDOORS.DAT"));
  node.caller().dropFilePath = "SFDOORS.DAT";
  readSfDoors(node.session);
  const CallerSession& c = node.caller();
  // The reader tags the session with the SFDOORS.DAT kind.
  EXPECT_EQ(c.dropFileKind, kSfDoorsDat);
  EXPECT_EQ(c.userRecord, 17);
  EXPECT_EQ(c.userName, "JOHN DOE");
  EXPECT_EQ(c.password, "SECRET");
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.baudRate, "9600");
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.minutesLeftAtStart, 45);
  EXPECT_TRUE(c.ansiEnabled);
  EXPECT_TRUE(c.graphics);
  EXPECT_EQ(c.securityLevel, 50);
  EXPECT_EQ(c.totalUploads, 5);
  EXPECT_EQ(c.totalDownloads, 9);
  EXPECT_EQ(c.timeAllowed, 60);
  // 47100 seconds is 13 * 3600 + 5 * 60. The logon time text is built from it without padding the
  // minutes, giving "13:5", and logonMinute falls back to the door's start.
  EXPECT_EQ(c.logonSeconds, 47100);
  EXPECT_EQ(c.logonTime, "13:5");
  EXPECT_EQ(c.logonMinute, 14 * 60 + 3);  // the door's start
  EXPECT_TRUE(c.errorCorrecting);
  EXPECT_EQ(c.nodeNumber, 1);
  EXPECT_EQ(c.filesDownloadedToday, 2);
  EXPECT_EQ(c.maxDownloadK, 2048);
  EXPECT_EQ(c.downloadKToday, 120);
  EXPECT_EQ(c.totalUploadK, 100);
  EXPECT_EQ(c.totalDownloadK, 400);
  EXPECT_EQ(c.homePhone, "217 555-0100");
  EXPECT_EQ(c.city, "SPRINGFIELD, IL");
  EXPECT_TRUE(c.screenDisplay);
  EXPECT_EQ(c.lastCallDate, "12-25-95");
  EXPECT_EQ(c.timesOn, 1);

  // Written back as read but for the lines the format gives in its own form.
  node.caller().minutesLeft = node.caller().minutesLeftAtStart;
  writeSfDoors(node.session);
  // No line changes: with the start minutes restored, every line is written back as read, and
  // withChanges only rebuilds the fixture's lines with CR LF.
  EXPECT_EQ(node.read("SFDOORS.DAT"), withChanges(readFile(kFixtures / "sfdoors/SFDOORS.DAT"), {}));
}

TEST(SfDoors, SpeedZeroAndErrorCorrectionLines) {
  const struct {
    const char* speed;
    const char* correction;
    const char* baudRate;
    const char* speedWritten;
    const char* correctionWritten;
  } cases[] = {{"0", "FALSE", "LOCAL", "0", "FALSE"},
               {"LOCAL", "true", "LOCAL", "0", "TRUE"},
               {"2400", "yes", "2400", "2400", "FALSE"}};
  for (const auto& t : cases) {
    DropNode node;
    auto lines = linesOf(readFile(kFixtures / "sfdoors/SFDOORS.DAT"));
    lines[4] = t.speed;
    lines[20] = t.correction;
    node.readLines(readSfDoors, "SFDOORS.DAT", lines);
    EXPECT_EQ(node.caller().baudRate, t.baudRate) << t.speed;
    writeSfDoors(node.session);
    const auto written = linesOf(node.read("SFDOORS.DAT"));
    EXPECT_EQ(written[4], t.speedWritten);
    EXPECT_EQ(written[20], t.correctionWritten);
  }
}

TEST(SfDoors, OptionalLine33IsWrittenBackWhenGiven) {
  DropNode node;
  auto lines = linesOf(readFile(kFixtures / "sfdoors/SFDOORS.DAT"));
  // A 33rd line, which the format allows but does not require.
  lines.push_back("EXTRA");
  node.readLines(readSfDoors, "SFDOORS.DAT", lines);
  // 45 is the fixture's starting minutes, so only the extra line could differ, and it must come
  // back as given.
  node.caller().minutesLeft = 45;
  writeSfDoors(node.session);
  EXPECT_EQ(node.read("SFDOORS.DAT"), withCrLf(lines));
}

// ---------------------------------------------------------------- TRIBBS.SYS

TEST(Tribbs, ReadsLinesAsTheyAre) {
  DropNode node;
  node.put("TRIBBS.SYS", readFile(kFixtures / "tribbs/TRIBBS.SYS"));
  CallerSession& c = node.caller();
  c.dropFilePath = "TRIBBS.SYS";
  readTribbs(node.session);
  // The reader tags the session with the TRIBBS.SYS kind.
  EXPECT_EQ(c.dropFileKind, kTribbsSys);
  EXPECT_EQ(c.userRecord, 17);
  EXPECT_EQ(c.userName, "JOHN DOE");
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.password, "SECRET");
  EXPECT_EQ(c.securityLevel, 50);
  EXPECT_EQ(c.expertMode, "N");
  EXPECT_TRUE(c.ansiEnabled);
  EXPECT_EQ(c.minutesLeftAtStart, 45);
  EXPECT_EQ(c.homePhone, "217-555-0100");
  EXPECT_EQ(c.city, "SPRINGFIELD, IL  ");  // blanks kept
  EXPECT_EQ(c.birthDate, "07/04/70");
  EXPECT_EQ(c.nodeNumber, 1);
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.baudRate, "9600");
  EXPECT_EQ(c.portRate, "38400");
  EXPECT_TRUE(c.errorCorrecting);
  EXPECT_EQ(c.dropBbsName, "THE WORD BBS");
  // The sysop line is kept whole in sysopName and also split at its blank into first and last
  // names.
  EXPECT_EQ(c.sysopName, "ALAN SYSOP");
  EXPECT_EQ(c.sysopFirstName, "ALAN");
  EXPECT_EQ(c.sysopLastName, "SYSOP");
  EXPECT_TRUE(c.screenDisplay);
  EXPECT_EQ(c.logonTime, "14:03");
  EXPECT_EQ(c.timesOn, 1);
  EXPECT_EQ(c.lastCallDate, "01-01-80");

  // Written back as read but for the lines the format gives in its own form.
  node.caller().minutesLeft = node.caller().minutesLeftAtStart;
  writeTribbs(node.session);
  // With no changes listed, the whole file must come back line for line.
  EXPECT_EQ(node.read("TRIBBS.SYS"), withChanges(readFile(kFixtures / "tribbs/TRIBBS.SYS"), {}));
}

TEST(Tribbs, SpeedZeroIsLocalOnlyWithoutBlanks) {
  const struct {
    const char* speed;
    const char* portSpeed;
    const char* baudRate;
    const char* portRate;
  } cases[] = {{"0", "0", "LOCAL", "LOCAL"}, {"0 ", "0", "0 ", "0 "}, {"2400", "0", "2400", "2400"}};
  for (const auto& t : cases) {
    DropNode node;
    auto lines = linesOf(readFile(kFixtures / "tribbs/TRIBBS.SYS"));
    lines[12] = t.speed;
    lines[13] = t.portSpeed;
    node.readLines(readTribbs, "TRIBBS.SYS", lines);
    EXPECT_EQ(node.caller().baudRate, t.baudRate);
    EXPECT_EQ(node.caller().portRate, t.portRate);
  }
  DropNode node;
  auto lines = linesOf(readFile(kFixtures / "tribbs/TRIBBS.SYS"));
  // Both speed lines "0" read as LOCAL, but the whole file is expected back unchanged, so both are
  // written as "0", not "LOCAL".
  lines[12] = lines[13] = "0";
  node.readLines(readTribbs, "TRIBBS.SYS", lines);
  node.caller().minutesLeft = 45;
  writeTribbs(node.session);
  EXPECT_EQ(node.read("TRIBBS.SYS"), withCrLf(lines));
}

TEST(Tribbs, OneWordSysopKeepsTheConfiguredNames) {
  DropNode node;
  CallerSession& c = node.caller();
  // The sysop names configured before the read, which a one-word sysop line must not overwrite.
  c.sysopName = "ALAN SMITH";
  c.sysopFirstName = "ALAN";
  c.sysopLastName = "SMITH";
  auto lines = linesOf(readFile(kFixtures / "tribbs/TRIBBS.SYS"));
  lines[17] = "  SYSOP ";
  node.readLines(readTribbs, "TRIBBS.SYS", lines);
  // The full name takes the trimmed word, but with no second word to split off, the first and last
  // names keep their configured values.
  EXPECT_EQ(c.sysopName, "SYSOP");
  EXPECT_EQ(c.sysopFirstName, "ALAN");
  EXPECT_EQ(c.sysopLastName, "SMITH");
}

// ---------------------------------------------------------------- GTUSER.BBS

TEST(GtUser, ReadsTheBlankSeparatedFields) {
  DropNode node;
  // A fixed clock of 15:40 makes the minutes left, figured from the time since logon, the same on
  // every run.
  node.clock.set({1995, 1, 15, 15, 40, 0});
  node.put("GTUSER.BBS", readFile(kFixtures / "gtuser/GTUSER.BBS"));
  CallerSession& c = node.caller();
  c.dropFilePath = "GTUSER.BBS";
  readGtUser(node.session);
  EXPECT_EQ(c.dropFileKind, kGtUserBbs);
  // The level comes from the first field's character, as SecurityFromTheFirstCharacter tables.
  EXPECT_EQ(c.securityLevel, 27);
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.lastName, "DOE");
  EXPECT_EQ(c.userName, "JOHN DOE");
  EXPECT_EQ(c.baudRate, "2400");
  EXPECT_TRUE(c.graphics);
  EXPECT_EQ(c.lastCallDate, "01-15-95");
  // The logon time is the line's last field, and 15 * 60 + 30 gives 930.
  EXPECT_EQ(c.logonTime, "15:30");
  EXPECT_EQ(c.logonMinute, 930);
  EXPECT_EQ(c.minutesLeftAtStart, 35);
  EXPECT_TRUE(c.screenDisplay);
}

TEST(GtUser, SecurityFromTheFirstCharacter) {
  const struct {
    char first;
    int level;
  } cases[] = {{'0', 62}, {'9', 53}, {'A', 52}, {'Z', 27}, {'a', 26}, {'z', 1}, {'#', 63}};
  for (const auto& t : cases) {
    DropNode node;
    // One line of blank-separated fields: the level character, first and last name, another field,
    // speed, emulation, date, two minute allowances and the logon time.
    node.readLines(readGtUser, "GTUSER.BBS", {std::string(1, t.first) + " JOHN DOE X 2400 ANSI 01-15-95 45 60 15:30"});
    EXPECT_EQ(node.caller().securityLevel, t.level) << t.first;
  }
}

TEST(GtUser, SpeedAndNameFields) {
  const struct {
    const char* line;
    const char* userName;
    const char* portRate;
    const char* baudRate;
    bool graphics;
  } cases[] = {
      {"A JOHN DOE X 19200,2400 ANSI 01-15-95 45 60 15:30", "JOHN DOE", "19200", "2400", true},
      {"A JOHN ; X 2400 NONE 01-15-95 45 60 15:30", "JOHN  ", "", "2400", false},
      {"A SYSOP NAME X LOCAL ANSI 01-15-95 45 60 15:30", "SYSOP NAME", "", "LOCAL", true},
  };
  for (const auto& t : cases) {
    DropNode node;
    node.readLines(readGtUser, "GTUSER.BBS", {t.line});
    EXPECT_EQ(node.caller().userName, t.userName) << t.line;
    EXPECT_EQ(node.caller().portRate, t.portRate) << t.line;
    EXPECT_EQ(node.caller().baudRate, t.baudRate) << t.line;
    EXPECT_EQ(node.caller().graphics, t.graphics) << t.line;
  }
}

TEST(GtUser, MinutesLeftAreTheSmallerAllowanceLessTheTimeSinceLogon) {
  DropNode node;
  node.clock.set({1995, 1, 15, 15, 40, 0});
  node.readLines(readGtUser, "GTUSER.BBS", {"A JOHN DOE X 2400 ANSI 01-15-95 90 20 15:35"});
  // The smaller allowance is 20. Logon at 15:35 with the clock at 15:40 leaves 20 - 5 = 15.
  EXPECT_EQ(node.caller().minutesLeftAtStart, 15);
}

// ---------------------------------------------------------------- DOOR32.SYS

TEST(Door32Sys, ReadsTheElevenLines) {
  DropNode node;
  node.put("DOOR32.SYS", readFile(kFixtures / "door32/DOOR32.SYS"));
  CallerSession& c = node.caller();
  c.dropFilePath = "DOOR32.SYS";
  readDoor32Sys(node.session);
  EXPECT_EQ(c.dropFileKind, kDoor32Sys);
  EXPECT_EQ(c.commType, 2);
  EXPECT_EQ(c.socketHandle, 5);
  EXPECT_EQ(c.baudRate, "38400");
  EXPECT_EQ(c.portRate, "38400");
  EXPECT_EQ(c.dropBbsName, "Mystic BBS 1.12 A48");
  EXPECT_EQ(c.userRecord, 17);
  EXPECT_EQ(c.userName, "John Doe");
  EXPECT_EQ(c.aliasName, "JD");
  EXPECT_EQ(c.securityLevel, 50);
  EXPECT_EQ(c.minutesLeftAtStart, 45);
  // Graphics and ansiEnabled both follow the emulation line.
  EXPECT_TRUE(c.graphics);
  EXPECT_TRUE(c.ansiEnabled);
  EXPECT_EQ(c.nodeNumber, 3);
  EXPECT_TRUE(c.screenDisplay);
  EXPECT_EQ(c.logonTime, "14:03");
  EXPECT_EQ(c.timesOn, 1);
}

TEST(Door32Sys, CommTypeHandleMinutesAndEmulation) {
  const struct {
    const char* commType;
    const char* handle;
    const char* minutes;
    const char* emulation;
    const char* baudRate;
    int socketHandle;
    int minutesLeft;
    bool graphics;
  } cases[] = {
      {"0", "0", "60", "0", "LOCAL", 0, 60, false},
      {"1", "3", "32767", "1", "38400", 3, 32767, true},
      {"2", "-1", "99999", "2", "38400", -1, 32767, true},  // too large: held, no error
      {"2", "7", "86400", "3", "38400", 7, 32767, true},    // seconds, not minutes
      {"2", "7", "30", "4", "38400", 7, 30, true},
  };
  for (const auto& t : cases) {
    DropNode node;
    // The eleven lines in order: comm type, handle, speed, BBS name, user record, user name,
    // alias, level, minutes, emulation and node.
    node.readLines(readDoor32Sys, "DOOR32.SYS",
                   {t.commType, t.handle, "38400", "BBS", "1", "John Doe", "JD", "50", t.minutes,
                    t.emulation, "1"});
    const CallerSession& c = node.caller();
    EXPECT_EQ(c.baudRate, t.baudRate) << t.commType;
    EXPECT_EQ(c.socketHandle, t.socketHandle);
    EXPECT_EQ(c.minutesLeftAtStart, t.minutesLeft) << t.minutes;
    EXPECT_EQ(c.graphics, t.graphics) << t.emulation;
  }
}

// ---------------------------------------------------------------- real files

TEST(RealSamples, CyconOdysseyDoorSys) {
  DropNode node;
  const std::string sample = readExistingFile(kRealSamples / "cycon-odyssey/DOOR.SYS");
  // Stops the test when reading the sample has already recorded a failure, so the checks below
  // never run against a sample that was not read.
  ASSERT_FALSE(HasFailure());
  node.put("DOOR.SYS", sample);
  CallerSession& c = node.caller();
  c.dropFilePath = "DOOR.SYS";
  readDoorSys(node.session);
  // The sample's port line gives no port in range, so it reads as local.
  EXPECT_EQ(c.comPort, 0);
  EXPECT_EQ(c.baudRate, "LOCAL");
  EXPECT_EQ(c.nodeNumber, 2);
  EXPECT_EQ(c.userName, "CORPORAL CLEGG");
  EXPECT_EQ(c.securityLevel, 255);
  EXPECT_EQ(c.timesOn, 2060);
  EXPECT_EQ(c.lastCallDate, "11-23-94");
  // 32756 fits a signed 16-bit field, so it is kept as given.
  EXPECT_EQ(c.minutesLeftAtStart, 32756);
  EXPECT_TRUE(c.graphics);
  // maxDownloadK is not held at 32767, so its field is wider than the held 16-bit ones.
  EXPECT_EQ(c.maxDownloadK, 999999);
  EXPECT_EQ(c.mainDirPath, "\\");
  EXPECT_EQ(c.aliasName, "Corporal Clegg");
  // The logon time keeps its twelve-hour text, and logonMinute is pinned at 240 for it.
  EXPECT_EQ(c.logonTime, "4:59 pm");
  EXPECT_EQ(c.logonMinute, 240);
  // The sample's file limit does not fit the field, so it is held at 32767, as in the table above.
  EXPECT_EQ(c.maxFilesPerDay, 32767);
  EXPECT_EQ(c.totalUploadK, 178230);
  EXPECT_EQ(c.messagesLeft, 10);

  c.localMode = 1;
  c.minutesLeft = 32740;
  writeDoorSys(node.session);
  auto expected = linesOf(sample);
  expected[16] = "11-23-94";
  expected[18] = "32740";
  EXPECT_EQ(node.read("DOOR.SYS"), withCrLf(expected));
}

TEST(RealSamples, EdanddDoorSysOf36LinesComesBackWith32) {
  DropNode node;
  const std::string sample = readExistingFile(kRealSamples / "edandd/DOOR.SYS");
  ASSERT_FALSE(HasFailure());
  node.put("DOOR.SYS", sample);
  CallerSession& c = node.caller();
  c.dropFilePath = "DOOR.SYS";
  readDoorSys(node.session);
  EXPECT_EQ(c.baudRate, "LOCAL");
  EXPECT_EQ(c.userName, "John Stephenson");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.minutesLeftAtStart, 1440);
  EXPECT_EQ(c.nodeNumber, 1);
  // No main directory line, so by the rule in BbsDirectoriesDecideTheWrittenLength the file is
  // written with 32 lines.
  EXPECT_EQ(c.mainDirPath, "");
  EXPECT_EQ(c.logonTime, "14:03");  // none in the file

  c.minutesLeft = 1430;
  writeDoorSys(node.session);
  auto expected = linesOf(sample);
  expected.resize(32);
  expected[16] = "01-01-90";
  expected[18] = "1430";
  EXPECT_EQ(node.read("DOOR.SYS"), withCrLf(expected));
}

TEST(RealSamples, OpenDoorsDorInfoWithLineFeedsAndTwelveLines) {
  DropNode node;
  const std::string sample = readExistingFile(kRealSamples / "opendoors/DORINFO1.DEF");
  ASSERT_FALSE(HasFailure());
  node.put("DORINFO1.DEF", sample);
  CallerSession& c = node.caller();
  c.dropFilePath = "DORINFO1.DEF";
  // The sample's lines end in LF alone and there are only twelve, yet every field read here comes
  // out as from a CR LF file.
  readDorInfo(node.session);
  EXPECT_EQ(c.comPort, 0);
  EXPECT_EQ(c.baudRate, "LOCAL");
  EXPECT_EQ(c.nodeNumber, 1);
  EXPECT_EQ(c.userName, "TEST USER");
  EXPECT_EQ(c.firstName, "TEST");
  EXPECT_TRUE(c.graphics);
  EXPECT_EQ(c.securityLevel, 10);
  EXPECT_EQ(c.minutesLeftAtStart, 60);

  c.localMode = 1;
  c.minutesLeft = 55;
  writeDorInfo(node.session);
  auto expected = linesOf(sample);
  expected[10] = " 10";  // this format's sign position
  expected[11] = " 55";
  // The comparison is with CR LF lines, so the LF-only sample is given back with CR LF endings.
  EXPECT_EQ(node.read("DORINFO1.DEF"), withCrLf(expected));
}

}  // namespace
}  // namespace varra
