#include "platform/terminal_renderer.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_colours.h"

namespace varra {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHomeAndClear = "\x1b[H\x1b[2J";

// The whole screen blank in normal colours.
std::string clearAll() { return std::string(kNormalColours).append(kHomeAndClear); }

std::string moveTo(ScreenPosition at) {
  return "\x1b[" + std::to_string(at.row) + ";" + std::to_string(at.col) + "H";
}

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Writes every byte within the limit (the descriptor is non-blocking while a
// session runs, and the caller's session waits meanwhile); false when the
// terminal took less. A terminal that has gone away is not an error of the
// door.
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

bool takesOutput(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLOUT) != 0;
}

}  // namespace

Frame frameOf(const LocalScreen& screen) {
  Frame f;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      f.cells[(row - 1) * kScreenCols + col - 1] = screen.cell({row, col});
    }
  }
  f.cursor = screen.cursor();
  f.cursorVisible = screen.cursorVisible();
  return f;
}

std::string sgrOf(Attribute attr) {
  const int pc = attr.foreground();
  const int fg = isBright(pc) ? sgrBrightForeground(pc) : sgrForeground(pc);
  const int bg = sgrBackground(attr.background());
  return attr.blink() ? sgrText({kSgrNormal, kSgrBlink, fg, bg}) : sgrText({kSgrNormal, fg, bg});
}

std::string renderFrame(const std::optional<Frame>& previous, const Frame& next) {
  std::string out;
  if (!previous) out += clearAll();
  bool drew = false;
  std::optional<ScreenPosition> at;  // where the terminal's cursor is, when known
  std::optional<Attribute> colours;  // the terminal's current colours, when known
  for (int i = 0; i < kScreenRows * kScreenCols; ++i) {
    const Cell& cell = next.cells[i];
    if (previous && previous->cells[i] == cell) continue;
    if (!drew) out += kHideCursor;  // no cursor flying about while drawing
    drew = true;
    const ScreenPosition here{i / kScreenCols + 1, i % kScreenCols + 1};
    if (at != here) out += moveTo(here);
    if (colours != cell.attr) out += sgrOf(cell.attr);
    appendUtf8OfCp437(out, cell.ch);
    colours = cell.attr;
    // After column 80 the terminal's cursor position depends on its width.
    at = here.col < kScreenCols ? std::optional<ScreenPosition>({here.row, here.col + 1})
                                : std::nullopt;
  }
  if (drew) out += kNormalColours;
  if (drew || !previous || previous->cursor != next.cursor) {
    out += moveTo(next.cursor);
  }
  if (drew || !previous || previous->cursorVisible != next.cursorVisible) {
    out += next.cursorVisible ? kShowCursor : kHideCursor;
  }
  return out;
}

TerminalRenderer::~TerminalRenderer() {
  if (!last_ || dropped_) return;
  writeAll(fd_, std::string(kNormalColours) + std::string(kShowCursor) + moveTo({kScreenRows, 1}) + "\r\n",
           writeLimitMs_);
}

void TerminalRenderer::present(const LocalScreen& screen) {
  if (dropped_) {
    // Drawn again from scratch once the terminal takes bytes again (the
    // sysop's Scroll Lock released, a frozen connection back).
    if (!takesOutput(fd_)) return;
    dropped_ = false;
    last_.reset();
  }
  if (last_ && screen.generation() == lastGeneration_) return;
  Frame next = frameOf(screen);
  std::string out = renderFrame(last_, next);
  if (screen.bellCount() != bellsRung_) out += '\a';
  bellsRung_ = screen.bellCount();
  dropped_ = !writeAll(fd_, out, writeLimitMs_);
  last_ = std::move(next);
  lastGeneration_ = screen.generation();
}

void TerminalRenderer::handOver() {
  dropped_ = !writeAll(fd_, clearAll().append(kShowCursor), writeLimitMs_);
  last_.reset();
}

}  // namespace varra
