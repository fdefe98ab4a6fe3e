#include "game/scores_log.h"

#include "display/error_report.h"
#include "display/text_output.h"
#include "door/caller_input.h"
#include "door/leave_door.h"
#include "door/screen_file.h"
#include "game/game_files.h"
#include "game/game_steps.h"
#include "game/settings.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

void showLine(Session& session, const char* text, int row, bool blink) {
  showText(session, text, {.blink = blink, .row = row, .col = 1, .centre = true, .markup = true});
}

// One copy to the path as sysop.cfg gives it, without blanks at its ends. A
// failure is shown at row 20 of the local screen only, where the command
// interpreter's own message used to appear: the row is cleared first and the
// notice cut to it, so no part of an earlier notice stays beside or below it.
// The notice names the bulletin in lower case, as the sysop's guide lists it.
void copyBulletin(Session& session, const std::string& from, const std::string& path) {
  const std::string to = trimmedBlanks(path);
  try {
    session.files().copy(from, to);
  } catch (const PlatformError& e) {
    const std::string notice =
        "Cannot copy " + lowerCasedAscii(from) + " to " + to + ": " + errorMessage(e.number());
    LocalScreen& screen = session.screen();
    screen.placeCursor({20, 1});
    screen.write("\x1b[K" + notice.substr(0, kScreenCols) + "\r\n");
  }
}

}  // namespace

std::string logEntryLine(const std::string& userName, const LocalTime& at) {
  return userName + " enter the door on " + dateText(at) + " at " + timeText(at);
}

void writeLogEntry(Game& game) {
  game.errorStep.at(gamestep::LogEntry);
  Session& session = game.session;
  session.files().append(kLogFile, logEntryLine(storedName(session.caller.userName), session.now()) + "\r\n");
}

// The score is held against the high on disk, under sysop.cfg's lock: of two
// nodes finishing together only a score above the other's takes the record.
// The line for the caller is shown once the lock is given back.
void checkAllTimeHigh(Game& game) {
  game.errorStep.at(gamestep::AllTimeHigh);
  Session& session = game.session;
  GameSettings& s = game.settings;
  showLine(session, "^--^ Checking ALLTIME HIGH SCORE ^--^", 1, false);
  const Fixed4 score = Fixed4::whole(game.play.playerScore);
  {
    const FileLock lock = lockSettings(game);
    refreshSettings(game, lock);
    if (score <= s.allTimeHighScore) return;
    s.allTimeHighName = storedName(session.caller.userName);
    s.allTimeHighScore = score;
    s.allTimeHighDate = dateText(session.now());
    writeSettings(game, lock);
  }
  showLine(session, "^--^ You have the ALLTIME HIGH SCORE!! ^--^", 3, true);
}

bool bulletinCopiesOff(const std::string& colourBulletinPath) {
  return upperCasedAscii(trimmedBlanks(colourBulletinPath)) == "NONE";
}

void copyBulletins(Game& game) {
  game.errorStep.at(gamestep::CopyBulletins);
  Session& session = game.session;
  showLine(session, "^--^ Writing Bulletins ^--^", 5, false);
  if (bulletinCopiesOff(game.settings.colourBulletinPath)) return;
  // Under the top-ten lock, so that no node copies bulletins that another is
  // replacing, and the copies end as the last update left the bulletins.
  const FileLock lock = session.files().lock(topTenDataFile());
  copyBulletin(session, colourBulletinFile(), game.settings.colourBulletinPath);
  copyBulletin(session, plainBulletinFile(), game.settings.asciiBulletinPath);
}

void offerTopTen(Game& game) {
  game.errorStep.at(gamestep::OfferTopTen);
  Session& session = game.session;
  showLine(session, "Would you like to view the %^TOP TEN^ (Y/N)", 7, false);
  readInput(session, {.timeLimit = 180,
                      .echoFg = PcColour::Black,
                      .promptFg = PcColour::Black,
                      .row = 22,
                      .col = 1,
                      .echo = false});
  const std::string& key = session.door.inputText;
  if (key == "Y" || key == "y") {
    clearScreen(session, PcColour::Black);
    showScreenFile(session, colourBulletinFile(), ScreenStart::TopLeft);
    waitForEnter(session);
  }
  clearScreen(session, PcColour::Black);
  leaveDoor(session, Farewell::Show);
}

}  // namespace varra
