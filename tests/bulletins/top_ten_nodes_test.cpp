// Several nodes ending their plays in one game directory: every score is
// placed in the list as it stands on disk, and the bulletins show that list.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bulletins/top_ten.h"
#include "support/file_bytes.h"
#include "support/test_platform.h"

namespace varra {
namespace {

using testing::TestPlatform;

using testing::readFile;

std::string crLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Nodes of one BBS: each its own session, all on the game directory of the first.
class Nodes {
 public:
  explicit Nodes(int count) {
    for (int i = 0; i < count; ++i) {
      auto node = std::make_unique<TestPlatform>();
      if (!nodes_.empty()) node->files = Files(dir());
      node->session.door.programTitle = node->session.door.gameTitle = "Varra!";
      nodes_.push_back(std::move(node));
    }
  }
  const std::filesystem::path& dir() const { return nodes_.front()->dir.path(); }
  Session& session(size_t i) { return nodes_[i]->session; }
  LocalTime now() const { return nodes_.front()->clock.now(); }
  TopTenTable listOnDisk() {
    TopTenTable table;
    loadTopTen(session(0), table);
    return table;
  }
  // The three files must show one and the same list.
  void expectFilesAgreeWith(const TopTenTable& table) {
    EXPECT_EQ(listOnDisk(), table);
    EXPECT_EQ(readFile(dir() / "Varra!.BLT"), crLf(plainBulletinLines(table, "Varra!", now())));
    EXPECT_EQ(readFile(dir() / "Varra!G.BLT"),
              crLf(colourBulletinLines(table, "Varra!", now())));
  }

 private:
  std::vector<std::unique_ptr<TestPlatform>> nodes_;
};

TopTenTable listOf(std::vector<TopTenEntry> entries) {
  TopTenTable table;
  for (auto& e : table.entries) e = TopTenEntry{0, "NO NAME"};
  for (size_t i = 0; i < entries.size(); ++i) table.entries[i] = entries[i];
  return table;
}

// Two nodes take turns; each update starts from what the other wrote.
TEST(TopTenNodes, InterleavedPlaysAllCount) {
  Nodes nodes(2);
  nodes.session(0).caller.userName = "ALICE ABLE";
  nodes.session(1).caller.userName = "BOB BAKER";
  addTopTenScore(nodes.session(0), 500);
  addTopTenScore(nodes.session(1), 600);
  addTopTenScore(nodes.session(0), 700);  // Alice's own entry moves up
  addTopTenScore(nodes.session(1), 100);  // Bob's better score stays
  nodes.expectFilesAgreeWith(listOf({{700, "Alice Able"}, {600, "Bob Baker"}}));
}

// Ten processes end their plays at once, each with its own score: all ten
// are on the list, in order, and the bulletins show the same list.
TEST(TopTenNodes, ProcessesFinishingTogetherAreAllPlaced) {
  constexpr int kNodes = 10;
  Nodes nodes(kNodes);
  std::vector<pid_t> children;
  for (int i = 0; i < kNodes; ++i) {
    Session& session = nodes.session(static_cast<size_t>(i));
    session.caller.userName = "PLAYER " + std::to_string(i);
    children.push_back(::fork());
    if (children.back() == 0) {
      const int code = testing::exitCodeOf([&] { addTopTenScore(session, 100 * (i + 1)); });
      ::_exit(code == -1 ? 0 : 1);  // -1: the update returned normally
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<TopTenEntry> expected;
  for (int i = kNodes - 1; i >= 0; --i) expected.push_back({100 * (i + 1), "Player " + std::to_string(i)});
  nodes.expectFilesAgreeWith(listOf(expected));
  EXPECT_FALSE(std::filesystem::exists(nodes.dir() / "VESTIB.ERR"));
}

}  // namespace
}  // namespace varra
