/*
 * Tests the text-to-number helpers, which differ in what they accept before and inside a number
 * and in how they hold overflow. The count readers take digits only and clamp at a ceiling the
 * caller gives. leadingNumber allows blanks and a sign and holds its result within plus and minus
 * 32767. The decimal readers add a fraction, and leadingReal adds E or D exponents and can shift
 * the point. isRealText and printedFloat accept a text only when the whole of it is one number.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace varra {
namespace {

// Four hundred zeros after a 1 are past double's range but within long double, which shows where
// each reader overflows.
const std::string kHugeDigits = "1" + std::string(400, '0');
// The fraction's only nonzero digit sits 401 places after the point, too small for a double.
const std::string kTinyFraction = "0." + std::string(400, '0') + "1";
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

TEST(LeadingCount, DigitsAtTheVeryStartHeldAtTheCeiling) {
  const struct {
    const char* text;
    int ceiling;
    int count;
  } cases[] = {
      {"", 99, 0},      {"7", 99, 7},        {"0042", 99, 42},   {"12-25-2024", 99, 12},
      {" 5", 99, 0},    {"+5", 99, 0},       {"-5", 99, 0},      {"5.9", 99, 5},
      {"1000", 1000, 1000}, {"1001", 1000, 1000}, {"99999999999999999999999", 1000, 1000},
      {"0009999", 9999, 9999},
  };
  // A leading blank or sign gives 0, digits stop at the first non-digit, and anything above the
  // ceiling is held there: 1001 with ceiling 1000 gives 1000.
  for (const auto& c : cases) EXPECT_EQ(leadingCount(c.text, c.ceiling), c.count) << c.text;
}

TEST(WholeCount, DigitsOnlyAnEmptyTextIsZero) {
  const struct {
    const char* text;
    std::optional<int> count;
  } cases[] = {
      {"", 0},          {"12", 12},            {"0009", 9},          {"9999", 9999},
      {"10000", 9999},  {"99999999999999999999999", 9999},
      {" 1", std::nullopt}, {"1 ", std::nullopt}, {"+1", std::nullopt}, {"-1", std::nullopt},
      {"1a", std::nullopt}, {"1.0", std::nullopt}, {";", std::nullopt},
  };
  // Unlike leadingCount, any character other than a digit rejects the whole text, while the empty
  // text counts as 0 and any excess is held at 9999.
  for (const auto& c : cases) EXPECT_EQ(wholeCount(c.text, 9999), c.count) << c.text;
}

TEST(LeadingNumber, BlanksAndSignThenDigitsHeldWithinSixteenBits) {
  const struct {
    const char* text;
    int number;
  } cases[] = {
      {"", 0},          {"   ", 0},        {"-", 0},           {"+", 0},
      {"- 5", 0},       {"x5", 0},         {"  42", 42},       {"-7", -7},
      {"+7", 7},        {"007", 7},        {"12:30", 12},      {"2.9", 2},
      {"1E3", 1},       {"\t9", 0},  // a tab is not a blank here
      {"32767", 32767}, {"32768", 32767},  {"-32767", -32767}, {"-99999", -32767},
      {"99999999999999999999999", 32767},
  };
  // Blanks here are spaces only, and the range is held symmetric at plus and minus 32767, so
  // -99999 gives -32767.
  for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.number) << c.text;
}

TEST(LeadingDecimal, BlanksOrTabsSignDigitsAndFractionNoExponent) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"", 0},          {" \t 42", 42},    {"\t9", 9},         {"-", 0},
      {"+", 0},         {".", 0},          {"-.", 0},          {"- 5", 0},
      {"COM2", 0},      {".5", 0.5},       {"5.", 5},          {"-.5", -0.5},
      {"12.5", 12.5},   {"0.75x", 0.75},   {"0.1", 0.1},       {"0012", 12},
      {"1E30", 1},      {"2147483648", 2147483648.0},
      {kHugeDigits, std::numeric_limits<double>::infinity()},
      {"-" + kHugeDigits, -std::numeric_limits<double>::infinity()},
      {kTinyFraction, 0},
  };
  // Tabs are allowed before the number, an E ends it, and a point may stand on either side of the
  // digits but not alone; overflow gives infinity of the same sign, and too small a fraction gives
  // 0.
  for (const auto& c : cases) EXPECT_EQ(leadingDecimal(c.text), c.value) << c.text;
}

TEST(LeadingExtendedDecimal, BlanksSignDigitsAndFractionAsLongDouble) {
  const struct {
    const char* text;
    long double value;
  } cases[] = {
      {"", 0},          {"   ", 0},        {"-", 0},           {".", 0},
      {"\t9", 0},       {"  12.5", 12.5L}, {"-3.25", -3.25L},  {"+7", 7},
      {"007.5x", 7.5L}, {"1e5", 1},        {"0.1", 0.1L},
      // Past double's precision: rounds to 3, where a double would hold 2.5.
      {"2.50000000000000001", 2.50000000000000001L},
  };
  // Spaces but not tabs may come before the number, as in leadingNumber, and the result is held as
  // a long double.
  for (const auto& c : cases) EXPECT_EQ(leadingExtendedDecimal(c.text), c.value) << c.text;
}

TEST(LeadingReal, ExponentsOfEOrDAndTheirLimits) {
  const struct {
    std::string text;
    long double value;
  } cases[] = {
      {"", 0},           {"   ", 0},           {"-", 0},             {"+", 0},
      {".", 0},          {"- 1", 0},           {"\t9", 0},           {"e5", 0},
      {" 2.5E3", 2500},  {"1d-2", 0.01L},      {"1D+2", 100},        {"-.5e1", -5},
      {"1e", 1},         {"1E+", 1},           {"1e-x", 1},          {"+7x", 7},
      {"0.1", 0.1L},     {"007", 7},           {"1e+0005", 100000},
      {"1e5000", kInfinity},  {"-1e5000", -kInfinity}, {"1e-5000", 0},
      {"1e99999999999999999999", kInfinity},   {"1e-99999999999999999999", 0},
      {"0.0001e4936", 1e4932L},                {kHugeDigits, 1e400L},
      {kTinyFraction + "e400", 0.1L},
  };
  // An exponent counts only when digits follow it, with an optional sign. Huge exponents saturate
  // to infinity or 0, and results match the text with the exponent already applied, so the
  // 401-place fraction with e400 equals 0.1 exactly.
  for (const auto& c : cases) EXPECT_EQ(leadingReal(c.text), c.value) << c.text;
}

TEST(LeadingReal, ShiftsThePointInTheText) {
  const struct {
    const char* text;
    long double tenThousandths;
  } cases[] = {
      {"", 0},            {"12", 120000},        {"1.2345", 12345},     {"0.00005", 0.5L},
      {"1e-4", 1},        {"-2.5D1", -250000},   {"1e200000", kInfinity}, {"1e-200000", 0},
      // A product of 12345678901234.5678 and 10000 would round the last digits.
      {"12345678901234.5678", 123456789012345678.0L},
  };
  // The second argument moves the point that many places right within the text, so 1.2345 with 4
  // gives 12345 and 0.00005 gives 0.5.
  for (const auto& c : cases) EXPECT_EQ(leadingReal(c.text, 4), c.tenThousandths) << c.text;
}

TEST(IsRealText, TheWholeTextIsOneNumber) {
  for (const char* text : {"1", "+1", "-1.5", ".5", "5.", "007", "1e5", "1E+5", "2.5D-3", "-.5d0"})
    EXPECT_TRUE(isRealText(text)) << text;
  // A blank at either end, a lone sign, point or exponent mark, a second point, a comma or a
  // doubled sign means the text is not a number.
  for (const char* text : {"", " 1", "1 ", "\t1", "-", "+", ".", "-.", "1e", "1e+", "1x", "e5",
                           "1.2.3", "1,5", "--1"})
    EXPECT_FALSE(isRealText(text)) << text;
}

TEST(PrintedFloat, WhatPrintfWritesForAFloat) {
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"0.1", 0.1f},          {"1.5e+07", 1.5e7f},   {"-2", -2.0f},
      {"3.402823e+38", 3.402823e38f},                {"1e-45", 1e-45f},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
      {"", std::nullopt},     {"1x", std::nullopt},  {" 1", std::nullopt}, {"+1", std::nullopt},
      {"3.403e+38", std::nullopt},  // beyond float
  };
  // Accepts the forms printf writes, including inf and -inf, and rejects a leading blank or plus
  // sign and any value that would round past the largest float.
  for (const auto& c : cases) EXPECT_EQ(printedFloat(c.text), c.value) << c.text;
  // NaN never compares equal, so it is checked apart from the table with isnan.
  const std::optional<float> notANumber = printedFloat("nan");
  ASSERT_TRUE(notANumber.has_value());
  EXPECT_TRUE(std::isnan(*notANumber));
}

}  // namespace
}  // namespace varra
