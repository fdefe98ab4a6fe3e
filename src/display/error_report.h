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
// The large error screen: the window cleared, the bell, "ERROR!" as above,
// and the cursor at row 20, column 20 for the message beneath it.
void drawErrorScreen(LocalScreen& screen);

// Appends the failure to VESTIB.ERR, its line and, when there is a detail
// (what failed: the path as used and the system's reason), the detail on an
// indented line below it; then ends the program with the failure's exit
// code, the same lines for standard error. When VESTIB.ERR cannot be
// written, standard error also says so.
[[noreturn]] void recordFailure(Session& session, int number, int step, const std::string& detail);

// Shows the failure on the local screen, waits, and records it as above.
[[noreturn]] void reportError(Session& session, int number, int step,
                              const std::string& detail = {});

// Runs body; a failure from it ends in the error report: a PlatformError at
// the marker's step as it stands then, a StepFailure at its own step.
template <typename Body>
decltype(auto) reportedAtStep(Session& session, const StepMarker& marker, Body&& body) {
  try {
    return body();
  } catch (const PlatformError& e) {
    reportError(session, e.number(), marker.current(), e.what());
  } catch (const StepFailure& failure) {
    reportError(session, failure.number, failure.step, failure.detail);
  }
}

}  // namespace varra
