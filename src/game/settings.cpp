#include "game/settings.h"

#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "game/game_steps.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace varra {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Lines 3 to 17, in file order. Lines 5 to 7 live in CallerSession.
using SettingsField =
    std::variant<std::string GameSettings::*, float GameSettings::*, Fixed4 GameSettings::*,
                 int16_t CallerSession::*, bool CallerSession::*>;

const std::array<SettingsField, 15> kItemFields = {
    &GameSettings::wordsPerPlay,      &GameSettings::playsPerDay,
    &CallerSession::screenDisplay,    &CallerSession::statusLinesOff,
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
  text.resize(kBarColumn - 1, ' ');
  return text + "|" + line.tail;
}

// The value of the numeric text at the start of an item: sign, digits,
// fraction and exponent (E or D); 0 when the item starts with no number.
long double numericValue(const std::string& item) {
  size_t i = item.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const auto isDigit = [&](size_t k) {
    return k < item.size() && std::isdigit(static_cast<unsigned char>(item[k]));
  };
  std::string text;
  if (item[i] == '+' || item[i] == '-') text += item[i++];
  size_t digits = 0;
  const auto takeDigits = [&] {
    for (; isDigit(i); ++i, ++digits) text += item[i];
  };
  takeDigits();
  if (i < item.size() && item[i] == '.') {
    text += item[i++];
    takeDigits();
  }
  if (digits == 0) return 0;
  if (i < item.size() && std::string_view("EeDd").find(item[i]) != std::string_view::npos) {
    size_t k = i + 1;
    std::string exponent = "e";
    if (k < item.size() && (item[k] == '+' || item[k] == '-')) exponent += item[k++];
    const size_t start = k;
    for (; isDigit(k); ++k) exponent += item[k];
    if (k > start) text += exponent;
  }
  return std::strtold(text.c_str(), nullptr);
}

[[noreturn]] void overflow(const std::string& item) {
  throw PlatformError(errnum::Overflow, "sysop.cfg: number out of range: " + item);
}

std::string itemText(const SettingsField& field, const GameSettings& s, const CallerSession& c) {
  return std::visit(
      Overloaded{
          [&](std::string GameSettings::*m) { return "\"" + s.*m + "\""; },
          [&](float GameSettings::*m) { return realItemText(s.*m); },
          [&](Fixed4 GameSettings::*m) { return fixed4ItemText(s.*m); },
          [&](int16_t CallerSession::*m) { return std::to_string(c.*m); },
          [&](bool CallerSession::*m) { return std::string(c.*m ? "-1" : "0"); },
      },
      field);
}

void takeItem(const SettingsField& field, const std::string& item, GameSettings& s,
              CallerSession& c) {
  std::visit(Overloaded{
                 [&](std::string GameSettings::*m) { s.*m = item; },
                 [&](float GameSettings::*m) { s.*m = realFromItem(item); },
                 [&](Fixed4 GameSettings::*m) { s.*m = fixed4FromItem(item); },
                 [&](int16_t CallerSession::*m) { c.*m = int16FromItem(item); },
                 // Switches are on only at exactly -1.
                 [&](bool CallerSession::*m) { c.*m = int16FromItem(item) == -1; },
             },
             field);
}

}  // namespace

float realFromItem(const std::string& item) {
  const long double value = numericValue(item);
  if (!(std::fabs(value) <= FLT_MAX)) overflow(item);
  return static_cast<float>(value);
}

Fixed4 fixed4FromItem(const std::string& item) {
  const long double scaled = numericValue(item) * 10000.0L;
  // 2^63: the first value an int64 cannot hold.
  if (!(std::fabs(scaled) < 9223372036854775808.0L)) overflow(item);
  return Fixed4{static_cast<int64_t>(std::llroundl(scaled))};
}

int16_t int16FromItem(const std::string& item) {
  const long double value = std::nearbyint(numericValue(item));
  if (!(value >= -32768.0L && value <= 32767.0L)) overflow(item);
  return static_cast<int16_t>(value);
}

std::string realItemText(float value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e7f)
    return std::to_string(static_cast<int64_t>(value));
  char text[32];
  for (int digits = 1; digits <= 7; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

std::string fixed4ItemText(Fixed4 value) {
  const bool negative = value.tenThousandths < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value.tenThousandths)
                                      : static_cast<uint64_t>(value.tenThousandths);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  if (const uint64_t fraction = magnitude % 10000; fraction != 0) {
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
  if (lines.size() < 2 || items.size() < kItemFields.size())
    throw PlatformError(errnum::InputPastEnd, "sysop.cfg: fewer than 17 values");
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
  game.errorStep = gamestep::ReadSettings;
  parseSettings(game.session.files().readLines(kSettingsFile), game.settings,
                game.session.caller);
}

void writeSettings(Game& game) {
  game.session.files().writeLines(kSettingsFile,
                                  settingsLines(game.settings, game.session.caller));
}

}  // namespace varra
