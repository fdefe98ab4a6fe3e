// Several nodes in one game directory: locks, whole-file replacement and
// appends, tried with real processes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/hangup_signals.h"
#include "platform/idle_wait.h"
#include "support/files_fixture.h"
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs body in a child process, which ends with body's result as exit code.
template <typename Body>
pid_t spawn(Body&& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  return pid;
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether some other open file description could take the lock file now.
bool lockFileIsFree(const fs::path& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

class FilesLockTest : public testing::FilesInTempDir {};

TEST_F(FilesLockTest, TheLockIsASideFileInLowerCaseHeldUntilTheGuardGoes) {
  writeFile(at("Varra!.BUL"), "data");
  {
    FileLock lock = files.lock("VARRA!.bul");
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(lockFileIsFree(at("varra!.bul.lck")));
    FileLock moved = std::move(lock);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lockFileIsFree(at("varra!.bul.lck")));
  }
  EXPECT_TRUE(lockFileIsFree(at("varra!.bul.lck")));
  EXPECT_EQ(readFile(at("Varra!.BUL")), "data");
  // A file not there yet is locked under the same name, whatever its spelling.
  const FileLock lock = files.lock("PLAYERS.DAT");
  EXPECT_FALSE(lockFileIsFree(at("players.dat.lck")));
  EXPECT_FALSE(fs::exists(at("PLAYERS.DAT")));
}

// Whether pid is blocked waiting for a lock: the kernel lists such a wait
// after the lock it waits for, marked "->".
bool waitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  const std::string process = " " + std::to_string(pid) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(process) != std::string::npos) return true;
  return false;
}

// A hang-up signal ends a wait for a lock another node holds, come during the
// wait (the holder here signals once the wait blocks) or before it; a free
// lock is still taken.
TEST_F(FilesLockTest, AHangUpEndsTheWaitForALockButNotTheTakingOfAFreeOne) {
  writeFile(at("players.dat"), "x");
  const HangupSignals signals;
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t parent = ::getpid();
  const pid_t holder = spawn([&] {
    Files mine(dir.path());
    const FileLock lock = mine.lock("players.dat");
    [[maybe_unused]] const ssize_t said = ::write(held[1], "h", 1);
    while (!waitsForALock(parent)) ::sched_yield();
    ::kill(parent, SIGHUP);
    for (;;) ::pause();
    return 0;
  });
  char byte = 0;
  while (::read(held[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ASSERT_EQ(byte, 'h');
  EXPECT_THROW(files.lock("players.dat"), HangupDuringWait);
  EXPECT_TRUE(hangupRequested());
  EXPECT_THROW(files.lock("players.dat"), HangupDuringWait);
  ::kill(holder, SIGKILL);
  exitCodeOf(holder);
  ::close(held[0]);
  ::close(held[1]);
  EXPECT_TRUE(files.lock("players.dat").held());
}

TEST_F(FilesLockTest, AKilledHolderGivesTheLockBack) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = spawn([&] {
    const FileLock lock = files.lock("sysop.cfg");
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) return 1;
    ::pause();
    return 0;
  });
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_FALSE(lockFileIsFree(at("sysop.cfg.lck")));
  ::kill(holder, SIGKILL);
  EXPECT_EQ(exitCodeOf(holder), 128 + SIGKILL);
  EXPECT_TRUE(lockFileIsFree(at("sysop.cfg.lck")));
  ::close(ready[0]);
  ::close(ready[1]);
}

// Every process adds one to a counter file many times, each under the lock and
// each spelling the name its own way: no increment may be lost.
TEST_F(FilesLockTest, ProcessesContendingForTheLockTakeTurns) {
  constexpr int kProcesses = 6;
  constexpr int kRounds = 40;
  files.writeAll("counter.txt", "0");
  const std::string spellings[] = {"counter.txt", "COUNTER.TXT", "Counter.Txt"};
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const std::string name = spellings[p % 3];
    children.push_back(spawn([&] {
      const Files mine(dir.path());
      for (int round = 0; round < kRounds; ++round) {
        const FileLock lock = mine.lock(name);
        const int value = std::stoi(mine.readAll(name));
        mine.writeAll(name, std::to_string(value + 1));
      }
      return 0;
    }));
  }
  for (pid_t child : children) EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_EQ(readFile(at("counter.txt")), std::to_string(kProcesses * kRounds));
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"counter.txt", "counter.txt.lck"}));
}

// A reader reading the file over and over while it is rewritten again and
// again sees the old or the new contents every time, never a part of either.
TEST_F(FilesLockTest, AReaderNeverSeesAHalfWrittenFile) {
  const std::string first(300000, 'a');
  const std::string second = std::string(200000, 'b') + std::string(150000, 'c');
  files.writeAll("Varra!.BLT", first);
  int stop[2];
  ASSERT_EQ(::pipe2(stop, O_NONBLOCK), 0);
  const pid_t reader = spawn([&] {
    ::close(stop[1]);
    const Files mine(dir.path());
    int reads = 0;
    for (;;) {
      char byte;
      const bool writerDone = ::read(stop[0], &byte, 1) == 0;
      const std::string seen = mine.readAll("VARRA!.BLT");
      if (seen != first && seen != second) return 1;
      ++reads;
      if (writerDone) break;
    }
    return reads > 1 ? 0 : 2;
  });
  ::close(stop[0]);
  for (int i = 0; i < 150; ++i) files.writeAll("varra!.blt", i % 2 == 0 ? second : first);
  ::close(stop[1]);
  EXPECT_EQ(exitCodeOf(reader), 0);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Varra!.BLT"});
}

// Lines appended by several processes at once all arrive whole.
TEST_F(FilesLockTest, AppendsFromManyProcessesArriveWhole) {
  constexpr int kProcesses = 8;
  constexpr int kLines = 200;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(spawn([&, p] {
      const Files mine(dir.path());
      const std::string line = std::string(120, static_cast<char>('A' + p)) + "\r\n";
      for (int i = 0; i < kLines; ++i) mine.append("today.dat", line);
      return 0;
    }));
  }
  for (pid_t child : children) EXPECT_EQ(exitCodeOf(child), 0);
  const std::vector<std::string> lines = files.readLines("today.dat");
  ASSERT_EQ(lines.size(), static_cast<size_t>(kProcesses * kLines));
  std::vector<int> perProcess(kProcesses);
  for (const std::string& line : lines) {
    ASSERT_EQ(line, std::string(120, line[0]));
    ++perProcess[line[0] - 'A'];
  }
  for (int count : perProcess) EXPECT_EQ(count, kLines);
}

// A write that fails midway (the file size limit stands in for a full disk)
// leaves the old file as it was and no temporary file beside it.
TEST_F(FilesLockTest, AFailedRewriteLeavesTheOldFileAndNoTemporary) {
  writeFile(at("DOOR.SYS"), "COM1:\r\nold\r\n");
  const pid_t writer = spawn([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      files.writeLines("door.sys", std::vector<std::string>(2000, std::string(70, 'x')));
    } catch (const PlatformError& e) {
      return e.number() == errnum::DiskFull ? 0 : 1;
    }
    return 2;
  });
  EXPECT_EQ(exitCodeOf(writer), 0);
  EXPECT_EQ(readFile(at("DOOR.SYS")), "COM1:\r\nold\r\n");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"DOOR.SYS"});
}

// Node users: each with a primary group of its own and the BBS's group
// beside it. Root switches to them in a child process.
constexpr gid_t kBbsGroup = 64000;
constexpr uid_t kNode1 = 64001, kNode2 = 64002;

template <typename Body>
int asNodeUser(uid_t uid, Body&& body) {
  return exitCodeOf(spawn([&] {
    const gid_t groups[] = {static_cast<gid_t>(uid), kBbsGroup};
    if (::setgroups(2, groups) != 0 || ::setresgid(groups[0], groups[0], groups[0]) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
      return 98;
    return body();
  }));
}

// 0 when the write succeeded, else the error number.
int writeNumber(const Files& files, const std::string& name, const std::string& bytes) {
  try {
    files.writeAll(name, bytes);
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

void giveTo(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
  ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

struct stat statOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

#define NEEDS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as node users"

// A node directory of the BBS's own, the drop file in it writable by the door:
// the file is written in place, and no new file appears in the directory.
TEST_F(FilesLockTest, ADropFileInADirectoryThatTakesNoNewFileIsWrittenInPlace) {
  NEEDS_ROOT();
  fs::create_directories(at("node1"));
  writeFile(at("node1/DOOR.SYS"), "COM1:\r\nan old line longer than the new\r\n");
  giveTo(at("node1/DOOR.SYS"), 0, kBbsGroup, 0664);
  const ino_t inode = statOf(at("node1/DOOR.SYS")).st_ino;
  EXPECT_EQ(asNodeUser(kNode1, [&] { return writeNumber(files, "NODE1/door.sys", "COM1:\r\nnew\r\n"); }), 0);
  EXPECT_EQ(readFile(at("node1/DOOR.SYS")), "COM1:\r\nnew\r\n");
  EXPECT_EQ(entries(at("node1")), std::vector<std::string>{"DOOR.SYS"});
  const struct stat st = statOf(at("node1/DOOR.SYS"));
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, kBbsGroup);
}

// Nodes of two users of one group, in a directory without the set-group-ID
// bit: each replacement keeps the group and the mode, so the other node can
// write the file next.
TEST_F(FilesLockTest, TwoUsersOfOneGroupReplaceAFileInTurn) {
  NEEDS_ROOT();
  giveTo(dir.path(), 0, kBbsGroup, 0775);
  writeFile(at("sysop.cfg"), "0");
  giveTo(at("sysop.cfg"), 0, kBbsGroup, 0664);
  const std::pair<uid_t, const char*> turns[] = {{kNode1, "1"}, {kNode2, "2"}, {kNode1, "3"}};
  for (const auto& [user, bytes] : turns) {
    SCOPED_TRACE(user);
    EXPECT_EQ(asNodeUser(user, [&] { return writeNumber(files, "SYSOP.CFG", bytes); }), 0);
    EXPECT_EQ(readFile(at("sysop.cfg")), bytes);
    const struct stat st = statOf(at("sysop.cfg"));
    EXPECT_EQ(st.st_gid, kBbsGroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
  }
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"sysop.cfg"});
}

// A file whose group the writer is not in cannot keep its group in a new
// file: it is written in place, and keeps owner, group and mode.
TEST_F(FilesLockTest, AFileOfAGroupTheWriterIsNotInIsWrittenInPlace) {
  NEEDS_ROOT();
  giveTo(dir.path(), 0, 0, 0777);
  writeFile(at("shared.dat"), "old");
  giveTo(at("shared.dat"), 0, 12345, 0666);
  EXPECT_EQ(asNodeUser(kNode1, [&] { return writeNumber(files, "shared.dat", "new"); }), 0);
  EXPECT_EQ(readFile(at("shared.dat")), "new");
  const struct stat st = statOf(at("shared.dat"));
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 12345u);
}

// Bulletin copies into a text directory of the BBS's: an existing target the
// door may write is updated; a missing one cannot be created (70).
TEST_F(FilesLockTest, BulletinCopiesIntoADirectoryThatTakesNoNewFile) {
  NEEDS_ROOT();
  writeFile(at("Varra!.BLT"), "the bulletin\r\n");
  fs::create_directories(at("texts"));
  writeFile(at("texts/varra.asc"), "an older and longer bulletin\r\n");
  giveTo(at("texts/varra.asc"), 0, kBbsGroup, 0664);
  const int result = asNodeUser(kNode1, [&] {
    files.copy("varra!.blt", "TEXTS/VARRA.ASC");
    try {
      files.copy("varra!.blt", "texts/new.asc");
    } catch (const PlatformError& e) {
      return e.number() == errnum::PermissionDenied ? 0 : 1;
    }
    return 2;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readFile(at("texts/varra.asc")), "the bulletin\r\n");
  EXPECT_EQ(entries(at("texts")), std::vector<std::string>{"varra.asc"});
  EXPECT_EQ(statOf(at("texts/varra.asc")).st_gid, kBbsGroup);
}

// A file the user may not write, in a directory that takes no new file
// either: refused (70), the old file left as it was.
TEST_F(FilesLockTest, AnUnwritableFileInAnUnwritableDirectoryIsRefused) {
  NEEDS_ROOT();
  fs::create_directories(at("node1"));
  writeFile(at("node1/door.sys"), "old");
  giveTo(at("node1/door.sys"), 0, 0, 0644);
  EXPECT_EQ(asNodeUser(kNode1, [&] { return writeNumber(files, "NODE1/DOOR.SYS", "new"); }),
            errnum::PermissionDenied);
  EXPECT_EQ(readFile(at("node1/door.sys")), "old");
  EXPECT_EQ(entries(at("node1")), std::vector<std::string>{"door.sys"});
}

TEST_F(FilesLockTest, AReplacedFileKeepsItsPermissionsAndItsLink) {
  writeFile(at("sysop.cfg"), "old");
  ::chmod(at("sysop.cfg").c_str(), 0640);
  files.writeAll("SYSOP.CFG", "new");
  struct stat st;
  ASSERT_EQ(::stat(at("sysop.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(at("sysop.cfg")), "new");

  // A bulletin the sysop linked into the BBS's directory stays linked.
  fs::create_directories(at("bbs"));
  writeFile(at("bbs/top.blt"), "old");
  fs::create_symlink(at("bbs/top.blt"), at("Varra!.BLT"));
  files.writeLines("varra!.blt", {"new"});
  EXPECT_TRUE(fs::is_symlink(at("Varra!.BLT")));
  EXPECT_EQ(readFile(at("bbs/top.blt")), "new\r\n");
  EXPECT_EQ(entries(at("bbs")), std::vector<std::string>{"top.blt"});
}

TEST_F(FilesLockTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs as root: permissions are not enforced, so no file is unwritable";
  writeFile(at("locked.dat"), "x");
  ::chmod(at("locked.dat").c_str(), 0444);
  int number = 0;
  try {
    files.writeAll("LOCKED.DAT", "y");
  } catch (const PlatformError& e) {
    number = e.number();
  }
  EXPECT_EQ(number, errnum::PermissionDenied);
  EXPECT_EQ(readFile(at("locked.dat")), "x");
}

}  // namespace
}  // namespace varra
