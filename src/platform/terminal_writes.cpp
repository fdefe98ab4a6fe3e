#include "platform/terminal_writes.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>

#include "platform/steady_time.h"

namespace varra {

// The terminal's descriptor is non-blocking while a session runs, and the
// caller's session waits meanwhile: the wait for room is bounded.
bool writeAll(int fd, std::string_view bytes, int limitMs) {
  const int64_t deadline = steadyMs() + limitMs;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int64_t left = deadline - steadyMs();
      pollfd p{fd, POLLOUT, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace varra
