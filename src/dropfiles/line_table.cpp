/*
 * Converts a line-oriented drop file into CallerSession fields and back, driven by a LineFormat
 * table. readLineFile runs the before hook, checks the file, reads it through readableLines, keeps
 * the result in session.dropFile.lines, then calls each entry's reader and the after hook.
 * writeLineFile later passes those kept lines through writtenLines, so it depends on a prior read.
 * Both wrap their work in atStep, with steps taken from the kind's drop-format row.
 */
#include "dropfiles/line_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "dropfiles/drop_files.h"
#include "platform/errors.h"

namespace varra {

namespace {

// CR counts with Ctrl-Z so that a Ctrl-Z followed by a CR left on the same line still lies in the
// trailing run.
bool endOfFileByte(char c) { return c == '\x1a' || c == '\r'; }

// DOS ends a text file at its Ctrl-Z; BBSes of that time still write one.
// Only a Ctrl-Z with nothing but Ctrl-Z, CR and LF after it ends the file: one
// inside a line is a byte of the caller's data, and what follows it is still
// the file.
void cutAtEndOfFile(std::vector<std::string>& fileLines) {
  std::optional<std::pair<size_t, size_t>> eof;
  // Walks the lines from the end. Each Ctrl-Z found overwrites eof, so eof ends at the leftmost
  // Ctrl-Z of the trailing run. Lines "A", "B" plus a Ctrl-Z, and "" give eof {1, 1} and become
  // "A", "B". A line "A", Ctrl-Z, "B" stops at B and nothing is cut.
  for (size_t i = fileLines.size(); i-- > 0;) {
    const std::string& line = fileLines[i];
    size_t at = line.size();
    while (at > 0 && endOfFileByte(line[at - 1])) {
      --at;
      if (line[at] == '\x1a') eof = {i, at};
    }
    if (at > 0) break;
  }
  if (!eof) return;
  fileLines[eof->first].erase(eof->second);
  fileLines.resize(eof->first + 1);
}

}  // namespace

std::vector<std::string> readableLines(std::vector<std::string> fileLines, const LineFormat& format) {
  cutAtEndOfFile(fileLines);
  // Pads with empty lines or drops the extra ones, so a reader can index any entry line from 1 to
  // lineCount.
  fileLines.resize(static_cast<size_t>(format.lineCount));
  if (format.trimLines)
    for (std::string& line : fileLines) line = trimmedBlanks(line);
  return fileLines;
}

std::vector<std::string> writtenLines(const CallerSession& caller, const std::vector<std::string>& asRead,
                                      const LineFormat& format) {
  const size_t count = static_cast<size_t>(format.lineCount);
  std::vector<const LineEntry*> atLine(count, nullptr);
  // Each entry line must lie in 1..lineCount; if two entries name the same line, the later one
  // wins.
  for (const LineEntry& entry : format.entries) atLine[static_cast<size_t>(entry.line - 1)] = &entry;
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    const std::string read = i < asRead.size() ? asRead[i] : std::string();
    if (!atLine[i] || !atLine[i]->write) {
      lines.push_back(read);
      continue;
    }
    std::optional<std::string> text = atLine[i]->write(caller, read);
    // A writer that gives no text ends the output here, so fewer than lineCount lines can be
    // written.
    if (!text) break;
    lines.push_back(std::move(*text));
  }
  return lines;
}

namespace {

const DropFormat& rowOf(const LineFormat& format) {
  const DropFormat* row = dropFormatOfKind(format.kind);
  if (row == nullptr) throw std::logic_error("a line format of a kind without a drop-format row");
  return *row;
}

}  // namespace

void readLineFile(Session& session, const LineFormat& format) {
  CallerSession& c = session.caller;
  c.dropFileKind = format.kind;
  if (format.before) format.before(session);
  const int readStep = rowOf(format).readStep;
  checkDropFile(session, c.dropFilePath, readStep);
  // Entries with a non-zero stepFromHere move this marker, so a failure in a later reader reports
  // that step.
  StepMarker step{readStep};
  atStep(step, [&] {
    session.dropFile.lines =
        readableLines(session.files().readLines(c.dropFilePath, ReadFor::kWriteBack), format);
    const auto& lines = session.dropFile.lines;
    for (const LineEntry& entry : format.entries) {
      if (entry.stepFromHere != 0) step.at(entry.stepFromHere);
      if (entry.read) entry.read(c, lines[static_cast<size_t>(entry.line - 1)]);
    }
    if (format.after) format.after(session);
  });
}

void writeLineFile(Session& session, const LineFormat& format) {
  atStep(StepMarker{rowOf(format).writeStep}, [&] {
    session.files().writeLines(session.caller.dropFilePath,
                               writtenLines(session.caller, session.dropFile.lines, format));
  });
}


// Returns the last count characters: "COM12" with 2 gives "12"; shorter text comes back whole.
std::string lastChars(const std::string& text, size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

// For example, 40000 becomes 32767 and -40000 becomes -32768.
int16_t clampedMinutes(int64_t minutes) {
  return static_cast<int16_t>(std::clamp<int64_t>(minutes, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

void logonAtDoorStart(Session& session) {
  CallerSession& c = session.caller;
  c.logonTime = hoursAndMinutes(session.now());
  // The minute is derived from the stored text so the two fields agree.
  c.logonMinute = minutesFromTimeText(c.logonTime);
}

void takePortText(CallerSession& caller, const std::string& portText) {
  caller.comPortText = portText;
  caller.comPort = portNumberFromText(portText);
  // A port number outside 1..15, 0 included, makes the session local; comPortText keeps the text
  // as given.
  if (caller.comPort < 1 || caller.comPort > 15) {
    caller.comPort = 0;
    caller.baudRate = "LOCAL";
  }
}

void readLogonLine(CallerSession& caller, const std::string& line) {
  std::string time = part(line, 1, 5);
  std::erase(time, ' ');
  caller.logonTime = time;
  caller.logonMinute = minutesFromTimeText(time);
}

}  // namespace varra
