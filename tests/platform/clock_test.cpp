/*
 * Tests FakeClock on the date and time texts across a year's end, and on its ticks, which run at
 * about 18.2 a second.
 */
#include "platform/clock.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace varra {
namespace {

TEST(FakeClock, TextsAndRollOverMidnightAndMonth) {
  // Two seconds before a new year, so three seconds carry the day, the month and the year over
  // together.
  FakeClock clock({1995, 12, 31, 23, 59, 58});
  EXPECT_EQ(dateText(clock.now()), "12-31-1995");
  EXPECT_EQ(timeText(clock.now()), "23:59:58");
  clock.advanceSeconds(3);
  EXPECT_EQ(dateText(clock.now()), "01-01-1996");
  EXPECT_EQ(timeText(clock.now()), "00:00:01");
  EXPECT_EQ(secondsSinceMidnight(clock.now()), 1);
}

TEST(FakeClock, EighteenTicksAreJustUnderOneSecond) {
  FakeClock clock({2026, 2, 28, 10, 0, 0});
  const int64_t start = clock.ticks();
  clock.advanceTicks(18);
  // Ten o'clock is 36000 seconds past midnight, and 18 ticks are still short of the next second.
  EXPECT_EQ(secondsSinceMidnight(clock.now()), 36000);  // 18 ticks < 18.2
  clock.advanceTicks(1);
  EXPECT_EQ(secondsSinceMidnight(clock.now()), 36001);
  EXPECT_EQ(clock.ticks() - start, 19);
}

}  // namespace
}  // namespace varra
