// The input items of the game's text files: a line always gives items, and
// items written back in their written form read back the same.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/text_rules.h"

using varra::fuzzing::finding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(varra::fuzzing::viewOf(data, size));
  const std::vector<std::string> items = varra::splitInputItems(line);
  if (items.empty()) finding("a line without items");
  size_t bytes = 0;
  for (const std::string& item : items) bytes += item.size();
  if (bytes > line.size()) finding("items longer than their line");

  // Every item without a double quote, written as a quoted item.
  std::vector<std::string> quotable;
  std::string written;
  for (const std::string& item : items) {
    if (item.find('"') != std::string::npos) continue;
    written += (quotable.empty() ? "\"" : ",\"") + item + "\"";
    quotable.push_back(item);
  }
  if (!quotable.empty() && varra::splitInputItems(written) != quotable)
    finding("written items do not read back");
  return 0;
}
