// Personal-name capitalisation for the bulletins (module NAMECAS2).
#include "dropfiles/name_case.h"

namespace varra {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string properCaseName(const std::string& name) {
  std::string result = name;
  bool inWord = false;
  for (char& c : result) {
    if (isLetter(c)) {
      c = inWord ? toLower(c) : toUpper(c);
      inWord = true;
    } else {
      inWord = false;
    }
  }
  // The Roman suffixes II, III and IV, but only after a first and a last name.
  const bool romanSuffix = endsWith(result, " Ii") || endsWith(result, " Iii") || endsWith(result, " Iv");
  const auto firstBlank = result.find(' ');
  if (romanSuffix && result.find(' ', firstBlank + 1) != std::string::npos) {
    for (size_t i = result.rfind(' ') + 1; i < result.size(); ++i) result[i] = toUpper(result[i]);
  }
  return result;
}

}  // namespace varra
