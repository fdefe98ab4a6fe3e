// Numbers as the game's text lines write them; used well beyond the error
// report, so kept apart from it.
#include <cstdlib>
#include <string>

#include "display/error_report.h"

namespace varra {

std::string signedNumberText(long long value) {
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

std::string groupedNumber(int64_t value) {
  // Digits of the magnitude, taken without negating (INT64_MIN has no
  // positive twin).
  std::string digits;
  int64_t rest = value;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + std::llabs(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace varra
