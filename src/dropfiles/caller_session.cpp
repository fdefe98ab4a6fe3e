// The number and time conversions every line-file reader and writer shares.
#include "dropfiles/caller_session.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/errors.h"
#include "platform/number_text.h"

namespace varra {
namespace {

// Rounds to the nearest integer (halves to even, as the BBS-era runtime did),
// held within the field.
template <typename Int>
Int roundedInto(double value) {
  const double rounded = std::nearbyint(value);
  if (rounded <= std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
  if (rounded >= std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}

}  // namespace

double numberFromText(const std::string& text) { return leadingDecimal(text); }

int16_t int16FromText(const std::string& text) { return roundedInto<int16_t>(numberFromText(text)); }

int32_t int32FromText(const std::string& text) { return roundedInto<int32_t>(numberFromText(text)); }

template <typename Int>
bool beyondField(const std::string& text) {
  const double rounded = std::nearbyint(numberFromText(text));
  return !(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max());
}
template bool beyondField<int16_t>(const std::string&);
template bool beyondField<int32_t>(const std::string&);

std::string numberToText(int64_t value) { return std::to_string(value); }

int16_t heldMinutes(int64_t minutes) {
  return static_cast<int16_t>(std::clamp<int64_t>(minutes, 0, std::numeric_limits<int16_t>::max()));
}

// Hours from the first two characters, minutes from the last two: "4:59 pm"
// gives 4 * 60 + 0, as the BBS-era readers computed it.
int16_t minutesFromTimeText(const std::string& hhmm) {
  const std::string hours = hhmm.substr(0, 2);
  const std::string minutes = hhmm.size() > 2 ? hhmm.substr(hhmm.size() - 2) : hhmm;
  return static_cast<int16_t>(int16FromText(hours) * 60 + int16FromText(minutes));
}

int16_t portNumberFromText(const std::string& portText) {
  if (portText.size() < 3)
    throw PlatformError(errnum::IllegalFunctionCall, "port text too short: \"" + portText + "\"");
  return int16FromText(portText.substr(3));
}

}  // namespace varra
