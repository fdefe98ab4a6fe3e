// Running totals of sysop.cfg at the limits of their 64-bit field: a value
// that rounds past the limit is an overflow, never a total with its sign
// flipped, and every total the door writes reads back as written.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/settings.h"
#include "platform/errors.h"

namespace varra {
namespace {

TEST(SettingsLimits, TotalRoundingPastTheLimitIsOverflow) {
  for (const char* item : {"922337203685477.58075", "922337203685477.58079"}) {
    try {
      EXPECT_EQ(fixed4FromItem(item), Fixed4{INT64_MAX}) << item;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), errnum::Overflow) << item;
    }
  }
}

TEST(SettingsLimits, TotalsWrittenAtTheLimitsReadBack) {
  for (const int64_t total : {INT64_MAX, INT64_MIN, INT64_MIN + 1}) {
    const std::string item = fixed4ItemText(Fixed4{total});
    try {
      EXPECT_EQ(fixed4FromItem(item), Fixed4{total}) << item;
    } catch (const PlatformError& e) {
      ADD_FAILURE() << item << ": " << e.what();
    }
  }
}

TEST(SettingsLimits, ExponentsBeyondAnyTotalAreOverflow) {
  for (const char* item :
       {"1E9223372036854775807", "804E021474831472147483647.5", "1E99999999999999999999"}) {
    try {
      const Fixed4 total = fixed4FromItem(item);
      ADD_FAILURE() << item << " read as " << total.tenThousandths;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), errnum::Overflow) << item;
    }
  }
}

}  // namespace
}  // namespace varra
