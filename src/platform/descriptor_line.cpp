#include "platform/descriptor_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/hangup_signals.h"
#include "platform/steady_time.h"

namespace varra {

namespace {

bool sameFile(int a, int b) {
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

DescriptorLine::DescriptorLine(int in, int out, std::chrono::milliseconds stallLimit)
    : in_(in), out_(out), stallLimit_(stallLimit) {
  struct stat st;
  inputIsSocket_ = ::fstat(in_, &st) == 0 && S_ISSOCK(st.st_mode);
  outputIsSocket_ = ::fstat(out_, &st) == 0 && S_ISSOCK(st.st_mode);
  outputIsInput_ = in_ == out_ || sameFile(in_, out_);
  if (!outputIsSocket_) nonBlockingOutput_.emplace(out_);
}

void DescriptorLine::startTelnet() {
  if (telnet_) return;
  telnet_.emplace();
  if (!writeAll(telnet_->opening())) failed_ = true;
}

void DescriptorLine::pump() {
  if (inputEnded_) return;
  readWaiting();
  // A read that ended inside a key's sequence: the rest was sent with it, so
  // it is read now rather than late, when it would pass for typing.
  while (!inputEnded_ && escapes_.pending()) {
    const int64_t left = escapes_.msUntilGivenUp(steadyMs());
    if (left == 0) {
      escapes_.filter({}, steadyMs());
    } else if (inputArrives(left)) {
      readWaiting();
    }
  }
}

bool DescriptorLine::inputArrives(int64_t withinMs) const {
  pollfd p{in_, POLLIN, 0};
  return ::poll(&p, 1, static_cast<int>(withinMs)) > 0;
}

// One read of whatever is waiting. End of file, a read error or a hung-up
// descriptor all end the input.
void DescriptorLine::readWaiting() {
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
  const std::string_view bytes(buffer, static_cast<size_t>(n));
  if (!telnet_) {
    keep(escapes_.filter(bytes, steadyMs()));
    return;
  }
  TelnetCodec::Decoded decoded = telnet_->decode(bytes);
  keep(escapes_.filter(decoded.data, steadyMs()));
  if (!decoded.replies.empty() && !writeAll(decoded.replies)) failed_ = true;
}

// Appends data to the untaken bytes, up to the buffer limit.
void DescriptorLine::keep(std::string_view data) {
  received_.erase(0, next_);
  next_ = 0;
  const size_t room = kBufferLimit - std::min(kBufferLimit, received_.size());
  received_ += data.substr(0, room);
}

bool DescriptorLine::gather() {
  pump();
  return !inputEnded_ && !failed_;
}

std::optional<uint8_t> DescriptorLine::takeByte() {
  if (next_ == received_.size()) pump();
  if (next_ == received_.size()) return std::nullopt;
  return static_cast<uint8_t>(received_[next_++]);
}

std::optional<CursorPosition> DescriptorLine::awaitCursorReport(std::chrono::milliseconds within) {
  using namespace std::chrono;
  const steady_clock::time_point deadline = steady_clock::now() + within;
  escapes_.awaitAnswerUntil(steadyMs() + duration_cast<milliseconds>(within + kLateAnswer).count());
  for (;;) {
    pump();
    if (std::optional<CursorPosition> report = escapes_.takeCursorReport()) return report;
    const auto left = ceil<milliseconds>(deadline - steady_clock::now());
    if (inputEnded_ || failed_ || hangupRequested() || left.count() <= 0) return std::nullopt;
    pollfd p[2] = {{in_, POLLIN, 0}, {hangupWakeHandle(), POLLIN, 0}};
    ::poll(p, p[1].fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
  }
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
  using std::chrono::steady_clock;
  size_t done = 0;
  steady_clock::time_point lastProgress = steady_clock::now();
  while (done < bytes.size()) {
    if (hangupRequested()) return false;
    const ssize_t n = outputIsSocket_ ? ::send(out_, bytes.data() + done, bytes.size() - done,
                                               MSG_NOSIGNAL | MSG_DONTWAIT)
                                      : ::write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      lastProgress = steady_clock::now();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The line is held (flow control or a full buffer): a caller who
      // stopped reading is as gone as one who hung up, and nothing else
      // would end the session.
      if (!awaitRoom(lastProgress + stallLimit_)) return false;
    } else {
      return false;  // EPIPE, ECONNRESET, EIO: the caller is gone
    }
  }
  return true;
}

// True once the output takes bytes again; false at the deadline, on a failed
// or hung-up output, or when a hang-up signal arrives.
bool DescriptorLine::awaitRoom(std::chrono::steady_clock::time_point deadline) const {
  using namespace std::chrono;
  for (;;) {
    const auto left = ceil<milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p[2] = {{out_, POLLOUT, 0}, {hangupWakeHandle(), POLLIN, 0}};
    const nfds_t count = p[1].fd >= 0 ? 2 : 1;
    const int ready = ::poll(p, count, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    if (p[1].revents != 0 || hangupRequested()) return false;
    if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    if (p[0].revents & POLLOUT) return true;
  }
}

}  // namespace varra
