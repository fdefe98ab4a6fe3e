/*
 * Checks that sysop.cfg is read into and written from GameSettings and CallerSession with its
 * layout intact. fillFixtureValues gives the values of the golden file. Tests then compare them
 * with what readSettings loads, or compare the bytes writeSettings produces with the fixture. The
 * line helpers split the fixture and join edited lines back, so a test can drop, replace or re-end
 * lines before writing them through the GameFilesTest file helpers. Error cases expect a
 * PlatformError with a given number, and expect game.errorStep to be left at
 * gamestep::ReadSettings. The last cases check the number texts that the item readers and writers
 * produce on their own.
 */
#include "game/settings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "game/bookkeeping_fixture.h"
#include "game/game_steps.h"
#include "platform/errors.h"

namespace varra::testing {
namespace {

// The values of fixtures/sysop.cfg.
void fillFixtureValues(GameSettings& s, CallerSession& c) {
  s.colourBulletinPath = R"(C:\BBS\GEN\VARRAG.BLT)";
  s.asciiBulletinPath = R"("C:\BBS\GEN\TOP,TEN.BLT")";
  s.wordsPerPlay = 2.5f;
  s.playsPerDay = 3;
  c.screenDisplay = true;
  c.statusLinesOff = 1;
  c.keyboardTimeout = 240;
  s.maintenanceDate = "12-24-1995";
  s.maintenanceMonth = 12;
  s.totalPlays = Fixed4::whole(1234);
  // Fixed4 counts ten-thousandths: 562500 / 10000 = 56.25, the same value that "56.25" reads to in
  // ItemsReadBack.
  s.totalHung = Fixed4{562500};
  s.lastPlayedDate = "12-24-1995";
  s.allTimeHighName = "SMITH, JOHN";
  s.allTimeHighScore = Fixed4::whole(4500);
  s.allTimeHighDate = "11-30-1995";
  s.monthHighName = "Player One";
  s.monthHighScore = Fixed4::whole(3210);
}

// The fixture's lines without their CR LF.
std::vector<std::string> fixtureLines() {
  std::vector<std::string> lines;
  std::istringstream in(gameFixture("sysop.cfg"));
  // getline stops at LF and leaves the CR in the line, and substr drops that last character; the
  // fixture's lines are taken to end in CR LF.
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
  return lines;
}

// The end is added after every line, the last one included, so a non-empty result always ends with
// it; an empty vector gives an empty string.
std::string joinedLines(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

class SettingsTest : public GameFilesTest {};

TEST_F(SettingsTest, ReadsTheGoldenFile) {
  writeFile("SYSOP.CFG", gameFixture("sysop.cfg"));
  readSettings(game);
  GameSettings expected;
  CallerSession caller;
  // Only expected is used here; caller just fills the signature, and the caller fields are
  // compared against literal values below.
  fillFixtureValues(expected, caller);
  const GameSettings& s = game.settings;
  EXPECT_EQ(s.colourBulletinPath, expected.colourBulletinPath);
  EXPECT_EQ(s.asciiBulletinPath, expected.asciiBulletinPath);  // quotes and comma kept
  EXPECT_EQ(s.wordsPerPlay, expected.wordsPerPlay);
  EXPECT_EQ(s.playsPerDay, expected.playsPerDay);
  EXPECT_EQ(platform.session.caller.screenDisplay, true);
  EXPECT_EQ(platform.session.caller.statusLinesOff, 1);
  EXPECT_EQ(platform.session.caller.keyboardTimeout, 240);
  EXPECT_EQ(s.maintenanceDate, expected.maintenanceDate);
  EXPECT_EQ(s.maintenanceMonth, expected.maintenanceMonth);
  EXPECT_EQ(s.totalPlays, expected.totalPlays);
  EXPECT_EQ(s.totalHung, expected.totalHung);
  EXPECT_EQ(s.lastPlayedDate, expected.lastPlayedDate);
  EXPECT_EQ(s.allTimeHighName, expected.allTimeHighName);  // quoted comma survives
  EXPECT_EQ(s.allTimeHighScore, expected.allTimeHighScore);
  EXPECT_EQ(s.allTimeHighDate, expected.allTimeHighDate);
  EXPECT_EQ(s.monthHighName, expected.monthHighName);
  EXPECT_EQ(s.monthHighScore, expected.monthHighScore);
}

TEST_F(SettingsTest, WritesTheGoldenFile) {
  // The old file is longer than the new contents, so matching the fixture byte for byte shows that
  // the write truncates and leaves no tail.
  writeFile("sysop.cfg", "an older file, longer than the new one will be\r\n" + std::string(4000, 'x'));
  fillFixtureValues(game.settings, platform.session.caller);
  writeSettings(game);
  EXPECT_EQ(readFile("sysop.cfg"), gameFixture("sysop.cfg"));
}

TEST_F(SettingsTest, LegendBarsStandInColumn41) {
  const std::vector<std::string> lines = settingsLines(GameSettings{}, CallerSession{});
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines[17], "");
  for (size_t n = 18; n < 35; ++n) {
    const size_t legendLine = n - 17;
    EXPECT_EQ(lines[n].rfind("LINE " + std::to_string(legendLine) + ": ", 0), 0u) << lines[n];
    EXPECT_EQ(lines[n].find('|'), legendLine >= 8 ? 40 : std::string::npos) << lines[n];
  }
}

TEST_F(SettingsTest, HandWrittenFileWithoutLegendAndWithLfEndsReadsAlike) {
  std::vector<std::string> lines = fixtureLines();
  // Keeping 17 lines keeps the values and drops the blank line and the legend; they are then
  // joined with LF alone.
  lines.resize(17);
  writeFile("sysop.cfg", joinedLines(lines, "\n"));
  readSettings(game);
  GameSettings expected;
  CallerSession caller;
  fillFixtureValues(expected, caller);
  // Comparing the formatted lines checks every field at once, the caller's fields included.
  EXPECT_EQ(settingsLines(game.settings, platform.session.caller),
            settingsLines(expected, caller));
}

TEST_F(SettingsTest, ShortFileIsInputPastEnd) {
  // Every kept count is below the 17 value lines, so each file runs out before the last value.
  for (size_t kept : {0u, 1u, 2u, 10u, 16u}) {
    std::vector<std::string> lines = fixtureLines();
    lines.resize(kept);
    writeFile("sysop.cfg", joinedLines(lines, "\r\n"));
    // The step is reset each round, so the check below shows this read set it and it was not left
    // over from the round before.
    game.errorStep = StepMarker{};
    try {
      readSettings(game);
      ADD_FAILURE() << kept << " lines read without error";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), errnum::InputPastEnd) << kept;
      EXPECT_EQ(game.errorStep.current(), gamestep::ReadSettings);
    }
  }
}

TEST_F(SettingsTest, MissingFileIsAnError) {
  // No sysop.cfg is written in this test, so the read has no file to open.
  EXPECT_THROW(readSettings(game), PlatformError);
  EXPECT_EQ(game.errorStep.current(), gamestep::ReadSettings);
}

TEST_F(SettingsTest, NumberTooLargeForItsFieldIsOverflow) {
  struct Case {
    size_t line;
    const char* value;
    bool overflows;
  };
  const Case cases[] = {
      {7, "40000", true},   {7, "32767", false},          {5, "-32769", true},
      {6, "32768", true},   {6, "-32768", false},         {3, "1E39", true},
      {4, "3.4E38", false}, {10, "1E15", true},           {10, "922337203685477", false},
      {17, "-1D15", true},  {14, "-922337203685477", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = fixtureLines();
    lines[c.line - 1] = c.value;
    writeFile("sysop.cfg", joinedLines(lines, "\r\n"));
    try {
      readSettings(game);
      EXPECT_FALSE(c.overflows) << "line " << c.line << " " << c.value;
    } catch (const PlatformError& e) {
      EXPECT_TRUE(c.overflows) << "line " << c.line << " " << c.value;
      EXPECT_EQ(e.number(), errnum::Overflow);
      EXPECT_EQ(game.errorStep.current(), gamestep::ReadSettings);
    }
  }
}

// Line 5 keeps the number it holds; only -1 shows a remote play locally. A
// session that switches the display writes -1 or 0 in its place.
TEST_F(SettingsTest, LocalDisplayLineKeepsItsNumber) {
  struct Case {
    const char* value;
    bool on;
    const char* afterToggle;
  };
  // Only "-1" turns the display on. After the toggle, every value that started off writes "-1",
  // and the one that started on writes "0".
  const Case cases[] = {
      {"-1", true, "0"}, {"0", false, "-1"},     {"1", false, "-1"},
      {"-2", false, "-1"}, {"32767", false, "-1"}, {"-32768", false, "-1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = fixtureLines();
    lines[4] = c.value;
    writeFile("sysop.cfg", joinedLines(lines, "\r\n"));
    readSettings(game);
    CallerSession& caller = platform.session.caller;
    EXPECT_EQ(caller.screenDisplay, c.on) << c.value;
    game.settings.totalPlays.tenThousandths += 10000;  // a play's write
    writeSettings(game);
    EXPECT_EQ(platform.files.readLines("sysop.cfg").at(4), c.value);
    caller.screenDisplay = !caller.screenDisplay;  // the sysop's display key
    writeSettings(game);
    EXPECT_EQ(platform.files.readLines("sysop.cfg").at(4), c.afterToggle) << c.value;
  }
}

TEST(SettingsNumbers, RealsInTheirShortestForm) {
  const std::pair<float, const char*> cases[] = {
      {10, "10"},     {-1, "-1"},           {0, "0"},         {2.5f, "2.5"},
      {0.1f, "0.1"},  {1234567, "1234567"}, {-0.75f, "-0.75"}, {3.14159265f, "3.141593"},
  };
  // Reals get up to six decimals with trailing zeros dropped: 3.14159265f gives "3.141593" and
  // 2.5f gives "2.5".
  for (const auto& [value, text] : cases) EXPECT_EQ(realItemText(value), text) << value;
}

TEST(SettingsNumbers, DecimalsWithoutTrailingZeros) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},          {10000, "1"},         {-10000, "-1"},
      {15000, "1.5"},    {-2500, "-0.25"},     {1, "0.0001"},
      {31000, "3.1"},    {12345678900000, "1234567890"},
      {INT64_MAX, "922337203685477.5807"},     {INT64_MIN, "-922337203685477.5808"},
  };
  // The value is shown as tenThousandths / 10000 with trailing zeros dropped: 31000 is 3.1000 and
  // gives "3.1", and -2500 gives "-0.25".
  for (const auto& [tenThousandths, text] : cases)
    EXPECT_EQ(fixed4ItemText(Fixed4{tenThousandths}), text) << tenThousandths;
}

TEST(SettingsNumbers, ItemsReadBack) {
  EXPECT_EQ(fixed4FromItem("56.25"), Fixed4{562500});
  EXPECT_EQ(fixed4FromItem("-0.0001"), Fixed4{-1});
  EXPECT_EQ(realFromItem("2.5"), 2.5f);
  EXPECT_EQ(int16FromItem("-1"), -1);
  // Only the leading number is read. Text with no digits, and the empty string, give 0.
  EXPECT_EQ(int16FromItem("240 seconds"), 240);  // the number at the start
  EXPECT_EQ(int16FromItem("ten"), 0);
  EXPECT_EQ(int16FromItem(""), 0);
}

}  // namespace
}  // namespace varra::testing
