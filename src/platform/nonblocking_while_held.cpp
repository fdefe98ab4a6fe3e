/*
 * Sets O_NONBLOCK for this object's lifetime, then restores the flags it found.
 */
#include "platform/nonblocking_while_held.h"

#include <fcntl.h>

namespace varra {

NonBlockingWhileHeld::NonBlockingWhileHeld(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // Already nonblocking or flags unreadable: fd_ stays -1, so the destructor restores nothing.
  if (flags < 0 || (flags & O_NONBLOCK)) return;
  if (::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  fd_ = fd;
  savedFlags_ = flags;
}

NonBlockingWhileHeld::~NonBlockingWhileHeld() {
  if (fd_ >= 0) ::fcntl(fd_, F_SETFL, savedFlags_);
}

}  // namespace varra
