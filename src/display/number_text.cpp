// Numbers as the game's text lines write them; used well beyond the error
// report, so kept apart from it.
#include <string>

#include "display/error_report.h"

namespace varra {

std::string signedNumberText(long long value) {
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

}  // namespace varra
