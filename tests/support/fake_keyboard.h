#pragma once
// The sysop's keyboard for tests: keys queued by the test.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "platform/local_keyboard.h"

namespace varra {

class FakeKeyboard final : public LocalKeyboard {
 public:
  std::optional<Key> readKey() override {
    if (keys.empty()) return std::nullopt;
    const Key k = keys.front();
    keys.pop_front();
    if (onKeyTaken) onKeyTaken(k);
    return k;
  }
  // Queues each byte of text as one character key ("\r" for Enter).
  void typeText(const std::string& text) {
    for (const char c : text) keys.push_back(Key::character(static_cast<unsigned char>(c)));
  }
  bool atEnd() const override { return endAfterKeys && keys.empty(); }
  std::deque<Key> keys;
  bool endAfterKeys = false;
  // Runs with each key as it is taken, before the reader sees it: a test
  // acts between two answers here.
  std::function<void(Key)> onKeyTaken;
};

}  // namespace varra
