// The conversions the line files share, and name casing for the bulletins.
#include <gtest/gtest.h>

#include "dropfiles/caller_session.h"
#include "dropfiles/line_table.h"
#include "dropfiles/name_case.h"
#include "platform/errors.h"
#include "support/error_number.h"

namespace varra {
namespace {

using testing::errorNumberOf;

// Leading blanks or tabs are skipped, then a sign must be followed directly by digits, and an
// optional fraction is read. Anything else gives 0, so "- 5" and "COM2" give 0.
TEST(NumberFromText, TakesTheLongestNumericPrefix) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12:30", 12},   {"  42", 42},     {"-1", -1},      {"+7", 7},   {"ABC", 0},
      {"", 0},         {"   ", 0},       {"3 BAUD", 3},   {"12.5", 12.5},
      {"0.75x", 0.75}, {"- 5", 0},       {"COM2", 0},     {"\t9", 9},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(numberFromText(c.text), c.value) << c.text;
}

// Text is rounded half to even and then held at the field's limits. beyondField reports whether
// the unclamped value falls outside the type, for example 57600 for int16 but not for int32.
TEST(NumberFromText, RoundsIntoTheFieldAndHoldsItThere) {
  EXPECT_EQ(int16FromText("32767"), 32767);
  EXPECT_EQ(int16FromText("-32768"), -32768);
  EXPECT_EQ(int16FromText("2.6"), 3);
  EXPECT_EQ(int16FromText("2.5"), 2);  // halves to even
  EXPECT_EQ(int32FromText("2147483647"), 2147483647);
  EXPECT_EQ(int32FromText("40000"), 40000);
  const struct {
    const char* text;
    int16_t int16;
    int32_t int32;
    bool beyond16, beyond32;
  } cases[] = {
      {"32767", 32767, 32767, false, false},
      {"32768", 32767, 32768, true, false},
      {"-32769", -32768, -32769, true, false},
      {"57600", 32767, 57600, true, false},
      {"2147483648", 32767, 2147483647, true, true},
      {"-99999999999", -32768, -2147483647 - 1, true, true},
      {"99999999999999999999999", 32767, 2147483647, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(int16FromText(c.text), c.int16) << c.text;
    EXPECT_EQ(int32FromText(c.text), c.int32) << c.text;
    EXPECT_EQ(beyondField<int16_t>(c.text), c.beyond16) << c.text;
    EXPECT_EQ(beyondField<int32_t>(c.text), c.beyond32) << c.text;
  }
}

// No leading blank is written for positive numbers, and a minus sign is written for negative ones.
TEST(NumberToText, DigitsWithMinusAndNoBlanks) {
  EXPECT_EQ(numberToText(12), "12");
  EXPECT_EQ(numberToText(-1), "-1");
  EXPECT_EQ(numberToText(0), "0");
}

// The hours come from the first two characters and the minutes from the last two, each through the
// numeric prefix. "9:05" gives 9 * 60 + 5 = 545, "4:59 pm" gives 4 * 60 + 0 = 240, and "12" gives
// 12 * 60 + 12 = 732.
TEST(MinutesFromTimeText, FirstTwoAndLastTwoCharacters) {
  const struct {
    const char* text;
    int minutes;
  } cases[] = {
      {"13:05", 785}, {"00:00", 0}, {"23:59", 1439}, {"9:05", 545},
      {"4:59 pm", 240},  // what DOOR.SYS line 44 of some BBSes holds
      {"", 0},        {"12", 732},
  };
  for (const auto& c : cases) EXPECT_EQ(minutesFromTimeText(c.text), c.minutes) << c.text;
}

// The number is read from the prefix after the third character, so "COM2:" gives 2 and "COMX"
// gives 0. Text shorter than three characters ends in IllegalFunctionCall instead.
TEST(PortNumberFromText, NumberAfterTheFirstThreeCharacters) {
  const struct {
    const char* text;
    int port;
  } cases[] = {{"COM2:", 2}, {"COM1", 1}, {"COM0", 0}, {"COM16", 16}, {"COM", 0}, {"COMX", 0}};
  for (const auto& c : cases) EXPECT_EQ(portNumberFromText(c.text), c.port) << c.text;
  for (const char* text : {"CO", "C", ""})
    EXPECT_EQ(errorNumberOf([&] { portNumberFromText(text); }), errnum::IllegalFunctionCall) << text;
}

// Ports 1 to 15 are kept. Any other value stores port 0 and sets the baud to "LOCAL". comPortText
// keeps the raw text in both cases.
TEST(PortText, OutsideOneToFifteenIsALocalSession) {
  const struct {
    const char* text;
    int port;
    bool local;
  } cases[] = {{"COM1", 1, false}, {"COM15", 15, false}, {"COM16", 0, true},
               {"COM0:", 0, true}, {"COM-1", 0, true},   {"COMX", 0, true}};
  for (const auto& c : cases) {
    CallerSession caller;
    caller.baudRate = "9600";
    takePortText(caller, c.text);
    EXPECT_EQ(caller.comPort, c.port) << c.text;
    EXPECT_EQ(caller.baudRate, c.local ? "LOCAL" : "9600") << c.text;
    EXPECT_EQ(caller.comPortText, c.text);
  }
}

// "99999" and 400 nines both stop at 32767, and "-40000" stops at -32768.
TEST(MinutesFromText, HeldAtTheLimitsOfTheField) {
  EXPECT_EQ(int16FromText("45"), 45);
  EXPECT_EQ(int16FromText("32767"), 32767);
  EXPECT_EQ(int16FromText("99999"), 32767);
  EXPECT_EQ(int16FromText("1E30"), 1);  // no exponents: the prefix is 1
  EXPECT_EQ(int16FromText("-40000"), -32768);
  EXPECT_EQ(int16FromText(std::string(400, '9')), 32767);
}

// A word's first letter is raised and the rest lowered. Apostrophes, hyphens, periods and blanks
// start a new word, but digits do not, as "J2" shows. II, III and IV stay in capitals only when
// the name holds at least two blanks, while VI and XIV are cased like words.
TEST(ProperCaseName, CapitalisesPersonalNames) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"JOHN SMITH", "John Smith"},
      {"o'brien-smith", "O'Brien-Smith"},
      {"MACDONALD", "Macdonald"},
      {"JOHN SMITH III", "John Smith III"},
      {"JOHN SMITH II", "John Smith II"},
      {"JOHN SMITH IV", "John Smith IV"},
      {"SMITH III", "Smith Iii"},  // one blank: no suffix fix
      {"JOHN SMITH VI", "John Smith Vi"},
      {"J2 SMITH", "J2 Smith"},
      {"", ""},
      {"  JOHN  ", "  John  "},
      {"J.R. EWING", "J.R. Ewing"},
      {"JOHN SMITH XIV", "John Smith Xiv"},
      {"\x8e" "DAM", "\x8e" "Dam"},  // bytes from 128 up end a word
  };
  for (const auto& c : cases) EXPECT_EQ(properCaseName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace varra
