#include "platform/stream_port.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/cp437.h"
#include "platform/hangup_signals.h"
#include "platform/standard_streams.h"

namespace varra {
namespace {

bool isOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

// A line that leads somewhere: open, and not the null device (a standard
// stream closed at start is filled with it, see standard_streams.h).
bool reachesCaller(int fd) { return isOpen(fd) && !isNullDevice(fd); }

}  // namespace

bool isSocket(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

StreamPort::StreamPort(int in, int out, std::optional<bool> telnet, CallerCharset charset,
                       CallerLineLimits limits)
    : in_(in), out_(out), telnet_(telnet), limits_(limits), charset_(charset) {}

uint16_t StreamPort::openPort(const PortSettings&) {
  if (!reachesCaller(in_) || !reachesCaller(out_)) return 0;
  if (!terminal_.active() && terminal_.save(in_)) {
    termios raw = terminal_.saved();
    makeTransparent(raw);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    terminal_.apply(raw);
  }
  if (!line_) line_.emplace(in_, out_, limits_.stall);
  if (telnet_.value_or(isSocket(in_))) line_->startTelnet();
  if (charset_ == CallerCharset::Ask) askCharset();
  return kDriverPresent;
}

// Once, before the first screen; what the caller types meanwhile stays.
void StreamPort::askCharset() {
  line_->send(kCharsetProbe);
  charset_ = charsetShownBy(line_->awaitCursorReport(limits_.answer));
  line_->send(kCharsetProbeErase);
}

void StreamPort::closePort() {
  terminal_.restore();
  line_.reset();
}

bool StreamPort::carrierLost() { return line_ && (hangupRequested() || line_->hungUp()); }

void StreamPort::sendText(std::string_view bytes) {
  if (!line_) return;
  std::string converted;
  if (charset_ == CallerCharset::Utf8) {
    // Control bytes stay controls; only the upper half becomes glyphs.
    for (const char c : bytes) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte < 0x80) {
        converted += c;
      } else {
        appendUtf8OfCp437(converted, byte);
      }
    }
    bytes = converted;
  }
  // A gone caller shows in the write itself; no probe before each send.
  if (hangupRequested() || !line_->send(bytes)) raised_ = true;
}

}  // namespace varra
