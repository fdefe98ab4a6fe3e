#include "platform/descriptor_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/hangup_signals.h"

namespace varra {

namespace {

// How long a send waits for a line that takes nothing.
constexpr int kStalledLineMs = 60 * 1000;

bool sameFile(int a, int b) {
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

DescriptorLine::DescriptorLine(int in, int out) : in_(in), out_(out) {
  struct stat st;
  inputIsSocket_ = ::fstat(in_, &st) == 0 && S_ISSOCK(st.st_mode);
  outputIsSocket_ = ::fstat(out_, &st) == 0 && S_ISSOCK(st.st_mode);
  outputIsInput_ = in_ == out_ || sameFile(in_, out_);
}

void DescriptorLine::startTelnet() {
  if (telnet_) return;
  telnet_.emplace();
  if (!writeAll(telnet_->opening())) failed_ = true;
}

// One read of whatever is waiting. End of file, a read error or a hung-up
// descriptor all end the input.
void DescriptorLine::pump() {
  if (inputEnded_) return;
  char buffer[4096];
  ssize_t n = 0;
  if (inputIsSocket_) {
    n = ::recv(in_, buffer, sizeof buffer, MSG_DONTWAIT);
  } else {
    pollfd p{in_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || p.revents == 0) return;
    if (p.revents & POLLNVAL) {
      inputEnded_ = true;
      return;
    }
    n = ::read(in_, buffer, sizeof buffer);
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    inputEnded_ = true;
    return;
  }
  if (next_ == received_.size()) {
    received_.clear();
    next_ = 0;
  }
  const std::string_view bytes(buffer, static_cast<size_t>(n));
  if (!telnet_) {
    received_.append(bytes);
    return;
  }
  TelnetCodec::Decoded decoded = telnet_->decode(bytes);
  received_ += decoded.data;
  if (!decoded.replies.empty() && !writeAll(decoded.replies)) failed_ = true;
}

std::optional<uint8_t> DescriptorLine::takeByte() {
  if (next_ == received_.size()) pump();
  if (next_ == received_.size()) return std::nullopt;
  return static_cast<uint8_t>(received_[next_++]);
}

// A separate output descriptor (a pipe or a second socket) shows a gone
// reader as an error or hang-up on poll.
void DescriptorLine::probeOutput() {
  if (outputIsInput_) return;
  pollfd p{out_, 0, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) failed_ = true;
}

bool DescriptorLine::hungUp() {
  if (next_ == received_.size()) pump();
  probeOutput();
  return failed_ || (inputEnded_ && next_ == received_.size());
}

bool DescriptorLine::send(std::string_view bytes) {
  if (failed_) return false;
  if (!writeAll(telnet_ ? TelnetCodec::encode(bytes) : std::string(bytes))) failed_ = true;
  return !failed_;
}

bool DescriptorLine::writeAll(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (hangupRequested()) return false;
    const ssize_t n =
        outputIsSocket_ ? ::send(out_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                        : ::write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The line is held (flow control or a full buffer): wait for room, but
      // not for ever: a caller who stopped reading is as gone as one who
      // hung up, and nothing else would end the session.
      pollfd p{out_, POLLOUT, 0};
      const int ready = ::poll(&p, 1, kStalledLineMs);
      if (ready == 0) return false;
      if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    } else {
      return false;  // EPIPE, ECONNRESET, EIO: the caller is gone
    }
  }
  return true;
}

}  // namespace varra
