#include "door/local_line.h"

#include "door/caller_input.h"

namespace varra {

namespace {

constexpr char kBackspace = '\b';
constexpr char kEnter = '\r';

constexpr char kDelete = '\x7f';

}  // namespace

std::optional<std::string> readLocalLine(Session& session) {
  LocalKeyboard& keyboard = session.platform.keyboard;
  LocalScreen& screen = session.screen();
  std::string line;
  for (;;) {
    if (session.platform.idle.hangupRequested()) return std::nullopt;
    const std::string key = keyboard.readKey();
    if (key.empty()) {
      if (keyboard.atEnd()) return line.empty() ? std::nullopt : std::optional<std::string>(line);
      // Only a key or a hang-up signal ends this wait; once an hour it looks
      // round anyway.
      session.platform.idle.untilInputOr(-1, session.secondsNow(), 3600);
    } else if (key.size() == 1 && key[0] == kEnter) {
      screen.write("\r\n");
      return line;
    } else if (key.size() == 1 && key[0] == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      screen.eraseLeft();
    } else if (isPrintable(key) && key[0] != kDelete) {  // DEL edits nothing here
      line += key;
      screen.write(key);
    }
  }
}

}  // namespace varra
