// A new installation: the game directory as the sample data/ ships it.
#include <gtest/gtest.h>

#include "game/bookkeeping_fixture.h"
#include "game/game_files.h"
#include "game/players.h"
#include "game/settings.h"
#include "game/upkeep.h"
#include "support/file_bytes.h"

namespace varra::testing {
namespace {

const std::filesystem::path kDataDir = std::filesystem::path(VARRA_SOURCE_DIR) / "data";

class FreshInstallation : public GameFilesTest {};

// Whatever month it is installed in, the first play starts a new day and a
// new month: nothing of the sample's dates keeps "monthly" scores for long.
TEST_F(FreshInstallation, FirstPlayInAnyMonthStartsADayAndAMonth) {
  const std::string sample = readExistingFile(kDataDir / "sysop.cfg");
  ASSERT_FALSE(HasFailure());
  for (int month = 1; month <= 12; ++month) {
    const LocalTime day{2027, month, 14, 9, 0, 0};
    SCOPED_TRACE(dateText(day));
    writeFile("sysop.cfg", sample);
    writeFile(kPlayersFile, std::string(39, 'p'));  // stands for a month's records
    platform.clock.set(day);
    game.play.sessionDate = dateText(day);
    readSettings(game);
    runDailyUpkeep(game);
    EXPECT_EQ(game.settings.maintenanceDate, dateText(day));
    EXPECT_EQ(game.settings.maintenanceMonth, static_cast<float>(month));
    EXPECT_FALSE(fileExists(kPlayersFile)) << "the monthly reset deletes it";
    EXPECT_EQ(readFile(kTodayFile), "\"Joe Nobody\"\r\n");
    EXPECT_EQ(game.settings.monthHighName, "Nobody");
  }
}

}  // namespace
}  // namespace varra::testing
