#include "game/upkeep.h"

#include <vector>

#include "display/text_output.h"
#include "game/game_files.h"
#include "game/game_steps.h"
#include "game/players.h"
#include "game/settings.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

// The month number of a date text mm-dd-yyyy.
int monthOf(std::string_view date) { return leadingCount(date.substr(0, 2), 99); }

// Last month's top player: the first entry of the top-ten data file, whose
// line 1 names the bulletin and is skipped whole.
void takeLastMonthTop(Game& game) {
  GameSettings& s = game.settings;
  s.monthHighScore = Fixed4{};
  s.monthHighName = "Nobody";
  const Files& files = game.session.files();
  const std::string dataFile = topTenDataFile();
  if (!files.exists(dataFile)) return;
  std::vector<std::string> items;
  const std::vector<std::string> lines = files.readLines(dataFile);
  for (size_t n = 1; n < lines.size() && items.size() < 2; ++n) {
    const std::vector<std::string> lineItems = splitInputItems(lines[n]);
    items.insert(items.end(), lineItems.begin(), lineItems.end());
  }
  if (items.size() < 2) return;
  s.monthHighScore = fixed4FromItem(items[0]);
  s.monthHighName = items[1];
}

// Shown before sysop.cfg's lock is taken: a send to a caller who stopped
// reading may wait, and other nodes must not wait with it.
void showNewMonthNotice(Game& game) {
  Session& session = game.session;
  clearScreen(session, PcColour::Black);
  showText(session, "NEW MONTH! -- Resetting door -- please wait....",
           {.fg = PcColour::LightRed, .blink = true, .row = 1, .col = 1, .centre = true});
}

// Runs with sysop.cfg's lock held, taken before players.dat's and the top-ten
// data file's (the one order of every step that holds more than one lock).
// Last month's best is kept in memory only: the settings are written once,
// by the caller, after every file has been reset.
void resetMonthFiles(Game& game) {
  const Files& files = game.session.files();
  game.errorStep.at(gamestep::DeletePlayers);
  {
    const FileLock playersLock = files.lock(kPlayersFile);
    files.remove(kPlayersFile);
  }
  game.errorStep.at(gamestep::LastMonthTop);
  const std::string topTenFile = topTenDataFile();
  const FileLock topTenLock = files.lock(topTenFile);
  takeLastMonthTop(game);
  game.errorStep.at(gamestep::DeleteTopTen);
  files.remove(topTenFile);
}

// The new date (and month) is what tells later runs that the upkeep is done,
// so it is recorded after everything it stands for: a run that ends half way
// leaves the old date, and the next run does the whole upkeep again. Every
// step before it gives the same result when done twice.
void recordUpkeepDone(Game& game, const FileLock& settingsLock, bool newMonth) {
  GameSettings& s = game.settings;
  if (newMonth) {
    game.errorStep.at(gamestep::MonthSettings);
    s.maintenanceDate = dateText(game.session.now());
    s.maintenanceMonth = static_cast<float>(monthOf(s.maintenanceDate));
  } else {
    game.errorStep.at(gamestep::DailyUpkeep);
    s.maintenanceDate = game.play.sessionDate;
  }
  writeSettings(game, settingsLock);
}

void appendPlay(Game& game) {
  game.errorStep.at(gamestep::RecordPlay);
  const Files& files = game.session.files();
  // A last line without its line end (a hand edit) would swallow this name.
  const std::string text = files.exists(kTodayFile) ? files.readAll(kTodayFile) : "";
  const std::string lineEnd = !text.empty() && text.back() != '\n' ? "\r\n" : "";
  files.append(kTodayFile, lineEnd + quotedItem(storedName(game.session.caller.userName)) + "\r\n");
}

// Two nodes that see a new day at once must run its upkeep once: the day is
// tested under sysop.cfg's lock against the date on disk, and the lock is
// held until today.dat and the month's files are reset. The test always
// waits for the lock: a node that read the new date while another was still
// resetting would otherwise count its play in a list about to be emptied.
// Without noticeShown, a new month is left alone and reported (true), for its
// notice to be shown with the lock given back.
bool runUpkeepLocked(Game& game, const std::string& today, bool noticeShown) {
  game.errorStep.at(gamestep::DailyUpkeep);
  const FileLock settingsLock = lockSettings(game);
  refreshSettings(game, settingsLock);
  if (today == game.settings.maintenanceDate) return false;
  const bool newMonth = isNewMonth(game.settings.maintenanceMonth, today);
  if (newMonth && !noticeShown) return true;
  game.errorStep.at(gamestep::ResetToday);
  {
    const Files& files = game.session.files();
    const FileLock todayLock = files.lock(kTodayFile);
    files.writeLines(kTodayFile, {quotedItem("Joe Nobody")});
  }
  if (newMonth) resetMonthFiles(game);
  recordUpkeepDone(game, settingsLock, newMonth);
  return false;
}

}  // namespace

// Every node of the BBS counts, adds to and empties today.dat under its lock,
// so a play recorded by one node is never lost to another's new-day reset.
// An empty one (as the default game directory ships it, for directories
// the door may not add files to) is started as a missing one is.
void createTodayFile(Game& game) {
  game.errorStep.at(gamestep::CreateToday);
  const Files& files = game.session.files();
  const FileLock lock = files.lock(kTodayFile);
  if (!files.exists(kTodayFile) || files.size(kTodayFile) == 0)
    files.writeLines(kTodayFile, {quotedItem("JOE NOBODY")});
}

bool isNewMonth(float maintenanceMonth, std::string_view currentDate) {
  if (maintenanceMonth == 12 && currentDate.substr(0, 2) == "01") return true;
  return monthOf(currentDate) > maintenanceMonth;
}

// The day is tested again after the notice: another node may have done the
// reset meanwhile.
void runDailyUpkeep(Game& game) {
  const std::string today = dateText(game.session.now());
  if (!runUpkeepLocked(game, today, false)) return;
  showNewMonthNotice(game);
  runUpkeepLocked(game, today, true);
}

PlayCount countPlaysToday(Game& game) {
  game.errorStep.at(gamestep::CountPlays);
  GameSession& play = game.play;
  const std::string name = storedName(game.session.caller.userName);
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

// One step under one lock: the same caller on two nodes cannot both take the
// last play of the day.
PlayCount takePlayToday(Game& game) {
  game.errorStep.at(gamestep::CountPlays);
  const FileLock lock = game.session.files().lock(kTodayFile);
  const PlayCount count = countPlaysToday(game);
  if (count == PlayCount::Allowed) appendPlay(game);
  return count;
}

}  // namespace varra
