/*
 * Turns the local screen model into terminal bytes. frameOf copies the model's cells and cursor
 * into a Frame, and renderFrame compares it with the last frame and writes only the changed cells,
 * sending a cursor move or colours only where they differ from what the terminal already has.
 * TerminalRenderer keeps that last frame, the model's generation and its bell count between
 * present() calls, and stops drawing when a write runs past its limit.
 */
#include "platform/terminal_renderer.h"

#include <poll.h>

#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_colours.h"
#include "platform/terminal_writes.h"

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

bool takesOutput(int fd) {
  pollfd p{fd, POLLOUT, 0};
  // Polls with no wait: true only when the descriptor has room right now.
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
    // Consecutive changed cells need no move: changing columns 5 and 6 of row 1 gives one move to
    // 1;5, then both characters.
    if (at != here) out += moveTo(here);
    // colours starts unknown, so the first changed cell always gets its SGR; later cells get one
    // only when their attribute differs.
    if (colours != cell.attr) out += sgrOf(cell.attr);
    appendUtf8OfCp437(out, cell.ch);
    colours = cell.attr;
    // After column 80 the terminal's cursor position depends on its width.
    at = here.col < kScreenCols ? std::optional<ScreenPosition>({here.row, here.col + 1})
                                : std::nullopt;
  }
  if (drew) out += kNormalColours;
  // Drawing moved the cursor and hid it, and a first frame cleared the screen, so in those cases
  // both are set again.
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
  // An unchanged generation means the model is as last drawn; with no last frame everything is
  // drawn anyway.
  if (last_ && screen.generation() == lastGeneration_) return;
  Frame next = frameOf(screen);
  std::string out = renderFrame(last_, next);
  // One BEL however many times the bell rang since the last call.
  if (screen.bellCount() != bellsRung_) out += '\a';
  bellsRung_ = screen.bellCount();
  dropped_ = !writeAll(fd_, out, writeLimitMs_);
  // The frame is kept even when the write failed; the dropped branch discards it before the next
  // drawing.
  last_ = std::move(next);
  lastGeneration_ = screen.generation();
}

void TerminalRenderer::handOver() {
  dropped_ = !writeAll(fd_, clearAll().append(kShowCursor), writeLimitMs_);
  last_.reset();
}

}  // namespace varra
