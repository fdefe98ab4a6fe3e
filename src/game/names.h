#pragma once
// The form in which every game file keeps and compares a caller's name.
#include <string>
#include <string_view>

namespace varra {

// Blanks trimmed at both ends and a-z upper-cased.
std::string trimmedUpper(std::string_view text);

}  // namespace varra
