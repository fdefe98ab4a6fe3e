#pragma once
// The ways control leaves normal flow: a failed file or device operation
// (carrying the error number the error report shows), the same failure tagged
// with its step, and the end of the program.
#include <stdexcept>
#include <string>

namespace varra {

// Error numbers shown by the error report and written to VESTIB.ERR.
namespace errnum {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DeviceTimeout = 24;
inline constexpr int BadFileNumber = 52;
inline constexpr int DeviceIoError = 57;
inline constexpr int FileNotFound = 53;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadRecordNumber = 63;
inline constexpr int BadFileName = 64;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace errnum

// A failure of a file, device or arithmetic operation. It is tagged with the
// step it happened in (StepMarker) on its way to the error report.
class PlatformError : public std::runtime_error {
 public:
  PlatformError(int number, const std::string& detail)
      : std::runtime_error(detail), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// The program's exit codes: a normal end (a hang-up and a time-out too), a
// failure that ended the door, and a command line the program cannot use.
namespace exitcode {
inline constexpr int Normal = 0;
inline constexpr int Failure = 1;
inline constexpr int Usage = 2;
}  // namespace exitcode

// Thrown to end the program; only main catches it. Deliberately not a
// std::exception so that no generic handler swallows it.
struct ProgramEnd {
  int exitCode = exitcode::Normal;
  // Lines for standard error, written once the local screen has been given
  // back, so that no drawing covers them, and only when standard error does
  // not lead to the caller.
  std::string standardError = {};
};

// A failure tagged with the step it happened in, on its way to the error
// report. The layers below the report raise it; the layers that show the
// report catch it (reportedAtStep).
struct StepFailure {
  int number = 0;
  int step = 0;
  // What failed and why, for the sysop: the path as used and the system's reason.
  std::string detail = {};
  bool operator==(const StepFailure&) const = default;
};

// The step a failure is reported at, the number VESTIB.ERR shows "in Line".
// Code marks each step as it starts (at); a PlatformError raised inside a
// region run under the marker (atStep, reportedAtStep) carries the step
// marked last. A marker made with a step keeps it for a fixed region; one
// never marked carries 0, no step.
class StepMarker {
 public:
  constexpr StepMarker() = default;
  constexpr explicit StepMarker(int step) : step_(step) {}
  constexpr void at(int step) { step_ = step; }
  constexpr int current() const { return step_; }

 private:
  int step_ = 0;
};

// Runs body; a PlatformError from it goes on as a StepFailure at the step
// the marker holds when the failure happens.
template <typename Body>
decltype(auto) atStep(const StepMarker& marker, Body&& body) {
  try {
    return body();
  } catch (const PlatformError& e) {
    throw StepFailure{e.number(), marker.current(), e.what()};
  }
}

// Maps an errno value onto the error numbers above.
int errorNumberFromErrno(int errnoValue);

}  // namespace varra
