// The built program started as a BBS starts it, the caller on a socket, keys
// scripted; afterwards the files it leaves are checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "support/test_platform.h"
#include "whole_run/door_process.h"

namespace varra::testing {
namespace {

namespace fs = std::filesystem;

// A DOOR.SYS of 60 minutes as the door wrote it back: line for line as the
// BBS wrote it, only the minutes left (line 19) less the one begun, if any.
void expectBackButTheMinutesLeft(const std::string& written, const std::string& back) {
  const auto before = linesOf(written);
  const auto after = linesOf(back);
  ASSERT_EQ(after.size(), 52u);
  for (size_t i = 0; i < after.size(); ++i) {
    if (i == 18) continue;
    EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
  }
  EXPECT_TRUE(after[18] == "60" || after[18] == "59") << after[18];
}

// Title, board, one word solved without a miss, quit, no top ten.
TEST(WholeRun, DoorSysCallerSolvesAWordAndTheDropFileGoesBack) {
  GameDir game;
  game.onlyWord("cat");
  const std::string doorSys = doorSysText("JOE CALLER", 60);
  writeFile(game.path("DOOR.SYS"), doorSys);

  DoorProcess door(game.door());
  ASSERT_TRUE(startANewWord(door));
  door.sendAsCaller("CAT");
  ASSERT_TRUE(door.waitForCaller("CAT"));
  // Back at the word menu: the letter board is drawn afresh.
  waitForLetterBoards(door, 2);
  ASSERT_EQ(quitWithoutTheTopTen(door), 0);
  EXPECT_NE(door.callerBytes().find("Thank you for using"), std::string::npos);

  // The drop file comes back line for line; only the minutes left move.
  ASSERT_NO_FATAL_FAILURE(expectBackButTheMinutesLeft(doorSys, readFile(game.path("DOOR.SYS"))));

  // Three letters without a miss: 3 x 100 points, in the caller's record,
  // the top ten and both bulletins.
  const std::string players = readFile(game.path("players.dat"));
  const std::string record = std::string("JOE CALLER") + std::string(15, ' ') +
                             std::string("\x2c\x01\x00\x00", 4);
  EXPECT_NE(players.find(record), std::string::npos);
  EXPECT_NE(readFile(game.path("Varra!.BLT")).find("Joe Caller"), std::string::npos);
  EXPECT_NE(readFile(game.path("Varra!G.BLT")).find("Joe Caller"), std::string::npos);
  EXPECT_NE(readFile(game.path("today.dat")).find("\"JOE CALLER\"\r\n"), std::string::npos);
  EXPECT_NE(readFile(game.path("varra!.log")).find("JOE CALLER enter the door on "), std::string::npos);
  EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR")));
}

// Arrow and function keys pressed mid-word are no guesses: B (Down), O and P
// (F1) and D (Left) would each be a miss.
TEST(WholeRun, ArrowAndFunctionKeysMidWordCostNoMiss) {
  GameDir game;
  game.onlyWord("cat");
  writeFile(game.path("DOOR.SYS"), doorSysText("KEY PRESSER", 60));
  DoorProcess door(game.door());
  ASSERT_TRUE(startANewWord(door));
  for (const char* key : {"C", "\x1b[B", "A", "\x1bOP", "\x1b[D", "\x1b[15~", "T"})
    door.sendAsCaller(key);
  ASSERT_TRUE(door.waitForCaller("CAT"));
  waitForLetterBoards(door, 2);
  ASSERT_EQ(quitWithoutTheTopTen(door), 0);
  const std::string record = std::string("KEY PRESSER") + std::string(14, ' ') +
                             std::string("\x2c\x01\x00\x00", 4);  // 300: three letters, no miss
  EXPECT_NE(readFile(game.path("players.dat")).find(record), std::string::npos);
}

// The door reads nothing in the pause after a solved word; Esc, O and Q typed
// half a second apart meanwhile are still three keys, not the sequence of
// F2, and the Q asks to quit.
TEST(WholeRun, KeysTypedApartInThePauseAfterALoneEscAreKept) {
  GameDir game;
  game.onlyWord("cat");
  writeFile(game.path("DOOR.SYS"), doorSysText("ESC TYPIST", 60));
  DoorProcess door(game.door());
  ASSERT_TRUE(startANewWord(door));
  door.sendAsCaller("CAT");
  ASSERT_TRUE(door.waitForCaller("CAT"));
  door.typeAsCaller({"\x1b", "O", "Q"}, std::chrono::milliseconds(400));
  ASSERT_TRUE(door.waitForCaller("(Y/N)"));
  door.sendAsCaller("N");
  EXPECT_EQ(door.waitForExit(), 0);
}

// What the caller sees, through an independent terminal emulator.
TEST(WholeRun, CallerSeesTheWordRevealedOnTheBoard) {
  GameDir game;
  game.onlyWord("dog");
  writeFile(game.path("DOOR.SYS"), doorSysText("ANN SCREEN", 60));
  DoorProcess door(game.door());
  ASSERT_TRUE(startANewWord(door));
  door.sendAsCaller("O");
  ASSERT_TRUE(door.waitForCaller("O", std::chrono::seconds(2)));
  door.sendAsCaller("X");
  ASSERT_TRUE(door.waitForCaller("X"));
  ASSERT_TRUE(waitForGuessPrompts(door, 3));  // the new word, O and X each drawn in full

  CallerScreen screen;
  screen.feed(door.callerBytes());
  bool wordRow = false;
  for (int row = 1; row <= 23; ++row) wordRow |= screen.row(row).find(" -O- ") != std::string::npos;
  EXPECT_TRUE(wordRow) << "the word row shows the revealed O between two dashes";
  door.hangUp();
  EXPECT_EQ(door.waitForExit(), 0);
}

TEST(WholeRun, HangUpAtAnyWaitWritesTheDropFileBackWithoutAFarewell) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("HANG UP", 45));
  DoorProcess door(game.door());
  ASSERT_TRUE(door.waitForCaller(kEnterPrompt));
  const auto hungUp = std::chrono::steady_clock::now();
  door.hangUp();
  ASSERT_EQ(door.waitForExit(std::chrono::seconds(5)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(2));
  const auto after = linesOf(readFile(game.path("DOOR.SYS")));
  ASSERT_EQ(after.size(), 52u);
  EXPECT_TRUE(after[18] == "45" || after[18] == "44");
  EXPECT_EQ(readFile(game.path("players.dat")).find("HANG UP"), std::string::npos);
}

TEST(WholeRun, MissingDropFileIsReportedWithItsStep) {
  GameDir game;
  DoorProcess door(game.door());
  ASSERT_EQ(door.waitForExit(), 1);
  const std::string errors = readFile(game.path("VESTIB.ERR"));
  EXPECT_EQ(errors.rfind("Vestibule: ERROR #  53  in Line 30  ON ", 0), 0u) << errors;
  // The line and, below it, the path as the door looked for it and why.
  EXPECT_EQ(countOf(errors, "\r\n"), 2u);
  EXPECT_NE(errors.find("\r\n  reading " + game.path("DOOR.SYS").string() +
                        ": No such file or directory\r\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(door.callerBytes().find("Thank you"), std::string::npos);
}

TEST(WholeRun, ErrorReportOnTheSysopsTerminalLeavesItUsable) {
  GameDir game;
  fs::remove(game.path("sysop.cfg"));
  auto options = DoorProcess::Options::in(game.dir.path(), {"LOCAL"});
  options.sysopConsole = true;
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForConsole("Aborting"));
  ASSERT_EQ(door.waitForExit(), 1);
  const std::string errors = readFile(game.path("VESTIB.ERR"));
  EXPECT_EQ(errors.rfind("Vestibule: ERROR #  53  in Line ", 0), 0u) << errors;
  EXPECT_EQ(countOf(errors, "\r\n"), 2u);
  EXPECT_TRUE(door.consoleInLineMode());
}

TEST(WholeRun, CallerWithoutTimeLeftIsSentBack) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("OUT OF TIME", 1));
  DoorProcess door(game.door());
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_NE(door.callerBytes().find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_EQ(linesOf(readFile(game.path("DOOR.SYS"))).size(), 52u);
}

TEST(WholeRun, TelnetCallerNegotiatesAndPlays) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("TEL NET", 60));
  auto options = game.door();
  options.environment.erase("VARRA_TELNET");  // a socket: telnet by default
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForCaller(kEnterPrompt));
  EXPECT_EQ(door.callerBytes().rfind("\xff\xfb\x01", 0), 0u) << "WILL ECHO comes first";
  // The client's answers and its CR NUL never reach the game as keys.
  door.sendAsCaller(std::string("\xff\xfd\x01\xff\xfd\x03\r\0", 8));
  ASSERT_TRUE(door.waitForCaller(kLetterBoard));
  door.hangUp();
  EXPECT_EQ(door.waitForExit(), 0);
}

// DOOR32.SYS with the caller's socket handed over on a descriptor.
TEST(WholeRun, Door32CallerOnAnInheritedSocket) {
  GameDir game;
  game.configure("door32.sys");
  const std::vector<std::string> lines = {"2", "7", "38400", "Test BBS 1.0", "12", "Dee Thirtytwo",
                                          "dee", "30", "45", "1", "3"};
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  writeFile(game.path("door32.sys"), text);
  auto options = game.door();
  options.inheritedHandle = 7;
  DoorProcess door(options);
  ASSERT_TRUE(enterTheWordMenu(door));
  ASSERT_EQ(quitWithoutTheTopTen(door), 0);
  EXPECT_NE(door.callerBytes().find("Thank you for using"), std::string::npos);
  EXPECT_EQ(readFile(game.path("door32.sys")), text) << "nothing is written back";
  EXPECT_NE(readFile(game.path("today.dat")).find("\"DEE THIRTYTWO\""), std::string::npos);
}

TEST(WholeRun, SetupUtilityWithPipedAnswersWritesTheDoorConfiguration) {
  GameDir game;
  auto options = DoorProcess::Options::in(game.dir.path(), {"utility"});
  options.pipedInput = "2\n  /bbs/node1/DOOR.SYS\nMy BBS\nSam\nSysop\n4\n";
  const std::string sysopCfg = readFile(game.path("sysop.cfg"));
  DoorProcess door(options);
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_EQ(readFile(game.path("varra!.cfg")), "/bbs/node1/DOOR.SYS\r\nMy BBS\r\nSam\r\nSysop\r\n");
  EXPECT_EQ(readFile(game.path("sysop.cfg")), sysopCfg);
}

// A caller gone during the pause after a solved word: the door leaves at once
// through the carrier-loss path, before the play is recorded anywhere.
struct GoneInThePause {
  const char* name;
  void (*hangUp)(DoorProcess&);
};
void PrintTo(const GoneInThePause& c, std::ostream* os) { *os << c.name; }

class HangUpDuringTheSolvedPause : public ::testing::TestWithParam<GoneInThePause> {};

TEST_P(HangUpDuringTheSolvedPause, LeavesAtOnceWithoutRecordingThePlay) {
  GameDir game;
  game.onlyWord("cat");
  const std::string doorSys = doorSysText("PAUSE GONE", 60);
  writeFile(game.path("DOOR.SYS"), doorSys);
  const std::string bulletinBefore = readFile(game.path("Varra!.BLT"));

  DoorProcess door(game.door());
  ASSERT_TRUE(startANewWord(door));
  door.sendAsCaller("CAT");
  ASSERT_TRUE(door.waitForCaller("CAT"));
  const auto gone = std::chrono::steady_clock::now();
  GetParam().hangUp(door);
  ASSERT_EQ(door.waitForExit(std::chrono::seconds(5)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::seconds(2));

  const auto after = linesOf(readFile(game.path("DOOR.SYS")));
  ASSERT_EQ(after.size(), 52u);
  EXPECT_EQ(after[9], "PAUSE GONE");
  EXPECT_EQ(readFile(game.path("players.dat")).find("PAUSE GONE"), std::string::npos);
  EXPECT_EQ(readFile(game.path("Varra!.BLT")), bulletinBefore);
  EXPECT_EQ(readFile(game.path("Varra!G.BLT")).find("Pause Gone"), std::string::npos);
  EXPECT_EQ(door.callerBytes().find("Thank you for using"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HangUpDuringTheSolvedPause,
    ::testing::Values(GoneInThePause{"SocketClosed", [](DoorProcess& d) { d.hangUp(); }},
                      GoneInThePause{"Sighup", [](DoorProcess& d) { d.signal(SIGHUP); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Telnet clients send CR NUL for Enter, and line noise brings NULs: bytes
// already received are taken at once, never one a second.
TEST(WholeRun, ABurstOfNulsThenAKeyIsAnsweredAtOnce) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("NUL BURST", 60));
  DoorProcess door(game.door());
  ASSERT_TRUE(enterTheWordMenu(door));
  ASSERT_TRUE(waitAtTheWordMenu(door));
  const size_t boards = countOf(door.callerBytes(), kLetterBoard);
  const auto sent = std::chrono::steady_clock::now();
  door.sendAsCaller(std::string(20, '\0') + "R");
  door.waitForCallerBytes([&](const std::string& bytes) { return countOf(bytes, kLetterBoard) > boards; },
                          std::chrono::seconds(3));
  EXPECT_GT(countOf(door.callerBytes(), kLetterBoard), boards);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1500));
  door.hangUp();
  EXPECT_EQ(door.waitForExit(), 0);
}

// DOOR32.SYS naming a descriptor that is not open: the caller is not there,
// and the door leaves at once instead of polling a dead handle.
TEST(WholeRun, Door32HandleThatIsNotOpenEndsTheSessionAtOnce) {
  GameDir game;
  game.configure("door32.sys");
  const std::string text = "2\r\n250\r\n38400\r\nTest BBS 1.0\r\n12\r\nNo Handle\r\nnoh\r\n30\r\n45\r\n1\r\n3\r\n";
  writeFile(game.path("door32.sys"), text);
  const auto started = std::chrono::steady_clock::now();
  DoorProcess door(game.door());
  ASSERT_EQ(door.waitForExit(std::chrono::seconds(5)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_EQ(readFile(game.path("door32.sys")), text);
  EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR")));
}

// A BBS that writes COM0: for a caller on a terminal and starts the door with
// /FD: the caller still plays over the standard streams, a hang-up is seen,
// and the drop file goes back as read but for the minutes left.
TEST(WholeRun, FossilDoorWithALocalDropFilePlaysOverTheStandardStreams) {
  GameDir game;
  std::string doorSys = doorSysText("COM ZERO", 60);
  doorSys.replace(0, 5, "COM0:");
  writeFile(game.path("DOOR.SYS"), doorSys);
  DoorProcess door(game.door());
  ASSERT_TRUE(enterTheWordMenu(door));
  const auto gone = std::chrono::steady_clock::now();
  door.hangUp();
  ASSERT_EQ(door.waitForExit(std::chrono::seconds(5)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::seconds(2));
  ASSERT_NO_FATAL_FAILURE(expectBackButTheMinutesLeft(doorSys, readFile(game.path("DOOR.SYS"))));
}

// A Ctrl-Z inside the caller's name is a byte of the name, not the end of the
// file: the caller plays, and every line after it goes back as read.
TEST(WholeRun, CtrlZInsideTheNameNeitherEndsTheSessionNorBlanksTheLinesAfterIt) {
  GameDir game;
  std::string doorSys = doorSysText("JOE CALLER", 60);
  doorSys.replace(doorSys.find("JOE CALLER"), 10, "A\x1a" "B");
  writeFile(game.path("DOOR.SYS"), doorSys);
  DoorProcess door(game.door());
  ASSERT_TRUE(enterTheWordMenu(door));
  door.hangUp();
  ASSERT_EQ(door.waitForExit(std::chrono::seconds(5)), 0);
  ASSERT_NO_FATAL_FAILURE(expectBackButTheMinutesLeft(doorSys, readFile(game.path("DOOR.SYS"))));
}

}  // namespace
}  // namespace varra::testing

namespace varra::testing {
namespace {

// Some BBSes start a /FD door with its standard streams closed. The door's
// own files must not stand in for the caller: there is no driver, and the
// sysop sees why.
TEST(WholeRun, ClosedStandardStreamsAreNoDriverNotTheCaller) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("NO STREAMS", 60));
  auto options = game.door();
  options.standardStreamsClosed = true;
  options.sysopConsole = true;
  DoorProcess door(options);
  ASSERT_TRUE(door.waitForConsole("Fossil driver not initialized!"));
  // After the notice the session goes on, on the sysop's screen; F8 sends
  // the caller back, with the drop file written back.
  ASSERT_TRUE(door.waitForConsole(kEnterPrompt));
  door.sendAsSysop("\x1b[19~");
  ASSERT_EQ(door.waitForExit(), 0);
  EXPECT_EQ(linesOf(readFile(game.path("DOOR.SYS"))).size(), 52u);
  EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR")));
}

// Node users for the runs below: each with a primary group of its own and
// the BBS's group beside it, as a sysop sets nodes up.
constexpr unsigned kBbsGroup = 64000;
DoorProcess::Options::User nodeUser(unsigned n) { return {kBbsGroup + n, {kBbsGroup + n, kBbsGroup}}; }

// A game directory set up for nodes of several users, as docs/sysop.md says:
// the BBS's group, set-group-ID directory, files writable by the group.
void shareWithTheGroup(const fs::path& dir) {
  ASSERT_EQ(::chown(dir.c_str(), 0, kBbsGroup), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 02775), 0);
  for (const auto& entry : fs::directory_iterator(dir)) {
    ASSERT_EQ(::chown(entry.path().c_str(), 0, kBbsGroup), 0);
    ASSERT_EQ(::chmod(entry.path().c_str(), 0664), 0);
  }
}

struct stat statOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

// Nodes running as two users of one group play in turn. Each node's drop
// file lies in a node directory of the BBS's own (root's), where the door may
// write the file but create nothing, and the bulletins are copied into a text
// directory of the same kind: every write keeps its file, owner and group.
TEST(WholeRunUsers, NodesOfTwoUsersOfOneGroupPlayInTurn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the door as other users";
  GameDir game;
  const fs::path texts = game.path("bbs-texts");
  fs::create_directories(texts);
  for (const char* name : {"varra.ans", "varra.asc"}) {
    writeFile(texts / name, "old");
    ASSERT_EQ(::chown((texts / name).c_str(), 0, kBbsGroup), 0);
    ASSERT_EQ(::chmod((texts / name).c_str(), 0664), 0);
  }
  std::string settings = readFile(game.path("sysop.cfg"));
  settings = (texts / "varra.ans").string() + "\r\n" + (texts / "varra.asc").string() + "\r\n" +
             settings.substr(settings.find("\r\n", settings.find("\r\n") + 2) + 2);
  writeFile(game.path("sysop.cfg"), settings);
  shareWithTheGroup(game.dir.path());
  ASSERT_EQ(::chmod(texts.c_str(), 0755), 0);
  ASSERT_EQ(::chown(texts.c_str(), 0, 0), 0);

  for (const unsigned node : {1u, 2u}) {
    SCOPED_TRACE("node " + std::to_string(node));
    const fs::path nodeDir = game.path("node" + std::to_string(node));
    fs::create_directories(nodeDir);
    const std::string doorSys = doorSysText("NODE" + std::to_string(node) + " CALLER", 60);
    writeFile(nodeDir / "DOOR.SYS", doorSys);
    ASSERT_EQ(::chown((nodeDir / "DOOR.SYS").c_str(), 0, kBbsGroup), 0);
    ASSERT_EQ(::chmod((nodeDir / "DOOR.SYS").c_str(), 0664), 0);
    game.configure("node" + std::to_string(node) + "/DOOR.SYS");

    auto options = game.door();
    options.user = nodeUser(node);
    options.umask = 002;
    options.keepStandardError = true;
    DoorProcess door(options);
    ASSERT_TRUE(enterTheWordMenu(door));
    ASSERT_EQ(quitWithoutTheTopTen(door), 0);
    EXPECT_EQ(door.standardErrorBytes(), "");
    EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR"))) << readFile(game.path("VESTIB.ERR"));

    EXPECT_NE(readFile(nodeDir / "DOOR.SYS"), "") << "written back";
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(nodeDir), {}).size(), 1u);
    EXPECT_EQ(statOf(nodeDir / "DOOR.SYS").st_uid, 0u);
    EXPECT_EQ(readFile(texts / "varra.ans"), readFile(game.path("Varra!G.BLT")));
    EXPECT_EQ(readFile(texts / "varra.asc"), readFile(game.path("Varra!.BLT")));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(texts), {}).size(), 2u);
    for (const char* name : {"sysop.cfg", "today.dat", "Varra!.BUL", "players.dat"}) {
      EXPECT_EQ(statOf(game.path(name)).st_gid, kBbsGroup) << name;
      EXPECT_EQ(statOf(game.path(name)).st_mode & 0777, 0664u) << name;
    }
    EXPECT_NE(readFile(game.path("today.dat")).find("\"NODE" + std::to_string(node) + " CALLER\""),
              std::string::npos);
  }
}

// A game directory the door's user may not write: the run ends with the
// error report, and as VESTIB.ERR cannot be written, its line goes to
// standard error. The exit code says the door failed.
TEST(WholeRunUsers, AReadOnlyGameDirectoryIsReportedOnStandardError) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the door as another user";
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("JOE CALLER", 60));
  auto options = game.door();
  options.user = nodeUser(1);
  options.keepStandardError = true;
  DoorProcess door(options);
  ASSERT_EQ(door.waitForExit(), 1);
  const std::string errors = door.standardErrorBytes();
  EXPECT_EQ(errors.rfind("Vestibule: ERROR #  70  in Line ", 0), 0u) << errors;
  EXPECT_NE(errors.find("VESTIB.ERR (appending to "), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR")));
}

// The setup utility waiting for the sysop at "PRESS [ENTER]" after a reset
// holds no lock: a caller entering the door meanwhile reaches the title.
TEST(WholeRun, ADoorStartedWhileTheUtilityWaitsReachesTheTitle) {
  GameDir game;
  writeFile(game.path("DOOR.SYS"), doorSysText("JOE CALLER", 60));
  auto utilityOptions = DoorProcess::Options::in(game.dir.path(), {"utility"});
  utilityOptions.sysopConsole = true;
  DoorProcess utility(utilityOptions);
  ASSERT_TRUE(utility.waitForConsole("Selection"));
  utility.sendAsSysop("1\r");
  ASSERT_TRUE(utility.waitForConsole("CONTINUE"));  // of PRESS [ENTER] TO CONTINUE

  DoorProcess door(game.door());
  EXPECT_TRUE(door.waitForCaller(kEnterPrompt, std::chrono::seconds(5)));
  door.hangUp();
  EXPECT_EQ(door.waitForExit(), 0);
  utility.sendAsSysop("\r4\r");
  EXPECT_EQ(utility.waitForExit(), 0);
}

}  // namespace
}  // namespace varra::testing

namespace varra::testing {
namespace {

// root's own file beside the game directory, which no run may change.
struct RootsSecret {
  TempDir dir;
  fs::path path() const { return dir.path() / "secret"; }
  RootsSecret() {
    ::chmod(dir.path().c_str(), 0700);
    writeFile(path(), "root's own\n");
    ::chmod(path().c_str(), 0600);
  }
};

// The drop file swapped for a link during the session: the door, running
// as root, does not write the link's target; it reports the failure at the
// writer's step and ends as on any write failure.
TEST(WholeRunShared, ADropFileSwappedDuringTheSessionIsNotWrittenBack) {
  GameDir game;
  const RootsSecret secret;
  writeFile(game.path("DOOR.SYS"), doorSysText("SWAP CALLER", 60));
  DoorProcess door(game.door());
  ASSERT_TRUE(enterTheWordMenu(door));
  fs::remove(game.path("DOOR.SYS"));
  fs::create_symlink(secret.path(), game.path("DOOR.SYS"));
  door.sendAsCaller("Q");
  ASSERT_TRUE(door.waitForCaller("(Y/N)"));
  door.sendAsCaller("N");
  door.waitForExit();
  EXPECT_EQ(readFile(secret.path()), "root's own\n");
  EXPECT_NE(readFile(game.path("VESTIB.ERR")).find("ERROR #  75  in Line 9919 "), std::string::npos)
      << readFile(game.path("VESTIB.ERR"));
}

// A drop file that is another member's link before the start (to a copy of
// a system file here): not read, not rewritten.
TEST(WholeRunShared, ADropFileThatIsAnotherUsersLinkIsNotRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  GameDir game;
  const RootsSecret secret;
  fs::create_symlink(secret.path(), game.path("DOOR.SYS"));
  ASSERT_EQ(::lchown(game.path("DOOR.SYS").c_str(), kBbsGroup + 2, kBbsGroup), 0);
  DoorProcess door(game.door());
  door.waitForExit();
  EXPECT_EQ(readFile(secret.path()), "root's own\n");
  EXPECT_NE(readFile(game.path("VESTIB.ERR")).find("ERROR #  70  in Line 30 "), std::string::npos)
      << readFile(game.path("VESTIB.ERR"));
}

// The names in the game directory, sorted.
std::vector<std::string> entryNames(const GameDir& game) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(game.dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Closes the game directory as a sysop does: root's, 0755, with 0666 files.
// Gives the names in it.
std::vector<std::string> closeToItsNodeUsers(const GameDir& game) {
  EXPECT_EQ(::chmod(game.dir.path().c_str(), 0755), 0);
  for (const auto& entry : fs::directory_iterator(game.dir.path())) EXPECT_EQ(::chmod(entry.path().c_str(), 0666), 0);
  return entryNames(game);
}

DoorProcess::Options nodeUserOptions(const GameDir& game) {
  auto options = game.door();
  options.user = nodeUser(1);
  options.keepStandardError = true;
  return options;
}

// Solves CAT, quits and views the top ten, and checks the door ends well.
void playCatAndViewTheTopTen(DoorProcess& door) {
  ASSERT_TRUE(startANewWord(door)) << door.callerBytes();
  door.sendAsCaller("CAT");
  ASSERT_TRUE(waitForLetterBoards(door, 2));
  door.sendAsCaller("Q");
  ASSERT_TRUE(door.waitForCaller("(Y/N)"));
  door.sendAsCaller("Y");
  door.waitForCaller("Enter");
  door.sendAsCaller("\r");
  EXPECT_EQ(door.waitForExit(), 0);
}

// A root-owned 0755 game directory with 0666 files, the files of an earlier
// play among them: another user plays a word and ends with the top ten,
// writing every file in place and adding none (no lock files either).
TEST(WholeRunShared, AnotherUserPlaysInAGameDirectoryItMayNotAddFilesTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the door as another user";
  GameDir game;
  game.onlyWord("cat");
  writeFile(game.path("today.dat"), "\"JOE NOBODY\"\r\n");
  writeFile(game.path("players.dat"), std::string("DUMMY") + std::string(34, ' '));
  std::string topTen = "Varra!.BLT\r\n";
  for (int i = 0; i < 10; ++i) topTen += "0,NO NAME\r\n";
  writeFile(game.path("Varra!.BUL"), topTen);
  for (const char* name : {"Varra!.BLT", "Varra!G.BLT", "varra!.log", "VESTIB.ERR"}) writeFile(game.path(name), "");
  writeFile(game.path("DOOR.SYS"), doorSysText("CLOSED CALLER", 60));
  const std::vector<std::string> before = closeToItsNodeUsers(game);
  DoorProcess door(nodeUserOptions(game));
  ASSERT_NO_FATAL_FAILURE(playCatAndViewTheTopTen(door));
  EXPECT_EQ(readFile(game.path("VESTIB.ERR")), "");
  EXPECT_EQ(entryNames(game), before);
  EXPECT_NE(readFile(game.path("Varra!.BUL")).find("Closed Caller"), std::string::npos);
  EXPECT_NE(readFile(game.path("today.dat")).find("\"CLOSED CALLER\""), std::string::npos);
  EXPECT_NE(readFile(game.path("players.dat")).find("CLOSED CALLER"), std::string::npos);
  EXPECT_NE(readFile(game.path("varra!.log")).find("CLOSED CALLER enter the door"), std::string::npos);
  EXPECT_EQ(statOf(game.path("sysop.cfg")).st_uid, 0u);
}

// The first play ever, as another user, in a game directory made by the
// new-game-dir script and then given to root, 0755 with 0666 files, as a
// sysop closes it: the files a play writes ship empty, are taken as
// missing, and are written in place; nothing is added to the directory.
TEST(WholeRunShared, AFirstPlayAsAnotherUserInAGameDirectoryItMayNotAddFilesTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the door as another user";
  GameDir game;
  for (const auto& entry : fs::directory_iterator(game.dir.path())) fs::remove(entry.path());
  const std::string make = "'" VARRA_SOURCE_DIR "/scripts/new-game-dir' '" + game.dir.path().string() +
                           "' '" VARRA_SOURCE_DIR "/data' >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  game.configure("DOOR.SYS");
  game.onlyWord("cat");
  writeFile(game.path("DOOR.SYS"), doorSysText("FIRST CALLER", 60));
  const std::vector<std::string> before = closeToItsNodeUsers(game);
  DoorProcess door(nodeUserOptions(game));
  ASSERT_NO_FATAL_FAILURE(playCatAndViewTheTopTen(door));
  EXPECT_EQ(door.standardErrorBytes(), "");
  EXPECT_EQ(entryNames(game), before);
  EXPECT_FALSE(fs::exists(game.path("VESTIB.ERR")));
  EXPECT_EQ(readFile(game.path("today.dat")), "\"Joe Nobody\"\r\n\"FIRST CALLER\"\r\n");
  EXPECT_NE(readFile(game.path("players.dat")).find("FIRST CALLER"), std::string::npos);
  EXPECT_NE(readFile(game.path("Varra!.BUL")).find(",First Caller\r\n"), std::string::npos)
      << readFile(game.path("Varra!.BUL"));
  EXPECT_NE(readFile(game.path("Varra!.BLT")).find("First Caller"), std::string::npos);
  EXPECT_NE(readFile(game.path("Varra!G.BLT")).find("First Caller"), std::string::npos);
  EXPECT_NE(readFile(game.path("varra!.log")).find("FIRST CALLER enter the door"), std::string::npos);
  EXPECT_EQ(readFile(game.path("sysop.cfg")).find("01-01-1990"), std::string::npos) << "the first day's upkeep";
  EXPECT_EQ(statOf(game.path("sysop.cfg")).st_uid, 0u);
}

}  // namespace
}  // namespace varra::testing
