#pragma once
// The run-time error report: shown locally, appended to VESTIB.ERR, program end.
#include <string>

#include "dropfiles/session.h"
#include "platform/errors.h"

namespace varra {

// The game directory's record of failures, one line each; it only grows.
inline constexpr const char* kErrorFile = "VESTIB.ERR";

// The message of an error number ("Undefined error" when unknown).
std::string errorMessage(int number);
// The VESTIB.ERR line, without the CR LF.
std::string errorReportLine(int number, int step, const LocalTime& at);
// Number as written in the game's text lines: sign position, digits, one blank.
std::string signedNumberText(long long value);
// Digits in groups of three: 1234567 gives "1,234,567"; 0 gives "0".
std::string groupedNumber(int64_t value);

// Draws "ERROR!" in large letters of '#' from row 8, column 20, blinking
// bright white on red; cells of clear dots are left as they are.
void drawLargeError(LocalScreen& screen);

// Shows the failure, appends it to VESTIB.ERR and ends the program. When
// VESTIB.ERR cannot be written, the line goes to standard error at the end.
[[noreturn]] void reportError(Session& session, int number, int step);

// Runs body; a failure from it ends in the error report: a PlatformError at
// `step` as it stands then, a StepFailure at its own step.
template <typename Body>
decltype(auto) reportedAtStep(Session& session, const int& step, Body&& body) {
  try {
    return body();
  } catch (const PlatformError& e) {
    reportError(session, e.number(), step);
  } catch (const StepFailure& failure) {
    reportError(session, failure.number, failure.step);
  }
}

}  // namespace varra
