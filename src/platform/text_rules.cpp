/*
 * Works by searches on the text: hasWord steps from blank to blank comparing each word
 * upper-cased, and splitInputItems steps from comma to comma, a quoted item first jumping to its
 * closing quote.
 */
#include "platform/text_rules.h"

#include <algorithm>

namespace varra {

bool hasWord(std::string_view text, std::string_view word) {
  const std::string wanted = upperCasedAscii(word);
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it: find gives npos and the word runs to the end.
    const size_t end = std::min(text.find(' ', start), text.size());
    if (upperCasedAscii(text.substr(start, end - start)) == wanted) return true;
    at = end;
  }
  return false;
}

bool hasVisibleCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte != 0x7f) return true;
  }
  return false;
}

std::vector<std::string> splitInputItems(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t end;
    if (i < line.size() && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      items.push_back(line.substr(i + 1, close == std::string::npos ? std::string::npos
                                                                       : close - i - 1));
      // An unclosed quote takes the rest of the line and makes this the last item.
      end = close == std::string::npos ? close : line.find(',', close + 1);
    } else {
      end = line.find(',', i);
      std::string item = line.substr(i, end == std::string::npos ? end : end - i);
      // For an all-blank item find_last_not_of gives npos, npos + 1 wraps to 0, and the item
      // becomes empty.
      item.erase(item.find_last_not_of(' ') + 1);
      items.push_back(std::move(item));
    }
    if (end == std::string::npos) break;
    i = end + 1;
  }
  return items;
}

}  // namespace varra
