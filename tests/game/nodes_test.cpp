// Several nodes of one BBS in one game directory: sysop.cfg, today.dat and
// players.dat keep every node's play, whether the nodes take turns step by
// step or run at once as processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

#include "game/bookkeeping_fixture.h"
#include "game/game_files.h"
#include "game/players.h"
#include "game/scores_log.h"
#include "game/settings.h"
#include "game/upkeep.h"
#include "platform/text_rules.h"

namespace varra::testing {
namespace {

namespace fs = std::filesystem;

struct Node {
  TestPlatform platform;
  Game game{platform.session};
  explicit Node(const std::string& name) {
    CallerSession& c = platform.session.caller;
    c.localMode = 1;
    c.screenDisplay = c.ansiEnabled = c.graphics = true;
    c.userName = name;
    platform.session.door.programTitle = platform.session.door.gameTitle = "Varra!";
    game.play.sessionDate = dateText(platform.clock.now());
  }
};

// The fixture's lines without their CR LF, line n at index n - 1.
std::vector<std::string> fixtureLines() {
  std::vector<std::string> lines;
  std::istringstream in(gameFixture("sysop.cfg"));
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
  return lines;
}

std::string crLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Nodes whose game directories are all the first node's.
class NodesTest : public ::testing::Test {
 protected:
  Node& add(const std::string& name) {
    nodes_.push_back(std::make_unique<Node>(name));
    if (nodes_.size() > 1) nodes_.back()->platform.files = Files(dir());
    return *nodes_.back();
  }
  const fs::path& dir() const { return nodes_.front()->platform.dir.path(); }
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir() / name, std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) const { return readBytes(dir() / name); }
  std::vector<std::string> lines(const std::string& name) const {
    return nodes_.front()->platform.files.readLines(name);
  }
  std::vector<PlayerRecord> players() const {
    std::vector<PlayerRecord> records;
    const std::string bytes = readFile(kPlayersFile);
    for (size_t at = 0; at + kPlayerRecordLength <= bytes.size(); at += kPlayerRecordLength)
      records.push_back(decodePlayerRecord(std::string_view(bytes).substr(at, kPlayerRecordLength)));
    return records;
  }

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
};

// Each node adds its own plays and hung words to the totals on disk, a line
// the sysop edited meanwhile stays, and a line a node set is written.
TEST_F(NodesTest, RunningTotalsOfTwoNodesAddUp) {
  Node& a = add("ALICE");
  Node& b = add("BOB");
  writeFile("sysop.cfg", gameFixture("sysop.cfg"));
  readSettings(a.game);
  readSettings(b.game);
  a.game.settings.totalPlays = Fixed4::whole(1235);
  a.game.settings.totalHung = Fixed4{582500};  // 56.25 + 2
  b.game.settings.totalPlays = Fixed4::whole(1235);
  b.game.settings.totalHung = Fixed4{572500};  // 56.25 + 1
  b.game.settings.lastPlayedDate = "12-25-1995";

  writeSettings(a.game);
  std::vector<std::string> edited = fixtureLines();
  edited[2] = "5";  // the sysop's words per play, typed in between
  edited[9] = "1235";
  edited[10] = "58.25";
  writeFile("sysop.cfg", crLf(edited));
  writeSettings(b.game);

  std::vector<std::string> expected = edited;
  expected[9] = "1236";
  expected[10] = "59.25";
  expected[11] = "\"12-25-1995\"";
  EXPECT_EQ(readFile("sysop.cfg"), crLf(expected));
  EXPECT_EQ(b.game.settings.wordsPerPlay, 5);

  // Alice's next write adds only what she added since her last one.
  a.game.settings.totalHung.tenThousandths += Fixed4::whole(1).tenThousandths;
  writeSettings(a.game);
  expected[10] = "60.25";
  EXPECT_EQ(readFile("sysop.cfg"), crLf(expected));
}

// With no other writer the file holds exactly the values in memory, the
// raised keyboard timeout and the local display switch included.
TEST_F(NodesTest, ASingleNodeWritesExactlyItsValues) {
  Node& a = add("ALICE");
  std::vector<std::string> before = fixtureLines();
  before[4] = "0";
  before[6] = "60";
  writeFile("sysop.cfg", crLf(before));
  readSettings(a.game);
  CallerSession& c = a.platform.session.caller;
  c.screenDisplay = true;
  c.keyboardTimeout = 240;
  GameSettings& s = a.game.settings;
  s.totalPlays.tenThousandths += Fixed4::whole(1).tenThousandths;
  s.lastPlayedDate = "12-25-1995";
  writeSettings(a.game);
  s.totalHung.tenThousandths += Fixed4::whole(3).tenThousandths;
  s.allTimeHighName = "ALICE";
  s.allTimeHighScore = Fixed4::whole(9000);
  writeSettings(a.game);
  EXPECT_EQ(readFile("sysop.cfg"), crLf(settingsLines(s, c)));
  EXPECT_EQ(lines("sysop.cfg").at(4), "-1");
  EXPECT_EQ(lines("sysop.cfg").at(6), "240");
}

// The all-time high is held against the one on disk: a lower score of a
// node that read an older high takes nothing, a higher one takes it.
TEST_F(NodesTest, TheAllTimeHighIsCheckedAgainstTheFile) {
  Node& a = add("ALICE");
  Node& b = add("BOB");
  writeFile("sysop.cfg", gameFixture("sysop.cfg"));  // SMITH, JOHN with 4500
  readSettings(a.game);
  readSettings(b.game);
  b.game.play.playerScore = 5000;
  checkAllTimeHigh(b.game);
  a.game.play.playerScore = 4800;
  checkAllTimeHigh(a.game);
  EXPECT_EQ(a.game.settings.allTimeHighName, "BOB");
  EXPECT_EQ(a.platform.screen.rowText(3).find("ALLTIME HIGH SCORE!!"), std::string::npos);
  writeSettings(a.game);  // Alice's end of play
  EXPECT_EQ(lines("sysop.cfg").at(12), "\"BOB\"");
  EXPECT_EQ(lines("sysop.cfg").at(13), "5000");

  a.game.play.playerScore = 5001;
  checkAllTimeHigh(a.game);
  EXPECT_EQ(lines("sysop.cfg").at(12), "\"ALICE\"");
  EXPECT_EQ(lines("sysop.cfg").at(13), "5001");
  EXPECT_NE(a.platform.screen.rowText(3).find("ALLTIME HIGH SCORE!!"), std::string::npos);
}

// Two nodes that both read yesterday's date: the first empties today.dat,
// the second finds the day done and keeps the first one's play.
TEST_F(NodesTest, ANewDayIsKeptOnce) {
  Node& a = add("ALICE");
  Node& b = add("BOB");
  writeFile("sysop.cfg", gameFixture("sysop.cfg"));  // maintained 12-24-1995
  writeFile("today.dat", "\"Joe Nobody\"\r\n\"YESTERDAY\"\r\n");
  readSettings(a.game);
  readSettings(b.game);
  runDailyUpkeep(a.game);
  EXPECT_EQ(takePlayToday(a.game), PlayCount::Allowed);
  runDailyUpkeep(b.game);
  EXPECT_EQ(takePlayToday(b.game), PlayCount::Allowed);
  EXPECT_EQ(readFile("today.dat"), "\"Joe Nobody\"\r\n\"ALICE\"\r\n\"BOB\"\r\n");
  EXPECT_EQ(b.game.settings.maintenanceDate, "12-25-1995");
  EXPECT_EQ(lines("sysop.cfg").at(7), "\"12-25-1995\"");
}

// The same for a new month: the second node keeps the first one's record
// and takes over last month's top player from the file.
TEST_F(NodesTest, ANewMonthIsResetOnce) {
  Node& a = add("ALICE");
  Node& b = add("BOB");
  for (Node* n : {&a, &b}) {
    n->platform.clock.set({1996, 1, 2, 9, 0, 0});
    n->game.play.sessionDate = "01-02-1996";
  }
  writeFile("sysop.cfg", gameFixture("sysop.cfg"));  // maintained in month 12
  writeFile("Varra!.BUL", "Varra!.BLT\r\n 700 ,Old Top\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n"
                          " 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n"
                          " 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n");
  writeFile("players.dat", encodePlayerRecord({"LAST MONTH", 900, "12-31-1995"}));
  readSettings(a.game);
  readSettings(b.game);
  runDailyUpkeep(a.game);
  findPlayer(a.game);
  a.game.play.playerScore += 40;
  savePlayer(a.game);
  runDailyUpkeep(b.game);
  EXPECT_EQ(b.game.settings.maintenanceMonth, 1);
  EXPECT_EQ(b.game.settings.monthHighName, "Old Top");
  EXPECT_EQ(b.game.settings.monthHighScore, Fixed4::whole(700));
  const std::vector<PlayerRecord> records = players();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], (PlayerRecord{std::string("ALICE").append(20, ' '), 40, "01-02-1996"}));
}

// Nodes that finish together each get their own record, and the same caller
// on two nodes keeps the points of both plays in one record.
TEST_F(NodesTest, PlayersFinishingTogetherAreAllStored) {
  Node& a = add("ALICE");
  Node& b = add("BOB");
  Node& c1 = add("CAROL");
  Node& c2 = add("CAROL");
  writeFile("players.dat", encodePlayerRecord({"DUMMY", 0, "12-01-1995"}) +
                               encodePlayerRecord({"CAROL", 100, "12-20-1995"}));
  for (Node* n : {&a, &b, &c1, &c2}) findPlayer(n->game);
  a.game.play.playerScore += 10;
  b.game.play.playerScore += 20;
  c1.game.play.playerScore += 50;
  c2.game.play.playerScore += 30;
  for (Node* n : {&a, &c1, &b, &c2}) savePlayer(n->game);

  const std::vector<PlayerRecord> records = players();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].score, 180);
  EXPECT_EQ(records[2].name.substr(0, 5), "ALICE");
  EXPECT_EQ(records[2].score, 10);
  EXPECT_EQ(records[3].name.substr(0, 3), "BOB");
  EXPECT_EQ(records[3].score, 20);
  EXPECT_EQ(c2.game.play.playerScore, 180);  // the top ten gets the month's score
}

// Many processes on the first run of a day, each a whole play's bookkeeping
// at once: one reset of today.dat, every play in today.dat and players.dat,
// every play in the total, and the best score the all-time high.
TEST_F(NodesTest, ProcessesPlayingAtOnceAreAllCounted) {
  constexpr int kNodes = 12;
  std::vector<Node*> nodes;
  for (int i = 0; i < kNodes; ++i) nodes.push_back(&add("CALLER " + std::to_string(i)));
  writeFile("sysop.cfg", gameFixture("sysop.cfg"));  // 1234 plays, maintained yesterday
  writeFile("today.dat", "\"Joe Nobody\"\r\n\"YESTERDAY\"\r\n");
  std::vector<pid_t> children;
  for (int i = 0; i < kNodes; ++i) {
    Game& game = nodes[static_cast<size_t>(i)]->game;
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int code = exitCodeOf([&] {
        readSettings(game);
        createTodayFile(game);
        game.settings.totalPlays.tenThousandths += Fixed4::whole(1).tenThousandths;
        runDailyUpkeep(game);
        if (takePlayToday(game) != PlayCount::Allowed) throw ProgramEnd{3};
        findPlayer(game);
        game.play.playerScore += 5000 + i;
        writeSettings(game);
        checkAllTimeHigh(game);
        savePlayer(game);
      });
      ::_exit(code == -1 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::string> today = lines("today.dat");
  ASSERT_FALSE(today.empty());
  EXPECT_EQ(today.front(), "\"Joe Nobody\"");
  std::multiset<std::string> expectedToday, expectedPlayers;
  for (int i = 0; i < kNodes; ++i) {
    expectedToday.insert("\"CALLER " + std::to_string(i) + "\"");
    expectedPlayers.insert("CALLER " + std::to_string(i) + " " + std::to_string(5000 + i));
  }
  EXPECT_EQ(std::multiset<std::string>(today.begin() + 1, today.end()), expectedToday);
  std::multiset<std::string> stored;
  for (const PlayerRecord& r : players())
    stored.insert(trimmedBlanks(r.name) + " " + std::to_string(r.score));
  expectedPlayers.insert("DUMMY 0");
  EXPECT_EQ(stored, expectedPlayers);
  const std::vector<std::string> settings = lines("sysop.cfg");
  EXPECT_EQ(settings.at(7), "\"12-25-1995\"");
  EXPECT_EQ(settings.at(9), std::to_string(1234 + kNodes));
  EXPECT_EQ(settings.at(12), "\"CALLER " + std::to_string(kNodes - 1) + "\"");
  EXPECT_EQ(settings.at(13), std::to_string(5000 + kNodes - 1));
  EXPECT_FALSE(fs::exists(dir() / "VESTIB.ERR"));
}

}  // namespace
}  // namespace varra::testing
