#pragma once
// Reading what the door wrote: how often a part occurs, and a text's lines.
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace varra::testing {

// Occurrences of part in text, overlapping ones too.
inline std::size_t countOf(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The lines of a text, each without its LF or CR LF.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace varra::testing
