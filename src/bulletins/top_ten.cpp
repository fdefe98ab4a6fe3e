// The top-ten list (module BLTSUBS): the data file, placing a score, and the
// plain and colour bulletins, both laid out by one table of their forms.
#include "bulletins/top_ten.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "display/error_report.h"
#include "dropfiles/name_case.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/pc_colours.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

constexpr int kScreenWidth = 80;
constexpr int kRuleLength = 79;
constexpr int kScoreWidth = 10;
constexpr int kMinimumDataFileBytes = 10;
constexpr size_t kDataFileLines = 11;

// What tells the two bulletins apart; every line of both is built from this.
struct BulletinForm {
  std::string (*skip)(int columns);  // moves the writing place right
  std::string titleColour;
  std::string dateColour;
  std::string ruleColour;
  std::string bestColour;   // entry 1
  std::string otherColour;  // entries 2 to 10
  char ruleChar;
  int textColumn;   // where the line text of entries 1 to 9 starts; entry 10 one earlier
  int scoreColumn;  // first of the score's ten columns
};

std::string spaces(int columns) { return std::string(static_cast<size_t>(columns), ' '); }
std::string cursorRight(int columns) { return "\x1b[" + std::to_string(columns) + "C"; }

// The colour bulletin's colours: bright PC colours on black.
std::string brightOnBlack(int pcColour) {
  return sgrText({kSgrBright, sgrForeground(pcColour), sgrBackground(0)});
}

const BulletinForm kPlainForm{spaces, "", "", "", "", "", '=', 11, 57};
const BulletinForm kColourForm{cursorRight,       brightOnBlack(15), brightOnBlack(10),
                               brightOnBlack(14), brightOnBlack(12), brightOnBlack(11),
                               '\xCD',            12,                61};

int centredOffset(const std::string& text) {
  return std::max(0, (kScreenWidth - static_cast<int>(text.size())) / 2);
}

std::string scoreText(int32_t score) {
  std::string digits = std::to_string(score);
  if (digits.size() < kScoreWidth) digits.insert(0, kScoreWidth - digits.size(), ' ');
  return digits;
}

// A line text that reaches the score's columns ends its line; the score then
// stands alone on the next one, in the same columns.
void appendEntry(std::vector<std::string>& lines, const BulletinForm& form, int number,
                 const TopTenEntry& entry) {
  const std::string colour = number == 1 ? form.bestColour : form.otherColour;
  const std::string text = " " + std::to_string(number) + ". " + entry.name;
  const int textColumn = form.textColumn - (number == 10 ? 1 : 0);
  const int gap = form.scoreColumn - textColumn - static_cast<int>(text.size());
  std::string line = colour + form.skip(textColumn - 1) + text;
  if (gap < 0) {
    lines.push_back(line);
    lines.push_back(colour + form.skip(form.scoreColumn - 1) + scoreText(entry.score));
  } else {
    lines.push_back(line + colour + form.skip(gap) + scoreText(entry.score));
  }
}

std::vector<std::string> bulletinLines(const BulletinForm& form, const TopTenTable& table,
                                       const std::string& programTitle, const LocalTime& at) {
  const std::string heading = programTitle + " Top Ten Scores";
  const std::string dated =
      "Last updated on " + dateText(at) + " at " + hoursAndMinutes(at);
  const std::string rule = form.ruleColour + std::string(kRuleLength, form.ruleChar);
  std::vector<std::string> lines = {
      form.titleColour + form.skip(centredOffset(heading)) + heading,
      form.dateColour + form.skip(centredOffset(dated)) + dated,
      rule,
  };
  for (size_t i = 0; i < table.entries.size(); ++i) {
    appendEntry(lines, form, static_cast<int>(i) + 1, table.entries[i]);
  }
  lines.push_back(rule);
  return lines;
}

bool sameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// The number at the start of a score text: blanks skipped, 0 when none, a
// fraction rounded to the nearest whole number, too large a value an overflow.
int32_t scoreFromText(const std::string& text) {
  const long double value = std::nearbyint(leadingExtendedDecimal(text));
  if (value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    throw PlatformError(errnum::Overflow, "top-ten score out of range: " + text);
  }
  return static_cast<int32_t>(value);
}

std::vector<std::string> newDataFileLines(const std::string& gameTitle) {
  std::vector<std::string> lines(kDataFileLines, "0,NO NAME");
  lines[0] = defaultBulletinName(gameTitle);
  return lines;
}

// Where the file part of a DOS or Unix path starts.
size_t filePartStart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? 0 : cut + 1;
}

// Line 1 names the plain bulletin, which lives in the game directory: only
// its file part is taken, so a hand-edited path cannot lead the writes out.
std::string bulletinNameFromLine(const std::string& line) {
  return line.substr(filePartStart(line));
}

std::string readTable(Session& session, TopTenTable& table, StepMarker& step) {
  const Files& files = session.files();
  const std::string dataFile = topTenDataFileName(session.door.gameTitle);
  step.at(toptenstep::DeleteShort);
  // A short file (an emptied one among them) is written afresh, as a missing one is.
  const bool afresh = !files.exists(dataFile) || files.size(dataFile) < kMinimumDataFileBytes;
  step.at(toptenstep::Create);
  if (afresh) files.writeLines(dataFile, newDataFileLines(session.door.gameTitle));
  step.at(toptenstep::Read);
  const std::vector<std::string> lines = files.readLines(dataFile);
  if (lines.size() < kDataFileLines) {
    throw PlatformError(errnum::InputPastEnd, dataFile + ": fewer than 11 lines");
  }
  session.door.bulletinName = bulletinNameFromLine(lines[0]);
  // Names are taken as stored names: a hand-edited or older file passes no
  // control byte on to the bulletins.
  for (size_t i = 0; i < table.entries.size(); ++i) {
    table.entries[i] = topTenEntryFromLine(lines[i + 1]);
    table.entries[i].name = storedName(table.entries[i].name);
  }
  return dataFile;
}

// Each file is written whole, the plain bulletin first: a bulletin that
// cannot be written stops the update before the data file is touched, and
// the data file is never left emptied.
void writeFiles(Session& session, const std::string& dataFile, const std::string& bulletinName,
                const TopTenTable& table, StepMarker& step) {
  step.at(toptenstep::Write);
  const Files& files = session.files();
  const LocalTime at = session.now();
  const std::string& title = session.door.programTitle;
  files.writeLines(bulletinName, plainBulletinLines(table, title, at));
  files.writeLines(dataFile, topTenDataLines(bulletinName, table));
  files.writeLines(colourBulletinName(bulletinName), colourBulletinLines(table, title, at));
}

// Every node works on the list as it stands on disk: the data file's lock is
// held from reading the list to writing the last bulletin, so two nodes that
// end their plays together both get placed, and the three files agree.
FileLock lockTopTen(Session& session, const std::string& dataFile, StepMarker& step) {
  step.at(toptenstep::DeleteShort);
  return session.files().lock(dataFile);
}

}  // namespace

std::string topTenDataFileName(const std::string& gameTitle) {
  return trimmedBlanks(gameTitle) + ".BUL";
}

std::string defaultBulletinName(const std::string& gameTitle) { return gameTitle + ".BLT"; }

void placeTopTenScore(TopTenTable& table, const std::string& name, int32_t score) {
  auto& e = table.entries;
  auto leaving = e.end() - 1;  // the entry that drops out: the caller's old one or entry 10
  const auto own = std::find_if(e.begin(), e.end(),
                                [&](const TopTenEntry& x) { return sameName(x.name, name); });
  if (own != e.end()) {
    if (own->score >= score) return;
    leaving = own;
  }
  const auto place = std::find_if(e.begin(), e.end(),
                                  [&](const TopTenEntry& x) { return x.score < score; });
  if (place == e.end()) return;
  std::move_backward(place, leaving, leaving + 1);
  *place = TopTenEntry{score, name};
}

std::string colourBulletinName(const std::string& bulletinName) {
  const size_t start = filePartStart(bulletinName);
  std::string file = bulletinName.substr(start);
  const size_t dot = file.find('.');
  if (dot == 8) {
    file[7] = 'G';
  } else if (dot != std::string::npos) {
    file.insert(dot, "G");
  } else if (file.size() < 8) {
    file += 'G';
  } else {
    file = file.substr(0, 7) + 'G';
  }
  return bulletinName.substr(0, start) + file;
}

std::string topTenDataLine(const TopTenEntry& entry) {
  return signedNumberText(entry.score) + "," + entry.name;
}

TopTenEntry topTenEntryFromLine(const std::string& line) {
  const size_t comma = line.find(',');
  if (comma == std::string::npos) return {};
  return TopTenEntry{scoreFromText(line.substr(0, comma)), line.substr(comma + 1)};
}

std::vector<std::string> topTenDataLines(const std::string& bulletinName,
                                         const TopTenTable& table) {
  std::vector<std::string> lines = {bulletinName};
  for (const TopTenEntry& entry : table.entries) lines.push_back(topTenDataLine(entry));
  return lines;
}

std::vector<std::string> plainBulletinLines(const TopTenTable& table,
                                            const std::string& programTitle,
                                            const LocalTime& at) {
  return bulletinLines(kPlainForm, table, programTitle, at);
}

std::vector<std::string> colourBulletinLines(const TopTenTable& table,
                                             const std::string& programTitle,
                                             const LocalTime& at) {
  return bulletinLines(kColourForm, table, programTitle, at);
}

std::string loadTopTen(Session& session, TopTenTable& table) {
  StepMarker step;
  return reportedAtStep(session, step, [&] {
    const FileLock lock =
        lockTopTen(session, topTenDataFileName(session.door.gameTitle), step);
    return readTable(session, table, step);
  });
}

void writeTopTenFiles(Session& session, const std::string& dataFileName,
                      const std::string& bulletinName, const TopTenTable& table) {
  StepMarker step;
  reportedAtStep(session, step, [&] {
    const FileLock lock = lockTopTen(session, dataFileName, step);
    writeFiles(session, dataFileName, bulletinName, table, step);
  });
}

void addTopTenScore(Session& session, int32_t score) {
  StepMarker step;
  reportedAtStep(session, step, [&] {
    const FileLock lock =
        lockTopTen(session, topTenDataFileName(session.door.gameTitle), step);
    TopTenTable table;
    const std::string dataFile = readTable(session, table, step);
    // The data file's names are read back as items when the month ends.
    placeTopTenScore(table, storedName(properCaseName(session.caller.userName)), score);
    writeFiles(session, dataFile, session.door.bulletinName, table, step);
  });
}

}  // namespace varra
