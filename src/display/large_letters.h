#pragma once
// Large letters on the local screen: each character an 8 x 8 block of cells.
#include <string_view>

#include "platform/local_screen.h"

namespace varra {

// Draws text from `at`, letter k covering columns at.col + 8k to at.col + 8k + 7.
// Every set dot becomes one cell of `fill` in `attr`; clear dots leave their
// cells as they are. Characters without a pattern leave their block untouched.
void drawLargeText(LocalScreen& screen, std::string_view text, ScreenPosition at, char fill,
                   Attribute attr);

}  // namespace varra
