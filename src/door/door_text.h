#pragma once
// Small text rules of the door kit: blanks are spaces only, upper-casing
// touches a to z only, as the command line and the door configuration want.
#include <string>
#include <string_view>

namespace varra {

inline std::string trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

inline std::string upperCasedAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

inline bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The number at the start of a text: optional blanks and sign, then digits;
// 0 when there is none. Held within 16 bits.
inline int leadingNumber(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 32767) value = 32767;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace varra
