#pragma once
// Milliseconds on the monotonic clock, for the real-time waits of terminals
// and lines: escape-sequence time-outs and bounded writes. Never the game's
// clock, which tests replace.
#include <chrono>
#include <cstdint>

namespace varra {

inline int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace varra
