#include "platform/console_transcript.h"

#include <errno.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace varra {

namespace {

constexpr std::size_t kFlushAt = 4096;

}  // namespace

ConsoleTranscript::ConsoleTranscript(LocalScreen& screen, int outputHandle)
    : screen_(screen), fd_(outputHandle) {
  screen_.setTextObserver([this](std::string_view text) { add(text); });
}

ConsoleTranscript::~ConsoleTranscript() {
  screen_.setTextObserver(nullptr);
  flush();
}

void ConsoleTranscript::add(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      pending_ += '\n';
    } else {
      appendUtf8OfCp437(pending_, static_cast<uint8_t>(c));
    }
  }
  if (pending_.size() >= kFlushAt) flush();
}

void ConsoleTranscript::flush() {
  std::string_view rest = pending_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // nobody reads the transcript any more; the run goes on
    }
  }
  pending_.clear();
}

}  // namespace varra
