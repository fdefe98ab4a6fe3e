#pragma once
// Where a screen file starts drawing: from the top-left corner over what is
// shown, or on screens cleared first.
namespace varra {

enum class ScreenStart { TopLeft, ClearFirst };

}  // namespace varra
