/*
 * Saves a terminal's settings once and later applies new ones to that same descriptor. The saved
 * settings go back only once. Callers save, copy saved(), pass the copy to makeTransparent and
 * apply it.
 */
#include "platform/raw_mode.h"

namespace varra {

bool SavedTermios::save(int fd) {
  if (::tcgetattr(fd, &saved_) != 0) return false;
  fd_ = fd;
  return true;
}

bool SavedTermios::apply(const termios& settings) const {
  return fd_ >= 0 && ::tcsetattr(fd_, TCSANOW, &settings) == 0;
}

void SavedTermios::restore() {
  if (fd_ < 0) return;
  ::tcsetattr(fd_, TCSANOW, &saved_);
  // Clearing fd_ means a later restore() does nothing, so the destructor after an explicit
  // restore() sets nothing.
  fd_ = -1;
}

void makeTransparent(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | IUCLC | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

}  // namespace varra
