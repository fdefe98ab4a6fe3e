#include "game/settings.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <variant>

#include "game/game_files.h"
#include "game/game_steps.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Line 5: the local display switch, kept as its number (localDisplayItem).
struct LocalDisplayLine {};

// Lines 3 to 17, in file order. Lines 5 to 7 live in CallerSession.
using SettingsField =
    std::variant<std::string GameSettings::*, float GameSettings::*, Fixed4 GameSettings::*,
                 int16_t CallerSession::*, LocalDisplayLine>;

// Entry i is file line i + 3; among the seventeen value texts it is index i + 2, after the two
// paths.
const std::array<SettingsField, 15> kItemFields = {
    &GameSettings::wordsPerPlay,      &GameSettings::playsPerDay,
    LocalDisplayLine{},               &CallerSession::statusLinesOff,
    &CallerSession::keyboardTimeout,  &GameSettings::maintenanceDate,
    &GameSettings::maintenanceMonth,  &GameSettings::totalPlays,
    &GameSettings::totalHung,         &GameSettings::lastPlayedDate,
    &GameSettings::allTimeHighName,   &GameSettings::allTimeHighScore,
    &GameSettings::allTimeHighDate,   &GameSettings::monthHighName,
    &GameSettings::monthHighScore,
};

// The legend after the values; lines with a bar have it in column 41.
struct LegendLine {
  const char* label;
  bool bar;
  const char* tail;
};
constexpr int kBarColumn = 41;
constexpr std::array<LegendLine, 17> kLegend = {{
    {"LINE 1: Full path & filename to color bulletin.", false, ""},
    {"LINE 2: Full path & filename to ASCII bulletin.", false, ""},
    {"LINE 3: Words per play.", false, ""},
    {"LINE 4: Plays per day.", false, ""},
    {"LINE 5: Local display on or off during remote play (-1 on, 0 off).", false, ""},
    {"LINE 6: Sysop status lines on or off (0 on, 1 off).", false, ""},
    {"LINE 7: Keyboard timeout in seconds.", false, ""},
    {"LINE 8: Maintenance date", true, ""},
    {"LINE 9: Maintenance month", true, ""},
    {"LINE 10: Total times door was played.", true, "  These should not be"},
    {"LINE 11: Total people hung!", true, "  messed with."},
    {"LINE 12: Last time door was played.", true, ""},
    {"LINE 13: All time high score person.", true, ""},
    {"LINE 14: All time high score.", true, ""},
    {"LINE 15: Date of all time high score.", true, ""},
    {"LINE 16: Last month high score name.", true, ""},
    {"LINE 17: Last month high score.", true, ""},
}};

std::string legendText(const LegendLine& line) {
  std::string text = line.label;
  if (!line.bar) return text;
  // Pads or cuts the label to 40 characters, so the bar lands in column 41.
  text.resize(kBarColumn - 1, ' ');
  return text + "|" + line.tail;
}

[[noreturn]] void overflow(const std::string& item) {
  throw PlatformError(errnum::Overflow,
                      std::string(kSettingsFile) + ": number out of range: " + item);
}

std::string itemText(const SettingsField& field, const GameSettings& s, const CallerSession& c) {
  return std::visit(
      Overloaded{
          [&](std::string GameSettings::*m) { return quotedItem(s.*m); },
          [&](float GameSettings::*m) { return realItemText(s.*m); },
          [&](Fixed4 GameSettings::*m) { return fixed4ItemText(s.*m); },
          [&](int16_t CallerSession::*m) { return std::to_string(c.*m); },
          [&](LocalDisplayLine) { return std::to_string(localDisplayItem(s, c)); },
      },
      field);
}

void takeItem(const SettingsField& field, const std::string& item, GameSettings& s,
              CallerSession& c) {
  // The inverse of itemText: a string takes the item as split, and numbers go through the parsers
  // below, which throw when out of range.
  std::visit(Overloaded{
                 [&](std::string GameSettings::*m) { s.*m = item; },
                 [&](float GameSettings::*m) { s.*m = realFromItem(item); },
                 [&](Fixed4 GameSettings::*m) { s.*m = fixed4FromItem(item); },
                 [&](int16_t CallerSession::*m) { c.*m = int16FromItem(item); },
                 [&](LocalDisplayLine) { takeLocalDisplayItem(s, c, int16FromItem(item)); },
             },
             field);
}

// Lines 1 and 2 are whole-line texts; lines 3 to 17 are kItemFields.
constexpr size_t kValueLines = 17;
constexpr std::array<std::string GameSettings::*, 2> kPathFields = {
    &GameSettings::colourBulletinPath, &GameSettings::asciiBulletinPath};

// How a write combines a line of this run with the line on disk (by index).
bool isRunningTotal(size_t i) { return i == 9 || i == 10; }    // lines 10 and 11
bool isAllTimeHigh(size_t i) { return i >= 12 && i <= 14; }    // lines 13 to 15
bool isSessionField(size_t i) { return i >= 4 && i <= 6; }     // lines 5 to 7

struct SettingsFile {
  GameSettings settings;
  CallerSession caller;  // only lines 5 to 7 matter
};

std::vector<std::string> valueTexts(const SettingsFile& file) {
  // Changes are judged on these texts; the resize drops the empty line and the legend.
  std::vector<std::string> texts = settingsLines(file.settings, file.caller);
  texts.resize(kValueLines);
  return texts;
}

SettingsFile inMemory(const Game& game) { return {game.settings, game.session.caller}; }

void copyValue(size_t i, const SettingsFile& from, SettingsFile& to) {
  if (i < kPathFields.size()) {
    to.settings.*kPathFields[i] = from.settings.*kPathFields[i];
    return;
  }
  // Other indexes map to kItemFields[i - 2]; a member pointer copies its one field.
  std::visit(Overloaded{
                 [&]<typename T>(T GameSettings::*m) { to.settings.*m = from.settings.*m; },
                 [&]<typename T>(T CallerSession::*m) { to.caller.*m = from.caller.*m; },
                 [&](LocalDisplayLine) {
                   to.caller.screenDisplay = from.caller.screenDisplay;
                   to.settings.localDisplay = from.settings.localDisplay;
                 },
             },
             kItemFields[i - kPathFields.size()]);
}

Fixed4 GameSettings::*runningTotal(size_t i) {
  return i == 9 ? &GameSettings::totalPlays : &GameSettings::totalHung;
}

// sysop.cfg as it stands, or nothing when it cannot be read.
std::optional<SettingsFile> storedSettings(const Game& game) {
  SettingsFile file{{}, game.session.caller};
  try {
    parseSettings(game.session.files().readLines(kSettingsFile), file.settings, file.caller);
  } catch (const PlatformError&) {
    return std::nullopt;
  }
  return file;
}

// This run's changes since it last saw the file, put over the file on disk.
SettingsFile merged(const Game& game, const SettingsFile& disk) {
  SettingsFile result = inMemory(game);
  const std::vector<std::string> mine = valueTexts(result);
  const std::vector<std::string>& seen = game.settingsOnDisk;
  // Changes are judged on text, so a value set back to what was seen counts as unchanged.
  const auto changed = [&](size_t i) { return mine[i] != seen[i]; };
  // The three high-score lines move together: one changed keeps all three from memory, none
  // changed takes all three from disk, so a name never sits beside another record's score or date.
  const bool highChanged = changed(12) || changed(13) || changed(14);
  for (size_t i = 0; i < kValueLines; ++i) {
    if (isRunningTotal(i)) {
      Fixed4 GameSettings::*total = runningTotal(i);
      // What this run added since it last saw the file goes onto the disk total: seen 100, memory
      // 103 and disk 110 give 113.
      const int64_t added = (result.settings.*total).tenThousandths -
                            fixed4FromItem(seen[i]).tenThousandths;
      result.settings.*total = Fixed4{(disk.settings.*total).tenThousandths + added};
    } else if (!(isAllTimeHigh(i) ? highChanged : changed(i))) {
      copyValue(i, disk, result);
    }
  }
  return result;
}

// Brings memory and the file together; writes the file when asked. Without
// a first read there is nothing to tell changes by, and memory is the truth.
void syncSettings(Game& game, bool write) {
  // settingsOnDisk holds seventeen texts only after readSettings or an earlier sync; otherwise the
  // file is not read.
  const std::optional<SettingsFile> disk =
      game.settingsOnDisk.size() == kValueLines ? storedSettings(game) : std::nullopt;
  // A refresh with no baseline or an unreadable file leaves everything as it is.
  if (!write && !disk) return;
  const SettingsFile mine = inMemory(game);
  const SettingsFile result = disk ? merged(game, *disk) : mine;
  if (write) {
    game.session.files().writeLines(kSettingsFile,
                                    settingsLines(result.settings, result.caller));
  }
  game.settings = result.settings;
  // The new baseline is what was written, or on a refresh what is on disk, which is present here
  // because its absence returned above.
  std::vector<std::string> seen = valueTexts(write ? result : *disk);
  // The session's own lines count as changed only when the run changes them
  // again: a value the run set stays set, one on disk stays on disk.
  const std::vector<std::string> own = valueTexts(mine);
  for (size_t i = 0; i < kValueLines; ++i) {
    if (isSessionField(i)) seen[i] = write ? own[i] : game.settingsOnDisk[i];
  }
  game.settingsOnDisk = std::move(seen);
}

}  // namespace

int16_t localDisplayItem(const GameSettings& settings, const CallerSession& caller) {
  // The stored number stands while it agrees with the session: -1 with the display on, or any
  // other number with it off. A 5 read with the display off stays 5; once the display is on it is
  // written as -1.
  if (caller.screenDisplay == (settings.localDisplay == -1)) return settings.localDisplay;
  return caller.screenDisplay ? -1 : 0;
}

void takeLocalDisplayItem(GameSettings& settings, CallerSession& caller, int16_t value) {
  settings.localDisplay = value;
  // Only -1 turns the display on; 0, 1 or 5 all leave it off while localDisplay keeps the number.
  caller.screenDisplay = value == -1;
}

float realFromItem(const std::string& item) {
  const long double value = leadingReal(item);
  if (!(std::fabs(value) <= FLT_MAX)) overflow(item);
  return static_cast<float>(value);
}

Fixed4 fixed4FromItem(const std::string& item) {
  // Ten-thousandths by moving the decimal point in the text, not by a
  // multiplication that would round the last digits of a large total.
  const long double scaled = std::roundl(leadingReal(item, 4));
  // The range of the field is tested after rounding: -2^63 up to 2^63 - 1.
  if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L)) overflow(item);
  return Fixed4{static_cast<int64_t>(scaled)};
}

int16_t int16FromItem(const std::string& item) {
  // nearbyint rounds in the current rounding mode, by default to nearest with a half to even:
  // "2.5" gives 2, "3.5" gives 4.
  const long double value = std::nearbyint(leadingReal(item));
  // The range is tested after rounding, so "32767.4" is taken as 32767; a NaN fails the test.
  if (!(value >= -32768.0L && value <= 32767.0L)) overflow(item);
  return static_cast<int16_t>(value);
}

std::string realItemText(float value) {
  // Whole values below 1e7 print as integers, -1.0f as -1; the bound keeps the int64_t cast exact.
  if (value == std::trunc(value) && std::fabs(value) < 1e7f)
    return std::to_string(static_cast<int64_t>(value));
  char text[32];
  // Tries one to seven significant digits and stops at the first text printedFloat turns back into
  // the same value; if none does, the seven-digit text stays.
  for (int digits = 1; digits <= 7; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (printedFloat(text) == value) break;
  }
  return text;
}

std::string fixed4ItemText(Fixed4 value) {
  const bool negative = value.tenThousandths < 0;
  // Negated in unsigned arithmetic, so the most negative value, -2^63, gives its magnitude without
  // signed overflow.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value.tenThousandths)
                                      : static_cast<uint64_t>(value.tenThousandths);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  if (const uint64_t fraction = magnitude % 10000; fraction != 0) {
    // Adding 10000 and dropping the first digit pads the fraction to four digits, and trailing
    // zeros then go: 500 becomes 0500, then 05, so 120500 prints as 12.05.
    std::string digits = std::to_string(fraction + 10000).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

void parseSettings(const std::vector<std::string>& lines, GameSettings& settings,
                   CallerSession& caller) {
  std::vector<std::string> items;
  for (size_t n = 2; n < lines.size() && items.size() < kItemFields.size(); ++n) {
    const std::vector<std::string> lineItems = splitInputItems(lines[n]);
    items.insert(items.end(), lineItems.begin(), lineItems.end());
  }
  // Fewer than fifteen items, or fewer than two lines, throws before any field is changed.
  if (lines.size() < 2 || items.size() < kItemFields.size())
    throw PlatformError(errnum::InputPastEnd,
                        std::string(kSettingsFile) + ": fewer than 17 values");
  settings.colourBulletinPath = lines[0];
  settings.asciiBulletinPath = lines[1];
  for (size_t i = 0; i < kItemFields.size(); ++i)
    takeItem(kItemFields[i], items[i], settings, caller);
}

std::vector<std::string> settingsLines(const GameSettings& settings,
                                       const CallerSession& caller) {
  std::vector<std::string> lines = {settings.colourBulletinPath, settings.asciiBulletinPath};
  for (const SettingsField& field : kItemFields)
    lines.push_back(itemText(field, settings, caller));
  lines.emplace_back();
  for (const LegendLine& line : kLegend) lines.push_back(legendText(line));
  return lines;
}

void readSettings(Game& game) {
  game.errorStep.at(gamestep::ReadSettings);
  parseSettings(game.session.files().readLines(kSettingsFile), game.settings,
                game.session.caller);
  game.settingsOnDisk = valueTexts(inMemory(game));
}

FileLock lockSettings(const Game& game) { return game.session.files().lock(kSettingsFile); }

void writeSettings(Game& game) {
  const FileLock lock = lockSettings(game);
  writeSettings(game, lock);
}

void writeSettings(Game& game, const FileLock& /*held*/) { syncSettings(game, true); }

void refreshSettings(Game& game, const FileLock& /*held*/) { syncSettings(game, false); }

}  // namespace varra
