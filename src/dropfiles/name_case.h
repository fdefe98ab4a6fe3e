#pragma once
#include <string>

namespace varra {

// Capitalisation of a caller's name for the bulletins.
std::string properCaseName(const std::string& name);

}  // namespace varra
