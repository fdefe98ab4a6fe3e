#include "support/fake_clock.h"

namespace varra {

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
