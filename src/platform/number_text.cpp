#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace varra {
namespace {

// What may stand in the number at the start of a text.
struct Form {
  std::string_view blanks;  // skipped before it
  bool sign = false;        // '+' or '-' may lead
  bool fraction = false;    // '.' and more digits may follow the digits
  bool exponent = false;    // E or D, an optional sign and digits may follow
};

constexpr Form kCount{.blanks = ""};
constexpr Form kWholeNumber{.blanks = " ", .sign = true};
constexpr Form kDecimal{.blanks = " \t", .sign = true, .fraction = true};
constexpr Form kExtendedDecimal{.blanks = " ", .sign = true, .fraction = true};
constexpr Form kReal{.blanks = " ", .sign = true, .fraction = true, .exponent = true};
constexpr Form kRealText{.blanks = "", .sign = true, .fraction = true, .exponent = true};

// The parts of the number found at the start of a text.
struct Scan {
  bool negative = false;
  std::string_view mantissa;  // digits and the point; empty when it holds no digit
  std::string_view exponent;  // its sign and digits; empty when there is none
  size_t end = 0;             // just past the number; 0 when there is none
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

size_t digitsFrom(std::string_view text, size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

Scan scan(std::string_view text, const Form& form) {
  Scan found;
  size_t i = std::min(text.find_first_not_of(form.blanks), text.size());
  if (form.sign && i < text.size() && (text[i] == '+' || text[i] == '-'))
    found.negative = text[i++] == '-';
  const size_t start = i;
  i = digitsFrom(text, i);
  bool anyDigit = i > start;
  if (form.fraction && i < text.size() && text[i] == '.') {
    const size_t afterPoint = i + 1;
    i = digitsFrom(text, afterPoint);
    anyDigit = anyDigit || i > afterPoint;
  }
  if (!anyDigit) return Scan{};
  found.mantissa = text.substr(start, i - start);
  if (form.exponent && i < text.size() && isExponentLetter(text[i])) {
    size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const size_t end = digitsFrom(text, k);
    if (end > k) {
      found.exponent = text.substr(i + 1, end - i - 1);
      i = end;
    }
  }
  found.end = i;
  return found;
}

// Digits as a count held at ceiling; no digits give 0.
int heldCount(std::string_view digits, int ceiling) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const bool beyond = error == std::errc::result_out_of_range || value > static_cast<unsigned>(ceiling);
  return beyond ? ceiling : static_cast<int>(value);
}

// An exponent's sign and digits, held within long long.
long long exponentValue(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error == std::errc::result_out_of_range) magnitude = std::numeric_limits<long long>::max();
  return negative ? -magnitude : magnitude;
}

// Whether a number that from_chars finds beyond the type is too large (not
// too small): its first significant digit stands at 10^0 or above.
bool beyondIsLarge(std::string_view mantissa, long long exponent) {
  const auto point = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
  const auto first = static_cast<long long>(mantissa.find_first_not_of("0."));
  const long long power = first < point ? point - first - 1 : point - first;
  return exponent >= -power;
}

template <typename Real>
Real valueOf(const Scan& found, int decimalShift = 0) {
  if (found.mantissa.empty()) return 0;
  long long exponent = exponentValue(found.exponent);
  std::string text(found.mantissa);
  // Held first, an exponent still gives infinity or 0 as it would, and adding
  // the shift cannot overflow it.
  if (decimalShift != 0) exponent = std::clamp(exponent, -100000LL, 100000LL) + decimalShift;
  if (!found.exponent.empty() || decimalShift != 0) text += "e" + std::to_string(exponent);
  Real value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range)
    value = beyondIsLarge(found.mantissa, exponent) ? std::numeric_limits<Real>::infinity() : 0;
  return found.negative ? -value : value;
}

}  // namespace

int leadingCount(std::string_view text, int ceiling) {
  return heldCount(scan(text, kCount).mantissa, ceiling);
}

std::optional<int> wholeCount(std::string_view text, int ceiling) {
  if (scan(text, kCount).end != text.size()) return std::nullopt;
  return heldCount(text, ceiling);
}

int leadingNumber(std::string_view text) {
  const Scan found = scan(text, kWholeNumber);
  const int magnitude = heldCount(found.mantissa, 32767);
  return found.negative ? -magnitude : magnitude;
}

double leadingDecimal(std::string_view text) { return valueOf<double>(scan(text, kDecimal)); }

long double leadingExtendedDecimal(std::string_view text) {
  return valueOf<long double>(scan(text, kExtendedDecimal));
}

long double leadingReal(std::string_view text, int decimalShift) {
  return valueOf<long double>(scan(text, kReal), decimalShift);
}

bool isRealText(std::string_view text) {
  const Scan found = scan(text, kRealText);
  return !found.mantissa.empty() && found.end == text.size();
}

std::optional<float> printedFloat(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace varra
