#pragma once
// The sysop's keyboard: PC keys, one at a time.
#include <optional>

#include "platform/keys.h"

namespace varra {

class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  // One key without waiting; nothing when none is pressed.
  virtual std::optional<Key> readKey() = 0;
  // True once the keyboard's input has ended (a closed pipe of scripted
  // answers); readKey then gives no more keys.
  virtual bool atEnd() const { return false; }
  // Descriptor a wait may poll for key presses; -1 when there is none.
  virtual int pollHandle() const { return -1; }
  // Reads what was typed into the keyboard's own buffer, leaving it for
  // readKey: a pause does this as keys arrive, so that an Esc pressed on its
  // own is not taken with the key pressed after it. False when there is
  // nothing more to gather (the keys stay unread meanwhile).
  virtual bool gather() { return false; }
};

// A keyboard with nothing attached (no console).
class NoKeyboard final : public LocalKeyboard {
 public:
  std::optional<Key> readKey() override { return std::nullopt; }
  bool atEnd() const override { return true; }
};

}  // namespace varra
