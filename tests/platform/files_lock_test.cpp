// Several nodes in one game directory: locks, whole-file replacement and
// appends, tried with real processes.
#include <fcntl.h>
#include <gtest/gtest.h>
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
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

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

class FilesLockTest : public ::testing::Test {
 protected:
  TempDir dir;
  Files files{dir.path()};
  fs::path at(const std::string& name) const { return dir.path() / name; }
};

TEST_F(FilesLockTest, TheLockIsASideFileInLowerCaseHeldUntilTheGuardGoes) {
  put(at("Varra!.BUL"), "data");
  {
    FileLock lock = files.lock("VARRA!.bul");
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(lockFileIsFree(at("varra!.bul.lck")));
    FileLock moved = std::move(lock);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lockFileIsFree(at("varra!.bul.lck")));
  }
  EXPECT_TRUE(lockFileIsFree(at("varra!.bul.lck")));
  EXPECT_EQ(get(at("Varra!.BUL")), "data");
  // A file not there yet is locked under the same name, whatever its spelling.
  const FileLock lock = files.lock("PLAYERS.DAT");
  EXPECT_FALSE(lockFileIsFree(at("players.dat.lck")));
  EXPECT_FALSE(fs::exists(at("PLAYERS.DAT")));
}

// A hang-up signal ends a wait for a lock another node holds, come before the
// wait or during it (the holder here signals again and again, so one of its
// signals lands while the wait blocks); a free lock is still taken.
TEST_F(FilesLockTest, AHangUpEndsTheWaitForALockButNotTheTakingOfAFreeOne) {
  put(at("players.dat"), "x");
  const HangupSignals signals;
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t parent = ::getpid();
  const pid_t holder = spawn([&] {
    Files mine(dir.path());
    const FileLock lock = mine.lock("players.dat");
    [[maybe_unused]] const ssize_t said = ::write(held[1], "h", 1);
    for (;;) {
      ::kill(parent, SIGHUP);
      ::usleep(10000);
    }
    return 0;
  });
  char byte = 0;
  while (::read(held[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ASSERT_EQ(byte, 'h');
  EXPECT_THROW(files.lock("players.dat"), HangupDuringWait);
  EXPECT_TRUE(hangupRequested());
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
  EXPECT_EQ(get(at("counter.txt")), std::to_string(kProcesses * kRounds));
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
  put(at("DOOR.SYS"), "COM1:\r\nold\r\n");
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
  EXPECT_EQ(get(at("DOOR.SYS")), "COM1:\r\nold\r\n");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"DOOR.SYS"});
}

TEST_F(FilesLockTest, AnUnwritableDirectoryLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  fs::create_directories(at("node1"));
  put(at("node1/door.sys"), "old");
  ::chmod(at("node1").c_str(), 0555);
  int number = 0;
  try {
    files.writeAll("NODE1/DOOR.SYS", "new");
  } catch (const PlatformError& e) {
    number = e.number();
  }
  ::chmod(at("node1").c_str(), 0755);
  EXPECT_EQ(number, errnum::PermissionDenied);
  EXPECT_EQ(get(at("node1/door.sys")), "old");
  EXPECT_EQ(entries(at("node1")), std::vector<std::string>{"door.sys"});
}

TEST_F(FilesLockTest, AReplacedFileKeepsItsPermissionsAndItsLink) {
  put(at("sysop.cfg"), "old");
  ::chmod(at("sysop.cfg").c_str(), 0640);
  files.writeAll("SYSOP.CFG", "new");
  struct stat st;
  ASSERT_EQ(::stat(at("sysop.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(get(at("sysop.cfg")), "new");

  // A bulletin the sysop linked into the BBS's directory stays linked.
  fs::create_directories(at("bbs"));
  put(at("bbs/top.blt"), "old");
  fs::create_symlink(at("bbs/top.blt"), at("Varra!.BLT"));
  files.writeLines("varra!.blt", {"new"});
  EXPECT_TRUE(fs::is_symlink(at("Varra!.BLT")));
  EXPECT_EQ(get(at("bbs/top.blt")), "new\r\n");
  EXPECT_EQ(entries(at("bbs")), std::vector<std::string>{"top.blt"});
}

TEST_F(FilesLockTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  put(at("locked.dat"), "x");
  ::chmod(at("locked.dat").c_str(), 0444);
  int number = 0;
  try {
    files.writeAll("LOCKED.DAT", "y");
  } catch (const PlatformError& e) {
    number = e.number();
  }
  EXPECT_EQ(number, errnum::PermissionDenied);
  EXPECT_EQ(get(at("locked.dat")), "x");
}

}  // namespace
}  // namespace varra
