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
  const int64_t millisToday =
      (parts.tm_hour * 3600LL + parts.tm_min * 60 + parts.tm_sec) * 1000 +
      duration_cast<milliseconds>(sinceEpoch).count() % 1000;
  return millisToday * 182 / 10000;
}

namespace {

// Days in a month of the proleptic Gregorian calendar.
int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

void addOneDay(LocalTime& t) {
  if (++t.day > daysInMonth(t.year, t.month)) {
    t.day = 1;
    if (++t.month > 12) {
      t.month = 1;
      ++t.year;
    }
  }
}

}  // namespace

int64_t FakeClock::ticks() const {
  return (secondsSinceMidnight(now_) * 182LL + subSecondTicks_) / 10;
}

void FakeClock::advanceSeconds(int64_t seconds) {
  int64_t total = secondsSinceMidnight(now_) + seconds;
  while (total >= 86400) {
    total -= 86400;
    addOneDay(now_);
  }
  now_.hour = static_cast<int>(total / 3600);
  now_.minute = static_cast<int>(total / 60 % 60);
  now_.second = static_cast<int>(total % 60);
}

void FakeClock::advanceTicks(int64_t ticks) {
  // One second is 18.2 ticks; keep the remainder in tenths of a tick.
  subSecondTicks_ += ticks * 10;
  const int64_t wholeSeconds = subSecondTicks_ / 182;
  subSecondTicks_ %= 182;
  advanceSeconds(wholeSeconds);
}

}  // namespace varra
