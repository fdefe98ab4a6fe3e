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
#include "support/file_bytes.h"
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

constexpr gid_t kBbsGroup = 64000;
constexpr uid_t kNode = 64001, kPlanter = 64002;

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
    writeFile(victim("secret"), "root's own\n");
    giveTo(victim("secret"), 0, 0, 0600);
  }

  void expectVictimUntouched() const {
    EXPECT_EQ(readFile(victim("secret")), "root's own\n");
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
  writeFile(game("words.dat"), "WORDS");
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
  writeFile(dir.path() / "text/varra.asc", "old");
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
  EXPECT_EQ(readFile(dir.path() / "text/varra.asc"), "new\r\n");
  EXPECT_EQ(readFile(dir.path() / "text/log.txt"), "line\r\n");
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
      {"another file", [&](const fs::path& drop) { writeFile(drop.string() + ".new", "other\r\n"); fs::rename(drop.string() + ".new", drop); }},
      {"nothing", [&](const fs::path& drop) { fs::remove(drop); }},
  };
  writeFile(victim("secret"), "root's own\n");
  for (const bool inPlace : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : ""));
      writeFile(game("DOOR.SYS"), "COM1:\r\n");
      if (inPlace) ::chmod(game("DOOR.SYS").c_str(), 0666);
      ::chmod(game("").c_str(), inPlace ? 0755 : 0775);
      Files reader{game("")};
      reader.readLines("door.sys", ReadFor::kWriteBack);
      c.swap(game("DOOR.SYS"));
      EXPECT_EQ(errorOf([&] { reader.writeLines("door.sys", {"COM1:", "written"}); }),
                c.name == std::string("nothing") ? errnum::FileNotFound : errnum::PathFileAccessError);
      EXPECT_EQ(readFile(victim("secret")), "root's own\n");
      fs::remove(game("DOOR.SYS"));
    }
  }
  writeFile(game("PCBOARD.SYS"), std::string(128, ' '));
  Files reader{game("")};
  reader.readRecord("pcboard.sys", 1, 128, ReadFor::kWriteBack);
  reader.writeRecord("pcboard.sys", 1, std::string(128, 'x'));
  reader.writeRecord("pcboard.sys", 1, std::string(128, 'y'));  // twice: still the same file
  fs::remove(game("PCBOARD.SYS"));
  fs::create_symlink(victim("secret"), game("PCBOARD.SYS"));
  EXPECT_EQ(errorOf([&] { reader.writeRecord("pcboard.sys", 1, "z"); }), errnum::PathFileAccessError);
  EXPECT_EQ(readFile(victim("secret")), "root's own\n");
}

// What a run as `uid` (0: this process's user) reads of a file: the next run
// after a kill, which settles that user's journal first.
std::string readAs(const Files& files, const std::string& name, uid_t uid) {
  int out[2];
  if (::pipe(out) != 0) return "(no pipe)";
  const int code = inChild([&] {
    const std::string bytes = files.readAll(name);
    return ::write(out[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 97;
  }, uid);
  ::close(out[1]);
  std::string bytes(1 << 20, '\0');
  const ssize_t n = ::read(out[0], bytes.data(), bytes.size());
  ::close(out[0]);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return code == 0 ? bytes : "(failed " + std::to_string(code) + ")";
}

// Each step of a write in place, as the hook sees it, in order.
std::vector<InPlaceStep> stepsOf(Files& files, const std::string& name, const std::string& bytes, uid_t uid) {
  int out[2];
  if (::pipe(out) != 0) return {};
  inChild([&] {
    files.beforeEachInPlaceStep([&](InPlaceStep at) { (void)!::write(out[1], &at, sizeof at); });
    files.writeAll(name, bytes);
    return 0;
  }, uid);
  ::close(out[1]);
  std::vector<InPlaceStep> steps;
  InPlaceStep at;
  while (::read(out[0], &at, sizeof at) == sizeof at) steps.push_back(at);
  ::close(out[0]);
  return steps;
}

std::string lines(int count, const std::string& text) {
  std::string s = "Varra!.BLT\r\n";
  for (int i = 0; i < count; ++i) s += " 250 ," + text + " " + std::to_string(i) + "\r\n";
  return s;
}

// Where the node's files may be written but nothing added: a directory of
// root's that the node (another user) may only search, or, for a test run
// without root, one nobody may write.
void closeDirectory(const fs::path& dir) {
  if (::geteuid() == 0) return giveTo(dir, 0, 0, 0755);
  ::chmod(dir.c_str(), 0555);
}

// A write in place stopped by a kill before each of its steps and before
// each page it writes, with new contents shorter, longer and as long as the
// old, and larger than a page: the next run reads the old contents or the
// new, never a mix. With a writable game directory above a closed one (a
// DOOR.SYS in a root's node directory) the write is journaled, and from the
// moment the journal is whole the next run completes it; without one, the
// padded order keeps a file that fits in a page whole.
TEST_F(SharedDirectoryTest, AKillAtAnyStepOfAWriteInPlaceLeavesAFileThatReadsWhole) {
  const std::string topTen = lines(10, "A LONGER OLD NAME"), shorter = "Varra!.BLT\r\n" + std::string(10 * 6, 'x');
  const std::string big = lines(400, "A NAME ON MANY PAGES"), bigger = lines(500, "ANOTHER NAME, MORE PAGES");
  struct Case {
    std::string old, now;
    bool journaled;
  };
  std::vector<Case> cases;
  for (const bool journaled : {true, false}) {
    for (const auto& [old, now] : std::vector<std::pair<std::string, std::string>>{
             {topTen, shorter}, {shorter, topTen}, {topTen, topTen + ""}, {topTen, ""}})
      cases.push_back({old, now, journaled});
  }
  cases.push_back({big, bigger, true});
  cases.push_back({bigger, big, true});
  cases.push_back({big, shorter, true});
  const uid_t node = ::geteuid() == 0 ? kNode : 0;
  for (const Case& c : cases) {
    // Journaled: the file in a closed node directory below the writable game directory.
    const fs::path home = c.journaled ? game("node") : game("");
    const std::string name = c.journaled ? "NODE/Door.Sys" : "door.sys";
    fs::create_directories(home);
    ::chmod(home.c_str(), 0755);
    writeFile(home / "DOOR.SYS", c.old);
    ::chmod((home / "DOOR.SYS").c_str(), 0666);
    closeDirectory(home);
    const std::vector<InPlaceStep> steps = stepsOf(files, name, c.now, node);
    const auto lastJournalPage = std::find(steps.rbegin(), steps.rend(), InPlaceStep::kJournal);
    const size_t journalWhole = lastJournalPage == steps.rend() ? 0 : steps.rend() - lastJournalPage;
    EXPECT_EQ(journalWhole != 0, c.journaled);
    const size_t firstWrite = std::find(steps.begin(), steps.end(), InPlaceStep::kWrite) - steps.begin();
    for (size_t kill = 0; kill < steps.size(); ++kill) {
      SCOPED_TRACE(std::to_string(c.old.size()) + " -> " + std::to_string(c.now.size()) +
                   (c.journaled ? " journaled" : "") + ", killed at step " + std::to_string(kill));
      ::chmod(home.c_str(), 0755);
      writeFile(home / "DOOR.SYS", c.old);
      closeDirectory(home);
      struct stat before, after;
      ASSERT_EQ(::stat((home / "DOOR.SYS").c_str(), &before), 0);
      EXPECT_EQ(inChild([&] {
                  size_t at = 0;
                  files.beforeEachInPlaceStep([&](InPlaceStep) {
                    if (at++ == kill) ::raise(SIGKILL);
                  });
                  files.writeAll(name, c.now);
                  return 0;
                }, node),
                128 + SIGKILL);
      for (const std::string& entry : entries(game(""))) {
        struct stat journal;
        if (entry[0] != '.' || ::stat(game(entry).c_str(), &journal) != 0) continue;
        EXPECT_EQ(journal.st_mode & 07777, 0600u) << entry;
        EXPECT_EQ(journal.st_uid, node == 0 ? ::geteuid() : node) << entry;
      }
      const bool whole = c.journaled ? kill >= journalWhole : kill > firstWrite;
      EXPECT_EQ(readAs(files, name, node), whole ? c.now : c.old);
      if (c.journaled) {
        EXPECT_EQ(readFile(home / "DOOR.SYS").find_first_of('\x1a'), std::string::npos);
      }
      ASSERT_EQ(::stat((home / "DOOR.SYS").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(entries(home), std::vector<std::string>{"DOOR.SYS"});
      if (c.journaled) {
        EXPECT_EQ(entries(game("")), std::vector<std::string>{"node"});
      }
    }
    ::chmod(home.c_str(), 0755);
    fs::remove(home / "DOOR.SYS");
    if (c.journaled) fs::remove_all(home);
    if (::geteuid() == 0) giveTo(game(""), 0, kBbsGroup, 02775);
    ::chmod(game("").c_str(), ::geteuid() == 0 ? 02775 : 0755);
  }
}

// A journal the next run must not follow, or must drop without writing:
// another user's (a planted one could make a node write chosen bytes into a
// file the planter may not write), a link, one of a file replaced since,
// and one of a file written whole by another user since.
TEST_F(SharedDirectoryTest, AJournalIsCompletedOnlyByItsOwnUserForTheFileItWasWrittenFor) {
  NEEDS_ROOT();
  struct Case {
    const char* name;
    std::function<void(const fs::path& journal, const fs::path& file)> meanwhile;
    const char* expected;
    bool journalKept;
  };
  const Case cases[] = {
      {"another user's", [](const fs::path& j, const fs::path&) { ASSERT_EQ(::lchown(j.c_str(), kPlanter, kBbsGroup), 0); },
       "old\r\n", true},
      {"a link", [&](const fs::path& j, const fs::path&) { fs::remove(j); plantLink(victim("secret"), j, kNode); },
       "old\r\n", true},
      {"a replaced file", [](const fs::path&, const fs::path& f) {
         writeFile(f.string() + ".new", "other\r\n");
         ::chmod((f.string() + ".new").c_str(), 0666);
         fs::rename(f.string() + ".new", f);
       }, "other\r\n", false},
      {"a file written since", [&](const fs::path&, const fs::path&) { Files{game("")}.writeAll("node/door.sys", "other\r\n"); },
       "other\r\n", false},
  };
  fs::create_directories(game("node"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    giveTo(game("node"), 0, 0, 0755);
    writeFile(game("node/DOOR.SYS"), "old\r\n");
    giveTo(game("node/DOOR.SYS"), 0, 0, 0666);
    EXPECT_EQ(inChild([&] {
                files.beforeEachInPlaceStep([](InPlaceStep at) {
                  if (at == InPlaceStep::kWrite) ::raise(SIGKILL);
                });
                files.writeAll("node/door.sys", "new, planted\r\n");
                return 0;
              }, kNode),
              128 + SIGKILL);
    const std::vector<std::string> left = entries(game(""));
    ASSERT_EQ(left.size(), 2u);
    const fs::path journal = game(left[0]);
    c.meanwhile(journal, game("node/DOOR.SYS"));
    EXPECT_EQ(readAs(files, "node/door.sys", kNode), c.expected);
    EXPECT_EQ(readAs(files, "node/door.sys", 0), c.expected);
    EXPECT_EQ(fs::exists(fs::symlink_status(journal)), c.journalKept);
    expectVictimUntouched();
    fs::remove(journal);
  }
}

// A root-owned 0755 game directory with 0666 files, first played by another
// user: the shared file is locked itself (no lock file), the lock keeps out
// another node, and the step's own reads and writes go on under it.
TEST_F(SharedDirectoryTest, AFileInADirectoryItsWritersMayNotAddToIsLockedItself) {
  writeFile(game("today.dat"), "\"JOE NOBODY\"\r\n");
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
  EXPECT_EQ(readFile(game("today.dat")), "\"Joe Nobody\"\r\n\"JOE \r\n");
  EXPECT_EQ(entries(game("")), std::vector<std::string>{"today.dat"});
}

}  // namespace
}  // namespace varra
