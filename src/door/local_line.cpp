#include "door/local_line.h"

#include "door/caller_input.h"
#include "platform/keys.h"

namespace varra {

namespace {

constexpr char kDelete = '\x7f';

}  // namespace

std::optional<std::string> readLocalLine(Session& session) {
  LocalKeyboard& keyboard = session.platform.keyboard;
  LocalScreen& screen = session.screen();
  std::string line;
  for (;;) {
    if (session.platform.idle.hangupRequested()) return std::nullopt;
    const std::optional<Key> key = keyboard.readKey();
    if (!key) {
      if (keyboard.atEnd()) return line.empty() ? std::nullopt : std::optional<std::string>(line);
      // Only a key or a hang-up signal ends this wait; once an hour it looks
      // round anyway.
      session.platform.idle.untilInputOr(-1, session.secondsNow(), 3600);
    } else if (key == Key::Enter) {
      screen.write("\r\n");
      return line;
    } else if (key == Key::Backspace) {
      if (line.empty()) continue;
      line.pop_back();
      screen.eraseLeft();
    } else if (const std::string typed = key->text(); isPrintable(typed) && typed[0] != kDelete) {
      line += typed;  // DEL is printable, yet edits nothing here
      screen.write(typed);
    }
  }
}

}  // namespace varra
