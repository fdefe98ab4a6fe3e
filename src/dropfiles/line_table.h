#pragma once
// One reader and one writer for every line-oriented drop file. A format is a
// table of line entries: which line, how it fills CallerSession, how it is
// written back. Both directions come from the same entry, so a field cannot be
// read from one line and written to another by mistake.
//
// Reading: the file's first N lines (a Ctrl-Z ends the file, as on DOS; lines
// never read count as empty), blanks removed at both ends unless the format
// keeps them, then the entries in table order. Table order is the order of
// conversion, which is not always the line order (a speed line converted
// before the port line that may overrule it). Writing: one line per position
// 1..N, each ended by CR LF; an entry whose writer gives no text ends the file
// there.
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
using LineWriter = std::optional<std::string> (*)(const CallerSession&);

struct LineEntry {
  int line = 0;                // position in the file, from 1
  LineReader read = nullptr;   // null: the line is not read
  LineWriter write = nullptr;  // null: written empty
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

// Fills session.caller from the file named by dropFilePath. A missing file
// shows the error screen; any failure is raised as a StepFailure with the
// step it happened in.
void readLineFile(Session& session, const LineFormat& format);
// Rewrites the file named by dropFilePath from session.caller; a failure is
// raised as a StepFailure at the writer's step.
void writeLineFile(Session& session, const LineFormat& format);

// The lines the reader converts: the first lineCount lines of the file,
// padded with empty ones, trimmed as the format says.
std::vector<std::string> readableLines(std::vector<std::string> fileLines, const LineFormat& format);
// The lines the writer writes, without line ends.
std::vector<std::string> writtenLines(const CallerSession& caller, const LineFormat& format);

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
// The logon line of CALLINFO.BBS and USERINFO.DAT, kept in callInfoLine11; the
// logon time is its first five characters with blanks removed.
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
constexpr LineWriter writeText = [](const CallerSession& c) -> std::optional<std::string> {
  return c.*Field;
};

// One key per field for CallerSession::numbersBeyondField: the address of
// a variable of its own.
template <auto Field>
inline constexpr char kFieldKey = 0;

// A number beyond its field is held at the field's limit, and its text is
// kept to be written back as the BBS wrote it while the door leaves the
// value alone.
template <auto Field>
constexpr LineReader readNumber = [](CallerSession& c, const std::string& line) {
  using Int = FieldType<Field>;
  using Wide = std::conditional_t<sizeof(Int) <= sizeof(int16_t), int16_t, int32_t>;
  c.*Field = integerFromText<Int>(line);
  if (beyondField<Wide>(line))
    c.numbersBeyondField[&kFieldKey<Field>] = line;
  else
    c.numbersBeyondField.erase(&kFieldKey<Field>);
};
template <auto Field>
constexpr LineWriter writeNumber = [](const CallerSession& c) -> std::optional<std::string> {
  const auto read = c.numbersBeyondField.find(&kFieldKey<Field>);
  if (read != c.numbersBeyondField.end() &&
      integerFromText<FieldType<Field>>(read->second) == c.*Field)
    return read->second;
  return numberToText(c.*Field);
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
constexpr LineWriter writeYesNo = [](const CallerSession& c) -> std::optional<std::string> {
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
// Writer combinator: the line only when the text is not empty, else the file ends.
template <auto Field>
constexpr LineWriter writeUnlessEmpty = [](const CallerSession& c) -> std::optional<std::string> {
  if ((c.*Field).empty()) return std::nullopt;
  return c.*Field;
};

template <auto Field>
constexpr LineEntry textLine(int line) {
  return {line, readText<Field>, writeText<Field>};
}
template <auto Field>
constexpr LineEntry numberLine(int line) {
  return {line, readNumber<Field>, writeNumber<Field>};
}
template <auto Field>
constexpr LineEntry yesNoLine(int line) {
  return {line, readYesNo<Field>, writeYesNo<Field>};
}

}  // namespace varra
