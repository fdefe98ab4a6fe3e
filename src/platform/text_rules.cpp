#include "platform/text_rules.h"

namespace varra {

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
      end = close == std::string::npos ? close : line.find(',', close + 1);
    } else {
      end = line.find(',', i);
      std::string item = line.substr(i, end == std::string::npos ? end : end - i);
      item.erase(item.find_last_not_of(' ') + 1);
      items.push_back(std::move(item));
    }
    if (end == std::string::npos) break;
    i = end + 1;
  }
  return items;
}

}  // namespace varra
