/*
 * Starts the built program as a child process, as a BBS would, and lets a test talk to it. The
 * caller line is a socket pair or a pty, and there can also be a sysop console pty, a
 * controlling-terminal pty and a standard-error pipe. The constructor creates each descriptor
 * pair, forks, wires the child's ends onto its streams, switches user if asked and execs; the
 * parent keeps its own ends non-blocking. Reads all go through pump, which appends to member
 * buffers that only grow, and the waitFor helpers poll and re-check those buffers until a
 * predicate holds or a deadline passes. exitCode_ of -2 means the child is not yet reaped, and
 * waitForExit, signal and the destructor each test it.
 */
#include "whole_run/door_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace varra::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Loops because write may take only part of the bytes; a zero or failed write, including a full
// non-blocking descriptor, ends the loop with the rest unsent.
void writeAllTo(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// cfmakeraw turns off echo, line editing and output translation on the test's end of the pty, so
// bytes pass unchanged both ways; if the modes cannot be read, nothing changes.
void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

// The system calls in which a program sleeps waiting for input.
bool isWaitForInput(long call) {
  // Each guarded name exists only on some architectures; the last three are listed without a
  // guard.
  const long waits[] = {
#ifdef SYS_poll
      SYS_poll,
#endif
#ifdef SYS_select
      SYS_select,
#endif
#ifdef SYS_epoll_wait
      SYS_epoll_wait,
#endif
      SYS_ppoll, SYS_pselect6, SYS_epoll_pwait};
  return std::find(std::begin(waits), std::end(waits), call) != std::end(waits);
}

// A copy of the program that any user may run: the build tree may lie below
// a directory only its owner can enter (a clone in a private temporary
// directory), and a door run as a node user must still start.
std::filesystem::path runnableByAnyone(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path copy = dir / "varra";
  fs::copy_file(VARRA_BINARY, copy, fs::copy_options::overwrite_existing);
  // mkdtemp creates the directory for its owner only, so it is opened to read and enter for every
  // user before the copy inside is.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copy;
}

}  // namespace

// Every descriptor is created before fork so that both sides inherit it; after fork, each side
// closes the ends that belong to the other.
DoorProcess::DoorProcess(const Options& options) {
  std::string binary = VARRA_BINARY;
  if (options.user) {
    // mkdtemp rewrites the X characters in place, so the template must be a writable array.
    char dir[] = "/tmp/varra-door-XXXXXX";
    if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
    binaryCopyDir_ = dir;
    binary = runnableByAnyone(binaryCopyDir_).string();
  }
  int callerChild = -1;
  if (options.callerLine == CallerLine::Socket) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) throw std::runtime_error("socketpair");
    callerFd_ = pair[0];
    callerChild = pair[1];
  } else {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    callerFd_ = master;
    callerChild = slave;
  }
  int consoleSlave = -1;
  std::string consoleName;
  if (options.sysopConsole) {
    // openpty writes the slave's path into name, and that path reaches the child through
    // VARRA_CONSOLE.
    char name[256];
    if (openpty(&consoleFd_, &consoleSlave, name, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    consoleName = name;
    // The slave is written until write fails, first in 1024-byte chunks and then byte by byte to
    // fill the last gap, so the console's buffer has no room before the program starts.
    if (options.consoleStalled) {
      fcntl(consoleSlave, F_SETFL, fcntl(consoleSlave, F_GETFL) | O_NONBLOCK);
      const std::string filler(1024, 'x');
      while (::write(consoleSlave, filler.data(), filler.size()) > 0) {
      }
      while (::write(consoleSlave, "x", 1) > 0) {
      }
    }
  }
  using Controlling = Options::ControllingTerminal;
  if (options.controllingTerminal == Controlling::BbsTerminal) {
    if (openpty(&bbsFd_, &bbsSlaveFd_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    termios t{};
    tcgetattr(bbsSlaveFd_, &t);
    // The slave's termios is kept as raw bytes, so bbsTerminalModesUnchanged can compare it byte
    // for byte later.
    bbsModesBefore_.assign(reinterpret_cast<const char*>(&t), sizeof t);
    fcntl(bbsFd_, F_SETFL, fcntl(bbsFd_, F_GETFL) | O_NONBLOCK);
  }
  int pipeEnds[2] = {-1, -1};
  if (options.pipedInput && pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  int errorEnds[2] = {-1, -1};
  if (options.keepStandardError && pipe(errorEnds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // setsid leaves the child in a new session without a controlling terminal, which TIOCSCTTY
    // needs before it can take one.
    setsid();
    // The test's own ends stay with the test, or a hang-up would not be one.
    close(callerFd_);
    if (consoleFd_ >= 0) close(consoleFd_);
    if (bbsFd_ >= 0) close(bbsFd_);
    if (options.controllingTerminal == Controlling::BbsTerminal) ioctl(bbsSlaveFd_, TIOCSCTTY, 0);
    if (options.controllingTerminal == Controlling::CallerLine) ioctl(callerChild, TIOCSCTTY, 0);
    const int devnull = open("/dev/null", O_RDWR);
    // With an inherited handle, the caller's end goes onto that number (7 in the DOOR32 test), and
    // standard input and output go to the BBS pty if there is one, else /dev/null.
    if (options.inheritedHandle >= 0) {
      dup2(callerChild, options.inheritedHandle);
      const int streams = bbsSlaveFd_ >= 0 ? bbsSlaveFd_ : devnull;
      dup2(streams, 0);
      dup2(streams, 1);
    } else {
      dup2(callerChild, 0);
      dup2(callerChild, 1);
    }
    // Placed after the caller wiring so that the pipe replaces whatever standard input was set
    // above.
    if (options.pipedInput) {
      dup2(pipeEnds[0], 0);
      close(pipeEnds[1]);
    }
    // The caller line takes precedence over the kept error pipe, and the pipe over /dev/null.
    if (options.standardErrorOnCallerLine) {
      dup2(callerChild, 2);
    } else if (options.keepStandardError) {
      dup2(errorEnds[1], 2);
      close(errorEnds[0]);
    } else {
      dup2(devnull, 2);
    }
    // Done after every dup2 so that descriptors 0 and 1 end up closed whatever was chosen above.
    if (options.standardStreamsClosed) {
      close(0);
      close(1);
    }
    ::umask(options.umask);
    // Groups first, then the gid, then the uid, because once the uid is dropped the process may no
    // longer change groups. An empty group list or any failure exits with 125, apart from 126 for
    // chdir and 127 for exec.
    if (options.user) {
      const std::vector<gid_t> groups(options.user->groups.begin(), options.user->groups.end());
      if (groups.empty() || setgroups(groups.size(), groups.data()) != 0 ||
          setresgid(groups[0], groups[0], groups[0]) != 0 ||
          setresuid(options.user->uid, options.user->uid, options.user->uid) != 0)
        _exit(125);
    }
    if (chdir(options.gameDir.c_str()) != 0) _exit(126);
    // Scripted answers to the setup utility come on its own console.
    if (options.sysopConsole)
      setenv("VARRA_CONSOLE", consoleName.c_str(), 1);
    else if (!options.pipedInput)
      setenv("VARRA_CONSOLE", "none", 1);
    else
      unsetenv("VARRA_CONSOLE");
    // Applied after VARRA_CONSOLE, so an entry in options.environment can override it.
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(binary.data());
    // execv needs non-const char pointers, so the arguments are copied into strings that live
    // until the exec.
    std::vector<std::string> args = options.arguments;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
#ifdef SYS_pidfd_open
  // If this syscall fails, or the build lacks it, pidFd_ stays -1 and awaitOutputOrEnd falls back
  // to short poll slices.
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
#endif
  // With the parent's copy of the child's end closed, the child's exit gives the test end-of-file,
  // and closing callerFd_ in hangUp reaches the child as a hang-up.
  close(callerChild);
  if (consoleSlave >= 0) close(consoleSlave);
  if (options.keepStandardError) {
    close(errorEnds[1]);
    errorFd_ = errorEnds[0];
    fcntl(errorFd_, F_SETFL, fcntl(errorFd_, F_GETFL) | O_NONBLOCK);
  }
  if (options.pipedInput) {
    close(pipeEnds[0]);
    // The pipe is blocking, so input larger than its buffer waits here until the child reads;
    // closing it then gives the child end-of-file after the scripted answers.
    writeAllTo(pipeEnds[1], *options.pipedInput);
    close(pipeEnds[1]);
  }
  if (options.callerLine == CallerLine::Pty) makeRaw(callerFd_);
  fcntl(callerFd_, F_SETFL, fcntl(callerFd_, F_GETFL) | O_NONBLOCK);
  if (consoleFd_ >= 0) fcntl(consoleFd_, F_SETFL, fcntl(consoleFd_, F_GETFL) | O_NONBLOCK);
}

// Only a child not yet reaped is killed, and waitpid reaps it; then each descriptor still open is
// closed and the copied program is removed, ignoring errors.
DoorProcess::~DoorProcess() {
  if (exitCode_ == -2 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (callerFd_ >= 0) close(callerFd_);
  if (consoleFd_ >= 0) close(consoleFd_);
  if (bbsFd_ >= 0) close(bbsFd_);
  if (bbsSlaveFd_ >= 0) close(bbsSlaveFd_);
  if (errorFd_ >= 0) close(errorFd_);
  if (pidFd_ >= 0) close(pidFd_);
  if (!binaryCopyDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(binaryCopyDir_, ignored);
  }
}

// Checked against exitCode_, so a reaped pid, which the system may reuse, is never signalled.
void DoorProcess::signal(int number) {
  if (exitCode_ == -2 && pid_ > 0) kill(pid_, number);
}

std::string DoorProcess::bbsTerminalBytes() {
  std::string bytes;
  pump(bbsFd_, bytes);
  return bytes;
}

bool DoorProcess::bbsTerminalModesUnchanged() const {
  termios t{};
  if (bbsSlaveFd_ < 0 || tcgetattr(bbsSlaveFd_, &t) != 0) return false;
  return std::string(reinterpret_cast<const char*>(&t), sizeof t) == bbsModesBefore_;
}

void DoorProcess::sendAsCaller(const std::string& bytes) { writeAllTo(callerFd_, bytes); }
// Before each key it waits `gap`, draining the caller line whenever poll wakes. The +1 keeps poll
// from timing out with less than a millisecond left; with a gap of 400 ms, each key goes out at
// least 400 ms after the one before.
void DoorProcess::typeAsCaller(const std::vector<std::string>& keys, std::chrono::milliseconds gap) {
  for (const std::string& key : keys) {
    const auto due = std::chrono::steady_clock::now() + gap;
    for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now()) {
      pollfd fd{callerFd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
      if (::poll(&fd, 1, static_cast<int>(left.count()) + 1) > 0) callerBytes();
    }
    sendAsCaller(key);
  }
}

void DoorProcess::sendAsSysop(const std::string& bytes) { writeAllTo(consoleFd_, bytes); }

// Reads until read returns 0 or -1, which on these non-blocking descriptors includes nothing
// waiting, so it never blocks; a descriptor of -1 (absent or hung up) does nothing.
void DoorProcess::pump(int fd, std::string& into) {
  if (fd < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    into.append(buf, static_cast<size_t>(n));
  }
}

const std::string& DoorProcess::callerBytes() {
  pump(callerFd_, callerBytes_);
  return callerBytes_;
}

const std::string& DoorProcess::standardErrorBytes() {
  pump(errorFd_, errorBytes_);
  return errorBytes_;
}

const std::string& DoorProcess::consoleBytes() {
  pump(consoleFd_, consoleBytes_);
  return consoleBytes_;
}

// The swap leaves consoleBytes_ empty, so later calls and waitForConsole see only bytes that
// arrive afterwards.
std::string DoorProcess::takeConsoleBytes() {
  pump(consoleFd_, consoleBytes_);
  std::string taken;
  taken.swap(consoleBytes_);
  return taken;
}

// The check runs on the whole buffer, so a needle already received before the call succeeds at
// once. Between checks poll sleeps at most 100 ms, and a zero timeout gives one pump and one
// check.
bool DoorProcess::waitFor(int fd, std::string& buffer, const BytesCheck& done,
                          std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pump(fd, buffer);
    if (done(buffer)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 100)));
  }
}

namespace {

DoorProcess::BytesCheck holding(const std::string& needle) {
  // The needle is captured by value, so the check outlives the caller's string.
  return [needle](const std::string& bytes) { return bytes.find(needle) != std::string::npos; };
}

}  // namespace

bool DoorProcess::waitForCaller(const std::string& needle, std::chrono::milliseconds timeout) {
  return waitFor(callerFd_, callerBytes_, holding(needle), timeout);
}

bool DoorProcess::waitForConsole(const std::string& needle, std::chrono::milliseconds timeout) {
  return waitFor(consoleFd_, consoleBytes_, holding(needle), timeout);
}

bool DoorProcess::waitForCallerBytes(const BytesCheck& done, std::chrono::milliseconds timeout) {
  return waitFor(callerFd_, callerBytes_, done, timeout);
}

bool DoorProcess::waitForConsoleScreen(const std::function<bool(const CallerScreen&)>& shows,
                                       std::chrono::milliseconds timeout) {
  // Each check rebuilds a 25x80 UTF-8 screen from every console byte so far, so shows sees the
  // screen as drawn up to now.
  const auto drawn = [&shows](const std::string& bytes) {
    CallerScreen screen(25, 80, true);
    screen.feed(bytes);
    return shows(screen);
  };
  return waitFor(consoleFd_, consoleBytes_, drawn, timeout);
}

// The 2 ms poll on pidFd_ is the pause between checks; once the program has ended, done is asked
// once more and its answer returned. poll ignores a negative descriptor, so without pidFd_ it just
// sleeps.
bool DoorProcess::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    pollfd end{pidFd_, POLLIN, 0};
    if (poll(&end, 1, 2) > 0) return done();  // the program has ended: nothing moves on
  }
  return true;
}

// Only state S (interruptible sleep) counts. rfind is used because the command name itself may
// contain ") ".
bool DoorProcess::asleepWaitingForInput() const {
  // The state follows the command name, which is in parentheses.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto nameEnd = line.rfind(") ");
  if (nameEnd == std::string::npos || line.compare(nameEnd + 2, 1, "S") != 0) return false;
  // Where the system keeps the call to itself, sleeping has to do.
  std::ifstream call("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  // If the syscall file gives no number, the sleeping state alone decides.
  if (!(call >> number)) return true;
  return isWaitForInput(number);
}

// Opens the pty's slave by the name ptsname gives and asks FIONREAD; O_NOCTTY keeps the test from
// taking it as its controlling terminal. For a socket, ptsname fails and 0 comes back.
size_t DoorProcess::callerBytesUnread() const {
  const char* name = callerFd_ >= 0 ? ptsname(callerFd_) : nullptr;
  const int terminal = name ? open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  int unread = 0;
  if (terminal >= 0) {
    ioctl(terminal, FIONREAD, &unread);
    close(terminal);
  }
  return static_cast<size_t>(unread);
}

bool DoorProcess::consoleInLineMode() const {
  termios t{};
  if (consoleFd_ < 0 || tcgetattr(consoleFd_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

// Pumps first so that bytes already sent stay in callerBytes_; afterwards -1 makes later pumps and
// the destructor skip the descriptor.
void DoorProcess::hangUp() {
  pump(callerFd_, callerBytes_);
  close(callerFd_);
  callerFd_ = -1;
}

// A reaped child's code is cached, so repeated calls return it at once. A signal gives 128 plus
// its number (SIGKILL gives 137). The pumps after reaping catch bytes written just before the end.
int DoorProcess::waitForExit(std::chrono::milliseconds timeout) {
  if (exitCode_ != -2) return exitCode_;
  const auto deadline = Clock::now() + timeout;
  std::vector<int> quiet;  // outputs that have closed: no longer worth a wake-up
  for (;;) {
    pump(callerFd_, callerBytes_);
    pump(consoleFd_, consoleBytes_);
    pump(errorFd_, errorBytes_);
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pump(callerFd_, callerBytes_);
      pump(errorFd_, errorBytes_);
      return exitCode_;
    }
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      exitCode_ = -1;
      return -1;
    }
    awaitOutputOrEnd(deadline, quiet);
  }
}

// A closed output reports POLLHUP on every poll, which would wake the loop at once each time, so
// quiet drops it from later rounds; pidFd_ is never dropped, since its readiness means the end.
// Without a pidfd the sleep is capped at 20 ms so waitpid runs often: with 5 ms left, poll waits 6
// ms.
void DoorProcess::awaitOutputOrEnd(Clock::time_point deadline, std::vector<int>& quiet) {
  std::vector<pollfd> watched;
  for (const int fd : {pidFd_, callerFd_, consoleFd_, errorFd_})
    if (fd >= 0 && std::find(quiet.begin(), quiet.end(), fd) == quiet.end()) watched.push_back({fd, POLLIN, 0});
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Without a descriptor for the program's end, look at it again now and then.
  const long slice = pidFd_ >= 0 ? left : std::min<long>(left, 20);
  if (poll(watched.data(), watched.size(), static_cast<int>(std::max<long>(slice, 0) + 1)) <= 0) return;
  for (const pollfd& p : watched)
    if (p.fd != pidFd_ && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) quiet.push_back(p.fd);
}

// The libvterm handles live here, so the header needs no libvterm include.
struct CallerScreen::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
};

CallerScreen::CallerScreen(int rows, int cols, bool utf8) : impl_(new Impl) {
  impl_->vt = vterm_new(rows, cols);
  vterm_set_utf8(impl_->vt, utf8 ? 1 : 0);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  impl_->state = vterm_obtain_state(impl_->vt);
  vterm_screen_reset(impl_->screen, 1);
}

CallerScreen::~CallerScreen() {
  vterm_free(impl_->vt);
  delete impl_;
}

void CallerScreen::feed(const std::string& bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

// Rows are 1-based. Empty cells read as spaces and code points above 0xFF as '?', while others
// become one byte, so a cell holding U+00E9 gives byte 0xE9.
std::string CallerScreen::row(int row) const {
  int rows = 0, cols = 0;
  vterm_get_size(impl_->vt, &rows, &cols);
  std::string text;
  for (int c = 0; c < cols; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, c}, &cell);
    const uint32_t ch = cell.chars[0];
    text += ch == 0 ? ' ' : ch > 0xFF ? '?' : static_cast<char>(ch);
  }
  return text;
}

int CallerScreen::foreground(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, col - 1}, &cell);
  VTermColor fg = cell.fg;
  // Bold lifts colours 0..7 to 8..15, so bold red (1) gives 9; RGB colours give -1.
  if (VTERM_COLOR_IS_INDEXED(&fg)) return fg.indexed.idx + (cell.attrs.bold && fg.indexed.idx < 8 ? 8 : 0);
  vterm_state_convert_color_to_rgb(impl_->state, &fg);
  return -1;
}

std::string doorSysText(const std::string& userName, int minutesLeft) {
  const std::vector<std::string> lines = {
      "COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N", userName, "Springfield, IL",
      "555-555-1212", "555-555-1313", "SECRET", "50", "12", "01-15-95", "3600",
      std::to_string(minutesLeft), "GR", "24", "N", "1,2,3", "1", "12-31-99", "7", "Z", "3", "9",
      "0", "1024", "01-01-70", "C:\\BBS", "C:\\BBS\\GEN", "Sysop Person", "Handle", "00:00", "Y",
      "N", "N", "7", "0", "01-14-95", "13:02", "20:00", "50", "0", "100", "200",
      "A comment", "3", "1"};
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

GameDir::GameDir(const std::string& dropFile, const std::string& extraConfig) {
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VARRA_SOURCE_DIR) / "data"))
    std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
  configure(dropFile, extraConfig);
}

void GameDir::configure(const std::string& dropFile, const std::string& extraConfig) {
  // The first line is the drop file's full path inside the game directory; extraConfig follows the
  // fixed lines as given.
  writeFile(path("varra!.cfg"),
            path(dropFile).string() + "\r\nThe Test BBS\r\nSally\r\nSysop\r\n" + extraConfig);
}

void GameDir::onlyWord(const std::string& word) {
  std::string record = word;
  // Pads the word with spaces to a 16-byte record; a longer word is cut to 16 bytes.
  record.resize(16, ' ');
  writeFile(path("words.dat"), record);
}

DoorProcess::Options GameDir::door() const {
  auto options = DoorProcess::Options::in(dir.path(), {"varra!.cfg", "/FD"});
  options.environment["VARRA_TELNET"] = "0";
  return options;
}

bool enterTheWordMenu(DoorProcess& door) {
  if (!door.waitForCaller(kEnterPrompt)) return false;
  door.sendAsCaller("\r");
  return door.waitForCaller(kLetterBoard);
}

bool startANewWord(DoorProcess& door) {
  if (!enterTheWordMenu(door)) return false;
  door.sendAsCaller("N");
  return door.waitForCaller("---");
}

bool waitForLetterBoards(DoorProcess& door, size_t times) {
  // Counts boards across every byte since the start, so `times` includes boards drawn before the
  // call.
  return door.waitForCallerBytes([times](const std::string& bytes) { return countOf(bytes, kLetterBoard) >= times; });
}

bool waitAtTheWordMenu(DoorProcess& door) {
  return door.waitForCallerBytes([](const std::string& bytes) {
    // Looks for the menu's cursor position only after the last board, so a position from an
    // earlier menu does not count.
    const size_t board = bytes.rfind(kLetterBoard);
    return board != std::string::npos && bytes.find(kMenuKeyPlace, board) != std::string::npos;
  });
}

bool waitForGuessPrompts(DoorProcess& door, size_t times) {
  return door.waitForCallerBytes([times](const std::string& bytes) { return countOf(bytes, kGuessPrompt) >= times; });
}

int quitWithoutTheTopTen(DoorProcess& door) {
  door.sendAsCaller("Q");
  // -1 when the question never comes; otherwise waitForExit's result, which is also -1 after a
  // timeout.
  if (!door.waitForCaller("(Y/N)")) return -1;
  door.sendAsCaller("N");
  return door.waitForExit();
}

}  // namespace varra::testing
