#pragma once
// Time that moves only when a test (or a fake wait) moves it.
#include <cstdint>

#include "platform/clock.h"

namespace varra {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(LocalTime start = {1995, 12, 25, 14, 3, 22}) : now_(start) {}
  LocalTime now() const override { return now_; }
  int64_t ticks() const override;
  void set(const LocalTime& t) { now_ = t; subSecondTicks_ = 0; }
  void advanceSeconds(int64_t seconds);
  void advanceTicks(int64_t ticks);

 private:
  LocalTime now_;
  int64_t subSecondTicks_ = 0;  // ticks beyond the whole second, scaled by 10
};

}  // namespace varra
