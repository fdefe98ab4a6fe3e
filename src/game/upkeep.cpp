#include "game/upkeep.h"

#include <vector>

#include "display/text_output.h"
#include "game/game_steps.h"
#include "game/players.h"
#include "game/settings.h"
#include "platform/files.h"

namespace varra {
namespace {

// A name in the written-item form.
std::string nameItem(const std::string& name) { return "\"" + name + "\""; }

// The month number of a date text mm-dd-yyyy.
int monthOf(std::string_view date) {
  int month = 0;
  for (char c : date.substr(0, 2)) {
    if (c < '0' || c > '9') break;
    month = month * 10 + (c - '0');
  }
  return month;
}

// Last month's top player: the first entry of the top-ten data file, whose
// line 1 names the bulletin and is skipped whole.
void takeLastMonthTop(Game& game) {
  GameSettings& s = game.settings;
  s.monthHighScore = Fixed4{};
  s.monthHighName = "Nobody";
  const Files& files = game.session.files();
  if (!files.exists(kTopTenDataFile)) return;
  std::vector<std::string> items;
  const std::vector<std::string> lines = files.readLines(kTopTenDataFile);
  for (size_t n = 1; n < lines.size() && items.size() < 2; ++n) {
    const std::vector<std::string> lineItems = splitInputItems(lines[n]);
    items.insert(items.end(), lineItems.begin(), lineItems.end());
  }
  if (items.size() < 2) return;
  s.monthHighScore = fixed4FromItem(items[0]);
  s.monthHighName = items[1];
}

}  // namespace

void createTodayFile(Game& game) {
  game.errorStep = gamestep::CreateToday;
  const Files& files = game.session.files();
  if (!files.exists(kTodayFile)) files.writeLines(kTodayFile, {nameItem("JOE NOBODY")});
}

bool isNewMonth(float maintenanceMonth, std::string_view currentDate) {
  if (maintenanceMonth == 12 && currentDate.substr(0, 2) == "01") return true;
  return monthOf(currentDate) > maintenanceMonth;
}

void runDailyUpkeep(Game& game) {
  game.errorStep = gamestep::DailyUpkeep;
  const std::string today = dateText(game.session.now());
  if (today == game.settings.maintenanceDate) return;
  game.settings.maintenanceDate = game.play.sessionDate;
  writeSettings(game);
  game.errorStep = gamestep::ResetToday;
  game.session.files().writeLines(kTodayFile, {nameItem("Joe Nobody")});
  if (isNewMonth(game.settings.maintenanceMonth, today)) resetMonth(game);
}

void resetMonth(Game& game) {
  Session& session = game.session;
  const Files& files = session.files();
  clearScreen(session, 0);
  const std::string today = dateText(session.now());
  showText(session, "NEW MONTH! -- Resetting door -- please wait....", 12, 0, 1, 0, 1, 1, 0, 1,
           0, 0);
  game.errorStep = gamestep::MonthSettings;
  game.settings.maintenanceDate = today;
  game.settings.maintenanceMonth = static_cast<float>(monthOf(today));
  writeSettings(game);
  game.errorStep = gamestep::DeletePlayers;
  files.remove(kPlayersFile);
  game.errorStep = gamestep::LastMonthTop;
  takeLastMonthTop(game);
  game.errorStep = gamestep::MonthSettingsAgain;
  writeSettings(game);
  game.errorStep = gamestep::DeleteTopTen;
  files.remove(kTopTenDataFile);
}

PlayCount countPlaysToday(Game& game) {
  game.errorStep = gamestep::CountPlays;
  GameSession& play = game.play;
  const std::string& name = game.session.caller.userName;
  const float limit = game.settings.playsPerDay;
  play.playNumber = 0;
  for (const std::string& line : game.session.files().readLines(kTodayFile)) {
    for (const std::string& item : splitInputItems(line)) {
      if (item == name && ++play.playNumber > limit) return PlayCount::OutOfPlays;
      if (play.playNumber == 0) play.playNumber = 1;
    }
  }
  return play.playNumber > limit ? PlayCount::OutOfPlays : PlayCount::Allowed;
}

void recordPlayToday(Game& game) {
  game.errorStep = gamestep::RecordPlay;
  game.session.files().append(kTodayFile, nameItem(game.session.caller.userName) + "\r\n");
}

PlayCount takePlayToday(Game& game) {
  const PlayCount count = countPlaysToday(game);
  if (count == PlayCount::Allowed) recordPlayToday(game);
  return count;
}

}  // namespace varra
