#pragma once
// Date and time of day at one-second resolution, and the PC's 18.2 Hz tick.
#include <cstdint>
#include <string>

namespace varra {

struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

// "mm-dd-yyyy" and "hh:mm:ss", the forms every game file uses.
std::string dateText(const LocalTime& t);
std::string timeText(const LocalTime& t);
// "hh:mm", the form of a logon time.
std::string hoursAndMinutes(const LocalTime& t);
int32_t secondsSinceMidnight(const LocalTime& t);
int minuteOfDay(const LocalTime& t);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
  // Ticks of the 18.2 Hz timer since midnight.
  virtual int64_t ticks() const = 0;
};

class RealClock final : public Clock {
 public:
  LocalTime now() const override;
  int64_t ticks() const override;
};

}  // namespace varra
