#pragma once
// The sysop's keyboard as PC key texts: "" (no key), one byte, or a NUL and a
// scan code for extended keys.
#include <deque>
#include <string>

namespace varra {

class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  // One key without waiting; "" when none.
  virtual std::string readKey() = 0;
  // True once the keyboard's input has ended (a closed pipe of scripted
  // answers); readKey then only returns "".
  virtual bool atEnd() const { return false; }
  // Descriptor a wait may poll for key presses; -1 when there is none.
  virtual int pollHandle() const { return -1; }
};

// Keys queued by a test.
class FakeKeyboard final : public LocalKeyboard {
 public:
  std::string readKey() override {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  // Queues each byte of text as one key ("\r" for Enter).
  void typeText(const std::string& text) {
    for (char c : text) keys.emplace_back(1, c);
  }
  bool atEnd() const override { return endAfterKeys && keys.empty(); }
  std::deque<std::string> keys;
  bool endAfterKeys = false;
};

// A keyboard with nothing attached (no console).
class NoKeyboard final : public LocalKeyboard {
 public:
  std::string readKey() override { return ""; }
  bool atEnd() const override { return true; }
};

}  // namespace varra
