/*
 * Works on descriptors with fcntl and stat. Closed standard descriptors 0 to 2 are filled with the
 * null device. A descriptor is recognised as the null device by its device number, and two
 * descriptors are compared by device and inode.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varra {

namespace {

constexpr const char* kNullDevice = "/dev/null";

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

void fillClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (isOpen(fd)) continue;
    // A failed open leaves that descriptor closed and moves on to the next.
    const int opened = ::open(kNullDevice, O_RDWR);
    if (opened < 0) continue;
    // The lowest free number is fd itself, since every lower one is open.
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool isNullDevice(int fd) {
  struct stat st, null;
  // Comparing st_rdev of character devices finds the null device even when it was opened under
  // another path.
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::stat(kNullDevice, &null) == 0 &&
         st.st_rdev == null.st_rdev;
}

bool isSameOpenFile(int fd, int other) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::fstat(other, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace varra
