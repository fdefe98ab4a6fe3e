// A game directory shared with other people: links they plant, a drop file
// swapped while the door runs, a write in place killed at any step, and a
// directory its users may not add files to. Tried with real processes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr gid_t kBbsGroup = 64000;
constexpr uid_t kNode = 64001, kPlanter = 64002;

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string get(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The exit code of body run in a child process (128 + signal when killed),
// as the user `uid` of the BBS's group when one is given.
int inChild(const std::function<int()>& body, uid_t uid = 0) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t groups[] = {static_cast<gid_t>(uid), kBbsGroup};
    if (uid != 0 && ::geteuid() == 0 && (::setgroups(2, groups) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                     ::setresuid(uid, uid, uid) != 0))
      ::_exit(98);
    int code = 99;
    try {
      code = body();
    } catch (const PlatformError& e) {
      code = e.number();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 0 when the operation succeeded, else its error number.
int errorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

void giveTo(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A link made by `owner`, as a member of the group would plant it.
void plantLink(const fs::path& target, const fs::path& link, uid_t owner) {
  fs::create_symlink(target, link);
  ASSERT_EQ(::lchown(link.c_str(), owner, kBbsGroup), 0) << link;
}

#define NEEDS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links and files to other users"

// The game directory as the guide shares it (root:bbs 2775), and root's own
// closed directory beside it.
class SharedDirectoryTest : public ::testing::Test {
 protected:
  TempDir dir;
  Files files{dir.path() / "game"};
  fs::path game(const std::string& name) const { return dir.path() / "game" / name; }
  fs::path victim(const std::string& name) const { return dir.path() / "victim" / name; }

  void SetUp() override {
    fs::create_directories(game(""));
    fs::create_directories(victim(""));
    if (::geteuid() != 0) return;
    giveTo(game(""), 0, kBbsGroup, 02775);
    giveTo(victim(""), 0, 0, 0700);
    put(victim("secret"), "root's own\n");
    giveTo(victim("secret"), 0, 0, 0600);
  }

  void expectVictimUntouched() const {
    EXPECT_EQ(get(victim("secret")), "root's own\n");
    EXPECT_EQ(entries(victim("")), std::vector<std::string>{"secret"});
  }
};

// Each way the door writes, appends, creates, locks or reads, through a link
// planted by another member of the group: refused (70), and nothing outside
// the game directory changes, whether the node runs as root or as a third
// user with rights the planter lacks (here: a member of the victim's group).
TEST_F(SharedDirectoryTest, PlantedLinksAreNotFollowed) {
  NEEDS_ROOT();
  giveTo(victim(""), 0, kNode, 0770);
  giveTo(victim("secret"), 0, kNode, 0660);
  struct Case {
    const char* planted;  // in the game directory
    const char* target;   // in the victim's directory
    std::function<void(const Files&)> operation;
  };
  const Case cases[] = {
      {"Varra!.BLT", "secret", [](const Files& f) { f.writeLines("varra!.blt", {"bulletin"}); }},
      {"varra!.log", "secret", [](const Files& f) { f.append("VARRA!.LOG", "line\r\n"); }},
      {"players.dat", "secret", [](const Files& f) { f.writeRecord("PLAYERS.DAT", 2, "record"); }},
      {"Varra!.BUL", "secret", [](const Files& f) { f.readLines("varra!.bul"); }},
      {"Varra!G.BLT", "secret", [](const Files& f) { f.copy("words.dat", "varra!g.blt"); }},
      {"sysop.cfg.lck", "created-by-lock", [](const Files& f) { f.lock("SYSOP.CFG"); }},
      {"sub", "", [](const Files& f) { f.writeAll("SUB/new.txt", "x"); }},  // a directory
  };
  put(game("words.dat"), "WORDS");
  for (const uid_t node : {uid_t{0}, kNode}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.planted) + " as " + std::to_string(node));
      plantLink(victim(c.target), game(c.planted), kPlanter);
      EXPECT_EQ(inChild([&] { return errorOf([&] { c.operation(files); }); }, node),
                errnum::PermissionDenied);
      expectVictimUntouched();
      fs::remove(game(c.planted));
    }
  }
}

// The sysop's own links go on working: one of the door's user, and one of
// the directory's owner that the door's user may follow.
TEST_F(SharedDirectoryTest, TheSysopsLinksAreFollowed) {
  NEEDS_ROOT();
  fs::create_directories(dir.path() / "text");
  giveTo(dir.path() / "text", 0, kBbsGroup, 02775);
  put(dir.path() / "text/varra.asc", "old");
  giveTo(dir.path() / "text/varra.asc", 0, kBbsGroup, 0664);
  plantLink(dir.path() / "text/varra.asc", game("Varra!.BLT"), 0);  // the directory's owner's
  plantLink(dir.path() / "text", game("texts"), kNode);               // the door's user's
  EXPECT_EQ(inChild([&] {
              files.writeLines("varra!.blt", {"new"});
              files.append("TEXTS/log.txt", "line\r\n");
              const FileLock held = files.lock("texts/varra.asc");
              return 0;
            }, kNode),
            0);
  EXPECT_EQ(get(dir.path() / "text/varra.asc"), "new\r\n");
  EXPECT_EQ(get(dir.path() / "text/log.txt"), "line\r\n");
  EXPECT_TRUE(fs::is_symlink(game("Varra!.BLT")));
}

// A drop file read for writing back and then swapped, before the write, for
// a link or for another file: not written (75), the swapped-in file
// untouched; written back as read, it still goes to the file read.
TEST_F(SharedDirectoryTest, ADropFileIsWrittenBackOnlyToTheFileThatWasRead) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> swap;
  };
  const Case cases[] = {
      {"a link", [&](const fs::path& drop) { fs::remove(drop); fs::create_symlink(victim("secret"), drop); }},
      {"another file", [&](const fs::path& drop) { put(drop.string() + ".new", "other\r\n"); fs::rename(drop.string() + ".new", drop); }},
      {"nothing", [&](const fs::path& drop) { fs::remove(drop); }},
  };
  put(victim("secret"), "root's own\n");
  for (const bool inPlace : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : ""));
      put(game("DOOR.SYS"), "COM1:\r\n");
      if (inPlace) ::chmod(game("DOOR.SYS").c_str(), 0666);
      ::chmod(game("").c_str(), inPlace ? 0755 : 0775);
      Files reader{game("")};
      reader.readLines("door.sys", ReadFor::kWriteBack);
      c.swap(game("DOOR.SYS"));
      EXPECT_EQ(errorOf([&] { reader.writeLines("door.sys", {"COM1:", "written"}); }),
                c.name == std::string("nothing") ? errnum::FileNotFound : errnum::PathFileAccessError);
      EXPECT_EQ(get(victim("secret")), "root's own\n");
      fs::remove(game("DOOR.SYS"));
    }
  }
  put(game("PCBOARD.SYS"), std::string(128, ' '));
  Files reader{game("")};
  reader.readRecord("pcboard.sys", 1, 128, ReadFor::kWriteBack);
  reader.writeRecord("pcboard.sys", 1, std::string(128, 'x'));
  reader.writeRecord("pcboard.sys", 1, std::string(128, 'y'));  // twice: still the same file
  fs::remove(game("PCBOARD.SYS"));
  fs::create_symlink(victim("secret"), game("PCBOARD.SYS"));
  EXPECT_EQ(errorOf([&] { reader.writeRecord("pcboard.sys", 1, "z"); }), errnum::PathFileAccessError);
  EXPECT_EQ(get(victim("secret")), "root's own\n");
}

// A write in place stopped by a kill before each of its steps, with new
// contents shorter, longer and as long as the old: the file then reads as
// the old contents or the new, never a mix of them.
TEST_F(SharedDirectoryTest, AKillAtAnyStepOfAWriteInPlaceLeavesAFileThatReadsWhole) {
  const std::string topTen = "Varra!.BLT\r\n" + [] {
    std::string s;
    for (int i = 0; i < 10; ++i) s += " 250 ,A LONGER OLD NAME " + std::to_string(i) + "\r\n";
    return s;
  }();
  const std::string shorter = "Varra!.BLT\r\n" + std::string(10 * 6, 'x');
  struct Case {
    std::string old, now;
  };
  const Case cases[] = {{topTen, shorter}, {shorter, topTen}, {topTen, topTen + ""}, {topTen, ""}};
  ::chmod(game("").c_str(), 0755);  // no new file here for the others: written in place
  for (const Case& c : cases) {
    for (const InPlaceStep step : {InPlaceStep::kWrite, InPlaceStep::kTruncate, InPlaceStep::kSync}) {
      SCOPED_TRACE(std::to_string(c.old.size()) + " -> " + std::to_string(c.now.size()) + " killed at " +
                   std::to_string(static_cast<int>(step)));
      put(game("Varra!.BUL"), c.old);
      ::chmod(game("Varra!.BUL").c_str(), 0666);
      const ino_t inode = fs::status(game("Varra!.BUL")).type() == fs::file_type::regular
                              ? [&] { struct stat st; ::stat(game("Varra!.BUL").c_str(), &st); return st.st_ino; }()
                              : 0;
      const int code = inChild([&] {
        files.beforeEachInPlaceStep([step](InPlaceStep at) {
          if (at == step) ::raise(SIGKILL);
        });
        files.writeAll("varra!.bul", c.now);
        return 0;
      });
      const bool reached = step != InPlaceStep::kTruncate || c.now.size() < c.old.size();
      EXPECT_EQ(code, reached ? 128 + SIGKILL : 0);
      const bool wrote = step != InPlaceStep::kWrite || !reached;
      EXPECT_EQ(files.readAll("VARRA!.BUL"), wrote ? c.now : c.old);
      EXPECT_GE(fs::file_size(game("Varra!.BUL")), std::min(c.old.size(), c.now.size()));
      struct stat st;
      ASSERT_EQ(::stat(game("Varra!.BUL").c_str(), &st), 0);
      EXPECT_EQ(st.st_ino, inode);
      EXPECT_EQ(entries(game("")), std::vector<std::string>{"Varra!.BUL"});
    }
  }
}

// A root-owned 0755 game directory with 0666 files, first played by another
// user: the shared file is locked itself (no lock file), the lock keeps out
// another node, and the step's own reads and writes go on under it.
TEST_F(SharedDirectoryTest, AFileInADirectoryItsWritersMayNotAddToIsLockedItself) {
  put(game("today.dat"), "\"JOE NOBODY\"\r\n");
  ::chmod(game("today.dat").c_str(), 0666);
  ::chmod(game("").c_str(), 0755);
  const uid_t node = ::geteuid() == 0 ? kNode : ::geteuid();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const FileLock held = files.lock("TODAY.DAT");
    const char byte = 'x';
    (void)!::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  const int probe = ::open(game("today.dat").c_str(), O_RDWR);
  EXPECT_NE(::fcntl(probe, F_OFD_SETLK, &whole), 0) << "the holder's lock is on the file";
  ::close(probe);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(inChild([&] {
              const FileLock held = files.lock("today.dat");
              files.append("today.dat", "\"CALLER\"\r\n");
              const std::string text = files.readAll("today.dat");
              files.writeLines("today.dat", {"\"Joe Nobody\"", text.substr(0, 5)});
              return 0;
            }, node),
            0);
  EXPECT_EQ(get(game("today.dat")), "\"Joe Nobody\"\r\n\"JOE \r\n");
  EXPECT_EQ(entries(game("")), std::vector<std::string>{"today.dat"});
}

}  // namespace
}  // namespace varra
