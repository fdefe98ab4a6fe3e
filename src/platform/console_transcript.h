#pragma once
// The sysop's console when its output is not a terminal (the setup utility
// with its output captured): a plain transcript of the text written to the
// local screen, line by line, as UTF-8, without escape sequences.
#include <string>
#include <string_view>

#include "platform/local_screen.h"

namespace varra {

class ConsoleTranscript {
 public:
  // Follows `screen` from now on and writes to `outputHandle` (not owned).
  ConsoleTranscript(LocalScreen& screen, int outputHandle);
  ~ConsoleTranscript();
  ConsoleTranscript(const ConsoleTranscript&) = delete;
  ConsoleTranscript& operator=(const ConsoleTranscript&) = delete;

  // Writes what has collected.
  void flush();

 private:
  LocalScreen& screen_;
  int fd_;
  std::string pending_;

  void add(std::string_view text);
};

}  // namespace varra
