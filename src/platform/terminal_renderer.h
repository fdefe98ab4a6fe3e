#pragma once
// Shows the local screen model on the sysop's terminal. The core is pure:
// the last frame drawn and the model give one output string (only the cells
// that changed, CP437 as UTF-8, PC colours as SGR, then the cursor). The
// class around it keeps the last frame and writes to the terminal.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/local_screen.h"

namespace varra {

// What the sysop's terminal shows.
struct Frame {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  ScreenPosition cursor{};
  bool cursorVisible = true;
  bool operator==(const Frame&) const = default;
};

Frame frameOf(const LocalScreen& screen);

// The bytes that turn the terminal from `previous` (nothing known: clear and
// draw everything) into `next`. Empty when nothing changed.
std::string renderFrame(const std::optional<Frame>& previous, const Frame& next);

// The SGR sequence for one PC attribute: ESC[0;[5;]fg;bgm with the bright
// foregrounds as 90-97.
std::string sgrOf(Attribute attr);

class TerminalRenderer {
 public:
  // writeLimitMs: how long one drawing may wait for the terminal to take it.
  explicit TerminalRenderer(int outputHandle, int writeLimitMs = 250)
      : fd_(outputHandle), writeLimitMs_(writeLimitMs) {}
  // Leaves the terminal in its normal colours with the cursor shown, below
  // what was drawn.
  ~TerminalRenderer();
  TerminalRenderer(const TerminalRenderer&) = delete;
  TerminalRenderer& operator=(const TerminalRenderer&) = delete;

  // Draws what changed since the last call, and rings the terminal's bell
  // when the screen's bell rang meanwhile. A terminal that does not take a
  // drawing within a short limit is dropped: nothing more is drawn on it
  // until it takes bytes again, and then everything is.
  void present(const LocalScreen& screen);
  bool dropped() const { return dropped_; }
  // Gives the terminal to another program (the sysop's shell): normal
  // colours, cleared, cursor shown at the top. The next present() redraws all.
  void handOver();

 private:
  int fd_;
  int writeLimitMs_;
  std::optional<Frame> last_;
  uint64_t lastGeneration_ = 0;
  int bellsRung_ = 0;
  bool dropped_ = false;
};

}  // namespace varra
