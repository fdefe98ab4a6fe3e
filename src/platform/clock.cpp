/*
 * Turns a LocalTime into the fixed-width text forms and reads the system clock as a LocalTime and
 * as a tick count since local midnight. Both RealClock methods convert through localtime_r, so
 * they follow the local time zone.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace varra {

std::string dateText(const LocalTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string timeText(const LocalTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// Keeps the first five characters of "hh:mm:ss", so 09:05:30 gives "09:05".
std::string hoursAndMinutes(const LocalTime& t) { return timeText(t).substr(0, 5); }

int minuteOfDay(const LocalTime& t) { return t.hour * 60 + t.minute; }

int32_t secondsSinceMidnight(const LocalTime& t) {
  return t.hour * 3600 + t.minute * 60 + t.second;
}

LocalTime RealClock::now() const {
  const std::time_t seconds = std::time(nullptr);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour, parts.tm_min, parts.tm_sec};
}

int64_t RealClock::ticks() const {
  using namespace std::chrono;
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
  std::tm parts{};
  localtime_r(&seconds, &parts);
  // Whole seconds since local midnight in milliseconds, plus the sub-second part taken from the
  // epoch milliseconds modulo 1000.
  const int64_t millisToday =
      (parts.tm_hour * 3600LL + parts.tm_min * 60 + parts.tm_sec) * 1000 +
      duration_cast<milliseconds>(sinceEpoch).count() % 1000;
  // Scales milliseconds to 18.2 Hz ticks. At 01:00:00 the 3,600,000 ms give 3,600,000 * 182 /
  // 10000 = 65,520 ticks.
  return millisToday * 182 / 10000;
}

}  // namespace varra
