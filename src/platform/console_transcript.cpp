#include "platform/console_transcript.h"

#include "platform/cp437.h"
#include "platform/terminal_writes.h"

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
  // What is not taken at once is dropped: nobody reads the transcript any
  // more, and the run goes on.
  writeAll(fd_, pending_, 0);
  pending_.clear();
}

}  // namespace varra
