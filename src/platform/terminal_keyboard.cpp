/*
 * Reads the descriptor one byte at a time, feeding each byte with its arrival time to the decoder.
 * readKey reads only while no key is ready; gather reads ahead without waiting, up to kGatherLimit
 * keys.
 */
#include "platform/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/steady_time.h"

namespace varra {

std::optional<Key> TerminalKeyboard::readKey() {
  std::optional<Key> key = decoder_.next(steadyMs());
  while (!key && !ended_) {
    // Wait only to complete an escape sequence; otherwise just look.
    const int64_t wait = decoder_.msUntilDecided(steadyMs());
    // A negative wait polls once and stops the loop when no byte came; otherwise the decoder is
    // asked again after the wait.
    if (!readByte(static_cast<int>(wait < 0 ? 0 : wait)) && wait < 0) break;
    key = decoder_.next(steadyMs());
  }
  return key;
}

bool TerminalKeyboard::gather() {
  while (!ended_ && decoder_.keysWaiting() < kGatherLimit && readByte(0)) {
  }
  return !ended_ && decoder_.keysWaiting() < kGatherLimit;
}

bool TerminalKeyboard::readByte(int waitMs) {
  pollfd p{fd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, waitMs);
  if (ready <= 0) return false;
  char byte = 0;
  const ssize_t n = ::read(fd_, &byte, 1);
  if (n == 1) {
    decoder_.feed(std::string_view(&byte, 1), steadyMs());
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  ended_ = true;  // end of file, or the terminal is gone
  decoder_.finish();
  return false;
}

}  // namespace varra
