#pragma once
// The sysop's keyboard on a terminal (or the pipe of scripted answers to the
// setup utility): reads the descriptor without blocking and decodes the bytes
// into PC keys. After an ESC it waits at most a few tens of milliseconds for
// the rest of a sequence, so that a lone Esc is told from an arrow key.
#include <optional>

#include "platform/key_decoder.h"
#include "platform/local_keyboard.h"

namespace varra {

class TerminalKeyboard final : public LocalKeyboard {
 public:
  // fd is not owned.
  explicit TerminalKeyboard(int fd) : fd_(fd) {}
  std::optional<Key> readKey() override;
  // The descriptor reached its end (a closed pipe, a terminal that went
  // away) and every key before the end has been read.
  bool atEnd() const override { return ended_ && decoder_.idle(); }
  int pollHandle() const override { return ended_ ? -1 : fd_; }
  // Up to kGatherLimit keys wait; the rest stays unread until they are taken.
  bool gather() override;
  static constexpr size_t kGatherLimit = 256;

 private:
  int fd_;
  bool ended_ = false;
  KeyDecoder decoder_;

  // Reads one byte if one arrives within waitMs; false when none did.
  bool readByte(int waitMs);
};

}  // namespace varra
