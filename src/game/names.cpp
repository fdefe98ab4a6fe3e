/*
 * Gives the text with blanks cut from both ends and a-z upper-cased; empty or all-blank text gives
 * an empty string.
 */
#include "game/names.h"

namespace varra {

std::string trimmedUpper(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  std::string result(text.substr(first, text.find_last_not_of(' ') - first + 1));
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

}  // namespace varra
