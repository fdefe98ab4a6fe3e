#include "dropfiles/line_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "dropfiles/drop_files.h"
#include "platform/errors.h"

namespace varra {

std::vector<std::string> readableLines(std::vector<std::string> fileLines, const LineFormat& format) {
  const size_t count = static_cast<size_t>(format.lineCount);
  // DOS ends a text file at its Ctrl-Z; BBSes of that time still write one.
  for (size_t i = 0; i < fileLines.size() && i < count; ++i) {
    if (const auto eof = fileLines[i].find('\x1a'); eof != std::string::npos) {
      fileLines[i].erase(eof);
      fileLines.resize(i + 1);
      break;
    }
  }
  fileLines.resize(count);
  if (format.trimLines)
    for (std::string& line : fileLines) line = trimmedBlanks(line);
  return fileLines;
}

std::vector<std::string> writtenLines(const CallerSession& caller, const LineFormat& format) {
  std::vector<const LineEntry*> atLine(static_cast<size_t>(format.lineCount), nullptr);
  for (const LineEntry& entry : format.entries) atLine[static_cast<size_t>(entry.line - 1)] = &entry;
  std::vector<std::string> lines;
  for (const LineEntry* entry : atLine) {
    if (!entry || !entry->write) {
      lines.emplace_back();
      continue;
    }
    std::optional<std::string> text = entry->write(caller);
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
  int step = readStep;
  atStep(step, [&] {
    const auto lines = readableLines(session.files().readLines(c.dropFilePath, ReadFor::kWriteBack), format);
    for (const LineEntry& entry : format.entries) {
      if (entry.stepFromHere != 0) step = entry.stepFromHere;
      if (entry.read) entry.read(c, lines[static_cast<size_t>(entry.line - 1)]);
    }
    if (format.after) format.after(session);
  });
}

void writeLineFile(Session& session, const LineFormat& format) {
  atStep(rowOf(format).writeStep, [&] {
    session.files().writeLines(session.caller.dropFilePath, writtenLines(session.caller, format));
  });
}


std::string lastChars(const std::string& text, size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

int16_t clampedMinutes(int64_t minutes) {
  return static_cast<int16_t>(std::clamp<int64_t>(minutes, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

void logonAtDoorStart(Session& session) {
  CallerSession& c = session.caller;
  c.logonTime = hoursAndMinutes(session.now());
  c.logonMinute = minutesFromTimeText(c.logonTime);
}

void takePortText(CallerSession& caller, const std::string& portText) {
  caller.comPortText = portText;
  caller.comPort = portNumberFromText(portText);
  if (caller.comPort < 1 || caller.comPort > 15) {
    caller.comPort = 0;
    caller.baudRate = "LOCAL";
  }
}

void readLogonLine(CallerSession& caller, const std::string& line) {
  caller.callInfoLine11 = line;
  std::string time = part(line, 1, 5);
  std::erase(time, ' ');
  caller.logonTime = time;
  caller.logonMinute = minutesFromTimeText(time);
}

}  // namespace varra
