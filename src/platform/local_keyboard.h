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
  // A whole line typed with a prompt (local logon name, setup utility). The
  // prompt is written to the local screen by the caller of this function.
  // Returns false at end of input.
  virtual bool readLine(std::string& line) = 0;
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
  bool readLine(std::string& line) override {
    if (lines.empty()) return false;
    line = lines.front();
    lines.pop_front();
    return true;
  }
  std::deque<std::string> keys;
  std::deque<std::string> lines;
};

// A keyboard with nothing attached (no console).
class NoKeyboard final : public LocalKeyboard {
 public:
  std::string readKey() override { return ""; }
  bool readLine(std::string&) override { return false; }
};

}  // namespace varra
