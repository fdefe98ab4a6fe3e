// The run-time error report: the single end point of every trapped failure.
#include "display/error_report.h"

#include <array>
#include <exception>

#include "display/large_letters.h"
#include "platform/errors.h"

namespace varra {

namespace {

struct ErrorText {
  int number;
  std::string_view message;
};

constexpr std::array<ErrorText, 31> kErrorTexts = {{
    {1, "NEXT without FOR"},       {2, "Syntax Error"},
    {3, "RETURN without GOSUB"},   {4, "Out of DATA"},
    {5, "Illegal Function Call"},  {6, "Overflow"},
    {7, "Out of Memory"},          {9, "Subscript out of range"},
    {10, "Duplicate Definition"},  {11, "Division by Zero"},
    {13, "Type Mismatch"},         {14, "Out of String Space"},
    {24, "Device Timeout"},        {26, "FOR without NEXT"},
    {29, "WHILE without WEND"},    {30, "WEND without WHILE"},
    {50, "FIELD overflow"},        {52, "Bad File Number"},
    {53, "File not found"},        {54, "Bad File Mode"},
    {55, "File already OPEN"},     {57, "Device I/O Error"},
    {58, "File Already Exists"},   {61, "Disk Full"},
    {62, "Input Past End"},        {63, "Bad record number"},
    {64, "Bad file name"},         {68, "Device unavailable"},
    {70, "Permission denied"},     {75, "Path/File access error"},
    {76, "Path not found"},
}};

constexpr int kWaitTicks = 37;  // two seconds of the 18.2 Hz timer

// Steps of the start-up and the drop-file readers, reached before the session
// is set up: the report is shown locally whatever the drop file said.
bool isStartUpStep(int step) {
  return step >= 10 && step <= 70 && step % 10 == 0;
}

void showReport(LocalScreen& screen, int number) {
  drawErrorScreen(screen);
  screen.setColours(PcColour::LightRed, PcColour::Black, true);  // blinking
  screen.write(errorMessage(number));
  screen.setColours(PcColour::White, PcColour::Black);
  screen.write("  Aborting.......\r\n");
}

}  // namespace

std::string errorMessage(int number) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) return std::string(e.message);
  }
  return "Undefined error";
}

std::string errorReportLine(int number, int step, const LocalTime& at) {
  return "Vestibule: ERROR # " + signedNumberText(number) + " in Line" + signedNumberText(step) + " ON " +
         dateText(at) + " AT " + timeText(at);
}

void drawLargeError(LocalScreen& screen) {
  drawLargeText(screen, "ERROR!", {8, 20}, '#', Attribute::of(PcColour::White, PcColour::Red, true));
}

void drawErrorScreen(LocalScreen& screen) {
  screen.clearWindow();
  screen.bell();
  drawLargeError(screen);
  screen.placeCursor({20, 20});
}

void recordFailure(Session& session, int number, int step, const std::string& detail) {
  std::string lines = errorReportLine(number, step, session.now()) + "\r\n";
  if (!detail.empty()) lines += "  " + detail + "\r\n";
  std::string forStandardError = lines;
  std::erase(forStandardError, '\r');
  try {
    session.files().append(kErrorFile, lines);
  } catch (const std::exception& e) {
    // The game directory is not writable or the disk is full: the sysop
    // learns of the failure (and of this one) on standard error instead.
    forStandardError += "Vestibule: the lines above are not in " + std::string(kErrorFile) +
                        " (" + e.what() + ")\n";
  }
  throw ProgramEnd{exitcode::Failure, forStandardError};
}

void reportError(Session& session, int number, int step, const std::string& detail) {
  CallerSession& c = session.caller;
  if (isStartUpStep(step)) {
    c.localMode = 1;
    c.screenDisplay = true;
  }
  showReport(session.screen(), number);
  session.platform.idle.sleepTicks(kWaitTicks, true);
  recordFailure(session, number, step, detail);
}

}  // namespace varra
