#include "platform/real_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/console_transcript.h"
#include "platform/nonblocking_while_held.h"
#include "platform/posix_idle_wait.h"
#include "platform/posix_port_opener.h"
#include "platform/posix_shell.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_mode.h"
#include "platform/terminal_renderer.h"
#include "platform/text_rules.h"
#include "platform/unique_fd.h"

namespace varra {

namespace {

std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The working directory as an absolute path, so that every path a failure
// names is one the sysop can find; "." when it cannot be had.
std::filesystem::path gameDirectory() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::filesystem::path(".") : path;
}

// The sysop's terminal as descriptors; `owned` when the door opened it.
struct Console {
  UniqueFd owned;
  int in = -1;
  int out = -1;
  bool present() const { return in >= 0; }
};

// A terminal device, opened without waiting for a carrier and without
// becoming the controlling terminal; shells started later do not inherit it.
// A controlling terminal on which the door runs in the background (a BBS
// started with &) is not taken: setting its mode would stop the door.
UniqueFd openTerminal(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return fd;
  if (!isatty(fd.get())) return UniqueFd();
  const pid_t foreground = tcgetpgrp(fd.get());
  if (foreground >= 0 && foreground != getpgrp()) return UniqueFd();
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

Console openConsole(const ConsoleChoice& choice) {
  Console console;
  if (choice.kind == ConsoleChoice::Kind::Device) {
    console.owned = openTerminal(choice.device);
    if (console.owned.valid()) {
      console.in = console.out = console.owned.get();
      return console;
    }
    if (!choice.standardStreamsIfDeviceFails) return console;
  }
  if (choice.kind != ConsoleChoice::Kind::None) {
    console.in = STDIN_FILENO;
    console.out = STDOUT_FILENO;
  }
  return console;
}

// The console's descriptors are non-blocking while a game runs, so that a
// terminal nobody reads holds the session up no longer than the renderer's
// limit; blocking again while the sysop's shell has the terminal, and at the
// end (standard streams share their flags with the program that started the
// door). The setup utility has no caller to keep going and writes as usual.
class NonBlockingConsole {
 public:
  NonBlockingConsole(const Console& console, bool wanted) : console_(console), wanted_(wanted) {
    hold();
  }
  void hold() {
    if (!wanted_ || !console_.present()) return;
    in_.emplace(console_.in);
    if (console_.out != console_.in) out_.emplace(console_.out);
  }
  void release() {
    out_.reset();
    in_.reset();
  }

 private:
  const Console& console_;
  bool wanted_;
  std::optional<NonBlockingWhileHeld> in_, out_;
};

class Real final : public RealPlatform {
 public:
  explicit Real(const std::string& commandLine)
      : console_(openConsole(chooseConsole(commandLine, environment_))),
        nonBlocking_(console_, commandLine != "UTILITY"),
        mode_(console_.present() ? std::make_unique<TerminalMode>(console_.in, terminalOut())
                                 : nullptr),
        renderer_(terminalOut() >= 0 ? std::make_unique<TerminalRenderer>(console_.out) : nullptr),
        transcript_(console_.present() && terminalOut() < 0
                        ? std::make_unique<ConsoleTranscript>(screen_, console_.out)
                        : nullptr),
        keyboard_(console_.present() ? std::unique_ptr<LocalKeyboard>(
                                           std::make_unique<TerminalKeyboard>(console_.in))
                                     : std::make_unique<NoKeyboard>()),
        idle_(*keyboard_, [this] { present(); }),
        ports_(environment_),
        shell_(environment_, console_.in, console_.out, [this] { handOverTerminal(); },
               [this] { takeTerminalBack(); }) {}

  Services& services() override { return services_; }

  void present() override {
    if (renderer_) renderer_->present(screen_);
    if (transcript_) transcript_->flush();
  }

 private:
  ProcessEnvironment environment_;
  RealClock clock_;
  LocalScreen screen_;
  Console console_;
  NonBlockingConsole nonBlocking_;
  std::unique_ptr<TerminalMode> mode_;
  std::unique_ptr<TerminalRenderer> renderer_;
  std::unique_ptr<ConsoleTranscript> transcript_;
  std::unique_ptr<LocalKeyboard> keyboard_;
  Files files_{gameDirectory()};
  PosixIdleWait idle_;
  PosixPortOpener ports_;
  PosixShell shell_;
  Services services_{clock_, screen_, *keyboard_, files_, environment_, idle_, ports_, shell_};

  // The console's output when it is a terminal to draw on, else -1.
  int terminalOut() const { return console_.out >= 0 && isatty(console_.out) ? console_.out : -1; }

  void handOverTerminal() {
    present();
    if (renderer_) renderer_->handOver();
    if (mode_) mode_->suspend();
    nonBlocking_.release();
  }

  void takeTerminalBack() {
    nonBlocking_.hold();
    if (mode_) mode_->resume();
  }
};

}  // namespace

ConsoleChoice chooseConsole(const std::string& commandLine, const Environment& environment) {
  using Kind = ConsoleChoice::Kind;
  const std::string named = environment.get("VARRA_CONSOLE").value_or("");
  if (upperCased(named) == "NONE") return {};
  if (!named.empty()) return {Kind::Device, named, false};
  const std::string line = upperCased(commandLine);
  if (line == "UTILITY") return {Kind::StandardStreams, "", false};
  if (hasWord(line, "LOCAL")) return {Kind::Device, "/dev/tty", true};
  // A session from a drop file: the door's own terminal may be the caller's
  // line or the BBS's screen, and the sysop keys must never reach a caller.
  return {};
}

std::unique_ptr<RealPlatform> RealPlatform::create(const std::string& commandLine) {
  return std::make_unique<Real>(commandLine);
}

}  // namespace varra
