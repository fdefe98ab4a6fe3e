#pragma once
// Runs the built varra as a BBS would: in a game directory, with the caller on
// a socket pair (or a pty) as its standard streams and, when asked, a second
// pty as the sysop's console. Real time: keep these runs few and short.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/test_platform.h"
#include "support/text.h"

namespace varra::testing {

class CallerScreen;

class DoorProcess {
 public:
  enum class CallerLine { Socket, Pty };
  struct Options {
    std::filesystem::path gameDir;
    std::vector<std::string> arguments;
    CallerLine callerLine = CallerLine::Socket;
    bool sysopConsole = false;  // a pty named by VARRA_CONSOLE
    // The console pty's output is full before the door starts: nobody reads it.
    bool consoleStalled = false;
    // The door's controlling terminal: a pty of its own that is also its
    // standard streams when the caller is on inheritedHandle (a BBS running
    // in a terminal), or the caller's pty (callerLine Pty).
    enum class ControllingTerminal { None, BbsTerminal, CallerLine };
    ControllingTerminal controllingTerminal = ControllingTerminal::None;
    // When set, the caller's socket is handed over on this descriptor (as a
    // BBS does for DOOR32.SYS) and the standard streams lead nowhere.
    int inheritedHandle = -1;
    // Standard input of the program: the caller's line, or these bytes
    // through a pipe (the setup utility with scripted answers).
    std::optional<std::string> pipedInput;
    // Standard input and output closed, as some BBSes start a door.
    bool standardStreamsClosed = false;
    std::map<std::string, std::string> environment;
    // The program runs as this user (the test runs as root), with these
    // groups, the first its primary group.
    struct User {
      unsigned uid = 0;
      std::vector<unsigned> groups;
    };
    std::optional<User> user;
    unsigned umask = 022;
    // Keeps what the program writes on standard error (else it goes nowhere).
    bool keepStandardError = false;
    // Standard error is the caller's line too (a BBS that hands the door
    // one connection for all three streams).
    bool standardErrorOnCallerLine = false;

    static Options in(std::filesystem::path dir, std::vector<std::string> arguments) {
      Options o;
      o.gameDir = std::move(dir);
      o.arguments = std::move(arguments);
      return o;
    }
  };

  explicit DoorProcess(const Options& options);
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  void sendAsCaller(const std::string& bytes);
  // A caller typing keys `gap` apart, as a person does; what the door sends
  // meanwhile is taken in.
  void typeAsCaller(const std::vector<std::string>& keys, std::chrono::milliseconds gap);
  void sendAsSysop(const std::string& bytes);
  // Everything the caller received so far (reads what is waiting first).
  const std::string& callerBytes();
  const std::string& consoleBytes();
  // What reached the console since the last call.
  std::string takeConsoleBytes();
  // Reads until the caller's bytes contain needle or the timeout passes.
  bool waitForCaller(const std::string& needle,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool waitForConsole(const std::string& needle,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until the bytes so far satisfy done or the timeout passes.
  using BytesCheck = std::function<bool(const std::string& bytes)>;
  bool waitForCallerBytes(const BytesCheck& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until the sysop's screen, as the console's bytes so far draw it,
  // satisfies shows or the timeout passes.
  bool waitForConsoleScreen(const std::function<bool(const CallerScreen&)>& shows,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until done holds or the timeout passes, for states that no byte
  // announces (the program's own, files): looks again every few milliseconds.
  bool waitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The program sleeps in a wait for input (poll, select and the like), as
  // at a prompt.
  bool asleepWaitingForInput() const;
  // Bytes sent to the caller's terminal (CallerLine::Pty) that the program
  // has not read.
  size_t callerBytesUnread() const;
  // What the program wrote on standard error (complete once it has ended).
  const std::string& standardErrorBytes();
  // The sysop's terminal is in its normal line mode (echo, line editing).
  bool consoleInLineMode() const;
  // Closes the caller's end: a hang-up.
  void hangUp();
  void signal(int number);
  // What reached the BBS's terminal, and whether its modes are as they were.
  std::string bbsTerminalBytes();
  bool bbsTerminalModesUnchanged() const;
  // Waits for the program to end; returns its exit code, or -1 after killing
  // it when the timeout passed.
  int waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  void pump(int fd, std::string& into);
  bool waitFor(int fd, std::string& buffer, const BytesCheck& done, std::chrono::milliseconds timeout);
  // Sleeps until the program ends, one of its outputs has bytes, or the
  // deadline comes; quiet lists the outputs that have closed.
  void awaitOutputOrEnd(std::chrono::steady_clock::time_point deadline, std::vector<int>& quiet);

  int pid_ = -1;
  int pidFd_ = -1;  // readable once the program has ended
  int callerFd_ = -1;
  int consoleFd_ = -1;
  int errorFd_ = -1;
  int bbsFd_ = -1;
  int bbsSlaveFd_ = -1;
  std::string bbsModesBefore_;
  int exitCode_ = -2;
  std::string callerBytes_;
  std::string consoleBytes_;
  std::string errorBytes_;
  std::filesystem::path binaryCopyDir_;  // the program copied for another user
};

// The caller's screen as an independent terminal emulator (libvterm) shows it.
class CallerScreen {
 public:
  // utf8: the sysop's terminal (the renderer writes UTF-8); otherwise the
  // caller's CP437 bytes.
  explicit CallerScreen(int rows = 25, int cols = 80, bool utf8 = false);
  ~CallerScreen();
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;
  void feed(const std::string& bytes);
  // Row 1..rows as text; CP437 bytes come back as the same single bytes
  // (UTF-8 characters outside ASCII as '?').
  std::string row(int row) const;
  // Foreground colour index (0..15, bright as 8..15) of one cell.
  int foreground(int row, int col) const;

 private:
  struct Impl;
  Impl* impl_;
};

// What the caller's screen shows at the title's prompt and on the word screen.
inline constexpr const char* kEnterPrompt = " to Continue ";
inline constexpr const char* kLetterBoard = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The prompt for a guess, drawn again once a guess has been drawn in full.
inline constexpr const char* kGuessPrompt = "> ";
// Where the word menu waits for its key, once the menu is drawn in full.
inline constexpr const char* kMenuKeyPlace = "\x1b[22;1f";

// A drop file for a remote caller on standard streams, written with CR LF.
std::string doorSysText(const std::string& userName, int minutesLeft);

// A game directory made from the default installation, with a door
// configuration naming a drop file in it (and the configuration's further
// lines, when a format wants them).
struct GameDir {
  TempDir dir;
  explicit GameDir(const std::string& dropFile = "DOOR.SYS", const std::string& extraConfig = "");
  std::filesystem::path path(const std::string& name) const { return dir.path() / name; }
  void configure(const std::string& dropFile, const std::string& extraConfig = "");
  // One word only, so that a scripted caller knows what to guess.
  void onlyWord(const std::string& word);
  // The door as a BBS starts it here: the configuration, /FD, no telnet.
  DoorProcess::Options door() const;
};

// The caller's usual moves; each is true when the door answered as it should.
// Enter at the title: the word menu with its letter board.
bool enterTheWordMenu(DoorProcess& door);
// Enter at the title, then N: the dashes of a new word.
bool startANewWord(DoorProcess& door);
// The letter board drawn `times` times in all: back at the word menu.
bool waitForLetterBoards(DoorProcess& door, size_t times);
// The word menu drawn in full, after its last letter board: it waits for a key.
bool waitAtTheWordMenu(DoorProcess& door);
// The guess prompt drawn `times` times in all: the last guess drawn in full.
bool waitForGuessPrompts(DoorProcess& door, size_t times);
// Q at the word menu, N at the top-ten offer; the program's exit code.
int quitWithoutTheTopTen(DoorProcess& door);

}  // namespace varra::testing
