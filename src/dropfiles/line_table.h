#pragma once
// One reader and one writer for every line-oriented drop file. A format is a
// table of line entries: which line, how it fills CallerSession, how it is
// written back. Both directions come from the same entry, so a field cannot be
// read from one line and written to another by mistake.
//
// Reading: the file's first N lines (a Ctrl-Z followed by nothing but Ctrl-Z,
// CR and LF ends the file, as on DOS; lines never read count as empty), blanks
// removed at both ends unless the format keeps them, then the entries in table
// order. Table order is the order of conversion, which is not always the line
// order (a speed line converted before the port line that may overrule it).
// The lines converted are kept in session.dropFile. Writing: one line per
// position 1..N, each ended by CR LF: the line as read, unless its entry has a
// writer; an entry whose writer gives no text ends the file there.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "dropfiles/caller_session.h"
#include "dropfiles/session.h"
#include "platform/text_rules.h"

namespace varra {

using LineReader = void (*)(CallerSession&, const std::string& line);
// The line's written form from the caller's fields and the line as read.
using LineWriter = std::optional<std::string> (*)(const CallerSession&, const std::string& asRead);

struct LineEntry {
  int line = 0;                // position in the file, from 1
  LineReader read = nullptr;   // null: the line is not read
  LineWriter write = nullptr;  // null: written as read
  int stepFromHere = 0;        // non-zero: failures from this entry on carry this step
};

// The steps of opening the file, for the reader and the writer, are those of
// the kind's row among the drop formats.
struct LineFormat {
  int16_t kind = kNoDropFile;
  int lineCount = 0;       // N: lines read and positions written
  bool trimLines = true;   // remove blanks at both ends of every line
  std::span<const LineEntry> entries;
  void (*before)(Session&) = nullptr;  // before the existence check
  void (*after)(Session&) = nullptr;   // after the entries
};

// Fills session.caller from the file named by dropFilePath and keeps its
// lines in session.dropFile. A missing file shows the error screen; any
// failure is raised as a StepFailure with the step it happened in.
void readLineFile(Session& session, const LineFormat& format);
// Rewrites the file named by dropFilePath from the lines as read and
// session.caller; a failure is raised as a StepFailure at the writer's step.
void writeLineFile(Session& session, const LineFormat& format);

// The lines the reader converts: the first lineCount lines of the file,
// padded with empty ones, trimmed as the format says.
std::vector<std::string> readableLines(std::vector<std::string> fileLines, const LineFormat& format);
// The lines the writer writes, without line ends.
std::vector<std::string> writtenLines(const CallerSession& caller, const std::vector<std::string>& asRead,
                                      const LineFormat& format);

std::string lastChars(const std::string& text, size_t count);
// Minutes left can exceed a 16-bit field (some BBSes write 32767 and more for
// "unlimited", or seconds); they are held at the field's limits, as
// int16FromText holds them when read.
int16_t clampedMinutes(int64_t minutes);
// The current time's "hh:mm" as the logon time, and its minute.
void logonAtDoorStart(Session& session);
// The port rule shared by the formats that carry a port text: the number
// after its first three characters; outside 1..15 the session is local.
void takePortText(CallerSession& caller, const std::string& portText);
// The logon line of CALLINFO.BBS and USERINFO.DAT: the logon time is its
// first five characters with blanks removed.
void readLogonLine(CallerSession& caller, const std::string& line);

// Conversions bound to a field of CallerSession, the forms of the tables.
template <auto Field>
using FieldType = std::remove_cvref_t<decltype(std::declval<CallerSession&>().*Field)>;

template <typename Int>
Int integerFromText(const std::string& text) {
  if constexpr (sizeof(Int) <= sizeof(int16_t))
    return int16FromText(text);
  else
    return int32FromText(text);
}

template <auto Field>
constexpr LineReader readText = [](CallerSession& c, const std::string& line) { c.*Field = line; };
template <auto Field>
constexpr LineWriter writeText = [](const CallerSession& c, const std::string&) -> std::optional<std::string> {
  return c.*Field;
};

// The 16- or 32-bit field a number of Int is read into.
template <typename Int>
using FieldWidth = std::conditional_t<sizeof(Int) <= sizeof(int16_t), int16_t, int32_t>;

// A number beyond its field is held at the field's limit.
template <auto Field>
constexpr LineReader readNumber = [](CallerSession& c, const std::string& line) {
  c.*Field = integerFromText<FieldType<Field>>(line);
};
// Numbers are written as their digits.
template <auto Field>
constexpr LineWriter writeNumber = [](const CallerSession& c, const std::string&) -> std::optional<std::string> {
  return numberToText(c.*Field);
};
// A line read into the field and beyond it goes back as the BBS wrote it
// while the door leaves the value alone; otherwise the digits.
template <auto Field>
constexpr LineWriter writeNumberOrAsRead = [](const CallerSession& c,
                                              const std::string& asRead) -> std::optional<std::string> {
  using Int = FieldType<Field>;
  if (beyondField<FieldWidth<Int>>(asRead) && integerFromText<Int>(asRead) == c.*Field) return asRead;
  return numberToText(c.*Field);
};
// A number line no field holds: its digits, or the text as read when no
// field of Int could hold it.
template <typename Int>
constexpr LineWriter writeDigitsAsRead = [](const CallerSession&,
                                            const std::string& asRead) -> std::optional<std::string> {
  if (beyondField<FieldWidth<Int>>(asRead)) return asRead;
  return numberToText(integerFromText<Int>(asRead));
};

template <auto Field>
constexpr LineReader readMinutes = [](CallerSession& c, const std::string& line) {
  c.*Field = int16FromText(line);
};

// Yes/no lines: on only for "Y" exactly. Switches held as -1/0 and flags alike.
template <auto Field>
constexpr LineReader readYesNo = [](CallerSession& c, const std::string& line) {
  if constexpr (std::is_same_v<FieldType<Field>, bool>)
    c.*Field = line == "Y";
  else
    c.*Field = line == "Y" ? -1 : 0;
};
template <auto Field>
constexpr LineWriter writeYesNo = [](const CallerSession& c, const std::string&) -> std::optional<std::string> {
  if constexpr (std::is_same_v<FieldType<Field>, bool>)
    return c.*Field ? "Y" : "N";
  else
    return c.*Field == -1 ? "Y" : "N";
};

// Reader combinators: only a line that is not empty; blanks removed first
// (for formats whose lines are otherwise taken as read).
template <LineReader Read>
constexpr LineReader unlessEmpty = [](CallerSession& c, const std::string& line) {
  if (!line.empty()) Read(c, line);
};
template <LineReader Read>
constexpr LineReader afterTrimming = [](CallerSession& c, const std::string& line) {
  Read(c, trimmedBlanks(line));
};
// Writers that end the file at an empty line: of the field, or as read.
template <auto Field>
constexpr LineWriter writeUnlessEmpty = [](const CallerSession& c, const std::string&) -> std::optional<std::string> {
  if ((c.*Field).empty()) return std::nullopt;
  return c.*Field;
};
constexpr LineWriter asReadUnlessEmpty = [](const CallerSession&, const std::string& asRead) -> std::optional<std::string> {
  if (asRead.empty()) return std::nullopt;
  return asRead;
};

template <auto Field>
constexpr LineEntry textLine(int line) {
  return {line, readText<Field>, writeText<Field>};
}
template <auto Field>
constexpr LineEntry numberLine(int line) {
  return {line, readNumber<Field>, writeNumberOrAsRead<Field>};
}
// A line the door has no field for: written back as read.
constexpr LineEntry keptLine(int line) { return {line}; }
// A number line the door has no field for: written back in digits.
template <typename Int>
constexpr LineEntry keptNumberLine(int line) {
  return {line, nullptr, writeDigitsAsRead<Int>};
}
template <auto Field>
constexpr LineEntry yesNoLine(int line) {
  return {line, readYesNo<Field>, writeYesNo<Field>};
}

}  // namespace varra
