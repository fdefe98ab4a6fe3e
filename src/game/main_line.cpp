#include "game/main_line.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bulletins/top_ten.h"
#include "display/error_report.h"
#include "display/text_output.h"
#include "door/caller_input.h"
#include "door/leave_door.h"
#include "door/local_line.h"
#include "door/session_guards.h"
#include "door/start_door.h"
#include "game/game_files.h"
#include "game/game_steps.h"
#include "game/players.h"
#include "game/scores_log.h"
#include "game/screens.h"
#include "game/settings.h"
#include "game/upkeep.h"
#include "game/word_game.h"
#include "platform/errors.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

constexpr int kLeastKeyboardTimeout = 240;

// With the local display off the sysop still learns who is on, on the local
// screen only.
void noteDisplayOff(Session& session) {
  LocalScreen& screen = session.screen();
  screen.clearWindow();
  screen.write("LOCAL display toggled off.\r\n" + session.caller.userName +
               " is currently online.\r\n");
}

// Step 15: the player's name typed at the local keyboard, on the next line
// again until it shows a character.
void askLocalName(Game& game) {
  Session& session = game.session;
  game.errorStep.at(gamestep::LocalLogon);
  LocalScreen& screen = session.screen();
  screen.clearWindow();
  // A name without a visible character would be nobody's: asked again.
  for (;;) {
    screen.write("Logon Name (Real Name): ");
    const std::optional<std::string> name = readLocalLine(session);
    if (!name) leaveDoor(session, Farewell::Show);  // the keyboard ended: nobody is there
    if (hasVisibleCharacter(*name)) {
      session.caller.userName = *name;
      return;
    }
  }
}

// Steps 7 to 16: settings, display switches, word list, chance and the name.
void prepareSession(Game& game) {
  Session& session = game.session;
  CallerSession& caller = session.caller;
  readSettings(game);
  if (caller.localMode == 1) caller.screenDisplay = true;
  if (!caller.screenDisplay) noteDisplayOff(session);
  if (caller.keyboardTimeout < kLeastKeyboardTimeout) caller.keyboardTimeout = kLeastKeyboardTimeout;
  clearScreen(session, PcColour::Black);
  game.errorStep.at(gamestep::OpenWordList);
  openWordList(game);
  caller.ansiEnabled = caller.graphics = true;
  game.random.seed(static_cast<std::mt19937::result_type>(session.platform.clock.ticks()));
  if (session.commandLine == "LOCAL") askLocalName(game);
  caller.userName = upperCasedAscii(trimmedBlanks(caller.userName));
}

// The out-of-plays path: nothing more is written.
[[noreturn]] void refusePlay(Session& session) {
  clearScreen(session, PcColour::Black);
  showText(session, "You are out of plays for today! Try again tomorrow!",
           {.fg = PcColour::LightRed, .blink = true, .row = 12, .col = 1, .centre = true});
  pauseSeconds(session, 4);
  clearScreen(session, PcColour::Black);
  leaveDoor(session, Farewell::Show);
}

// Steps 17 to 25: the log, today.dat, the running totals, the upkeep, the
// plays-per-day check and the caller's record.
void keepBooks(Game& game) {
  GameSettings& settings = game.settings;
  GameSession& play = game.play;
  writeLogEntry(game);
  createTodayFile(game);
  play.wordsLeft = settings.wordsPerPlay;
  settings.totalPlays.tenThousandths += Fixed4::whole(1).tenThousandths;
  settings.lastPlayedDate = play.sessionDate;
  runDailyUpkeep(game);
  if (takePlayToday(game) == PlayCount::OutOfPlays) refusePlay(game.session);
  findPlayer(game);
  play.playsLeft = std::trunc(settings.playsPerDay - play.playNumber);
}

[[noreturn]] void playGame(Game& game) {
  prepareSession(game);
  keepBooks(game);
  game.errorStep.at(gamestep::TitleScreen);
  showTitleScreen(game);
  waitForEnter(game.session);
  game.errorStep.at(gamestep::PlayWords);
  playWords(game);
  finishPlay(game);
}

}  // namespace

std::optional<std::string> informationText(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string& first = arguments.front();
  if (first == "--version") return std::string("Varra! ") + kProgramVersion + "\n";
  if (first != "--help" && first != "-h") return std::nullopt;
  return "Usage: varra <door-configuration-file> [/FD]   the caller the BBS hands over\n"
         "       varra LOCAL                              a game on this terminal\n"
         "       varra UTILITY                            the sysop's setup menu\n"
         "       varra --help | -h | --version\n"
         "\n"
         "Run it in the game directory. /FD: the caller is on the standard input and\n"
         "output. In a shell, quote a name with \"!\": varra 'varra!.cfg' /FD\n"
         "Exit code 0: a normal end; 1: a failure, recorded in VESTIB.ERR; 2: a command\n"
         "line it cannot run. More in man varra and in the sysop's guide, sysop.md,\n"
         "installed in share/doc/varra.\n";
}

std::optional<std::string> usageError(const std::vector<std::string>& arguments) {
  const auto isUnknownOption = [](const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
  };
  const bool blank = trimmedBlanks(commandLineText(arguments)).empty();
  if (!blank && std::none_of(arguments.begin(), arguments.end(), isUnknownOption)) return std::nullopt;
  return std::string(kUsageLine) + "\n";
}

std::string commandLineText(const std::vector<std::string>& arguments) {
  std::string text;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  return upperCasedAscii(withoutLeadingBlanks(text));
}

void finishPlay(Game& game) {
  Session& session = game.session;
  // Word records are read by number as they are drawn and nothing stays open
  // between reads, so there is no word list to close; the step stays marked.
  game.errorStep.at(gamestep::CloseWordList);
  clearScreen(session, PcColour::Black);
  game.errorStep.at(gamestep::LastPlayed);
  game.settings.lastPlayedDate = dateText(session.now());
  writeSettings(game);
  checkAllTimeHigh(game);
  savePlayer(game);
  game.errorStep.at(gamestep::TopTen);
  addTopTenScore(session, game.play.playerScore);
  copyBulletins(game);
  offerTopTen(game);
}

namespace {

[[noreturn]] void runSteps(Session& session, const std::string& commandLine) {
  session.commandLine = commandLine;
  DoorState& door = session.door;
  door.programTitle = "Varra!";
  door.versionText = std::string(" Version ") + kProgramVersion;
  door.gameTitle = kGameTitle;
  startDoor(session);
  Game game(session);
  game.play.sessionDate = dateText(session.now());
  // The game's error trap: every failure from here on ends in the error
  // report with the step the game last marked.
  reportedAtStep(session, game.errorStep, [&] { playGame(game); });
  throw ProgramEnd{0};  // not reached: playGame ends the program
}

}  // namespace

void runProgram(Session& session, const std::string& commandLine) {
  // A hang-up that ends a wait for a game file's lock leaves as a lost
  // carrier does, before anything of the play is recorded. (Written out
  // rather than through actingOnHangup so the compiler sees no way back.)
  try {
    runSteps(session, commandLine);
  } catch (const HangupDuringWait&) {
    handleCarrierLoss(session);
  }
}

}  // namespace varra
