#pragma once
// Numbers read from text, one function for each rule the program has. They
// share one scanner of the text and std::from_chars for the value, so they
// differ only where their rules do: which blanks come before the number,
// whether a sign, a fraction or an exponent may follow, and what is done with
// a number beyond the field. Junk after the number is never an error.
#include <optional>
#include <string_view>

namespace varra {

// The digits at the very start of a text, no blanks or sign before them, as a
// count held at ceiling (0 or more); 0 when the text starts with no digit.
int leadingCount(std::string_view text, int ceiling);

// A text of digits only, held at ceiling; an empty text is 0. Anything else
// in it (a blank, a sign) gives nullopt.
std::optional<int> wholeCount(std::string_view text, int ceiling);

// The number at the start of a text: optional blanks and sign, then digits;
// 0 when there is none. Held within 16 bits (-32767 to 32767).
int leadingNumber(std::string_view text);

// Blanks or tabs, an optional sign, digits with an optional fraction, no
// exponent ("1E5" is 1); 0 when there is no digit. A number beyond double is
// infinite, or 0 when it is too small.
double leadingDecimal(std::string_view text);

// Blanks (not tabs), an optional sign, digits with an optional fraction, no
// exponent, read as long double; 0 when there is no digit.
long double leadingExtendedDecimal(std::string_view text);

// Blanks (not tabs), an optional sign, digits with an optional fraction and an
// optional exponent: E or D, an optional sign and at least one digit (without
// a digit the letter ends the number). Read as long double, infinite when
// beyond it, 0 when there is no digit. With decimalShift the number is read
// times 10 to that power, the point moved in the text so that no
// multiplication rounds the last digits; an exponent beyond 100000 either way
// is held there first (it gives infinity or 0 alike).
long double leadingReal(std::string_view text, int decimalShift = 0);

// The whole text is a number as leadingReal reads it, with no blank before it
// and nothing after it.
bool isRealText(std::string_view text);

// A float as printf writes it (%g: sign, digits, point, exponent, inf, nan),
// the whole text; nullopt for anything else and for a number beyond float.
std::optional<float> printedFloat(std::string_view text);

}  // namespace varra
