#pragma once
// Shared by the status lines and the sysop keys: drawing on rows 24 and 25.
#include <string_view>

#include "dropfiles/session.h"
#include "platform/pc_colours.h"

namespace varra {

inline constexpr PcColour kInk = PcColour::Black, kPaper = PcColour::LightGrey;
inline constexpr Attribute kBottomRowColours = Attribute::of(kInk, kPaper);

// PCBoard drop files carry the sysop-next mark and get their own key legend.
bool isPcboardKind(const CallerSession& c);
// Prints at a position in the given colours; returns the next column.
int printAt(LocalScreen& screen, ScreenPosition at, Attribute colours, std::string_view text);
// Rows 24 and 25 blank in black on light grey.
void clearBottomRows(LocalScreen& screen);
// Rows 24 and 25 blank in the current colours, as a clear leaves the rest of
// the screen; the colours stay as they are.
void blankBottomRows(LocalScreen& screen);

}  // namespace varra
