// The sysop's setup menu (module UTILITY): the reset from scratch and the two
// configuration files, on the local screen and keyboard only.
#include "utility/setup_utility.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door/local_line.h"
#include "door/session_guards.h"
#include "game/game_files.h"
#include "game/players.h"
#include "game/scores_log.h"
#include "game/settings.h"
#include "game/upkeep.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/pc_colours.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

// Every background of the utility's texts is black but the title's.

enum class AnswerKind { Text, Real, Integer };

// One question of a configuration entry: its heading, the prompt (printed as
// given, no question mark added) and the kind of answer it takes.
struct Question {
  PcColour headingColour;
  std::array<const char*, 2> heading;  // the second line may be absent
  bool emptyLineBeforePrompt;
  const char* prompt;
  AnswerKind kind;
};

constexpr std::array<Question, 4> kDoorQuestions = {{
    {PcColour::White,
     {"Enter the complete PATH/FILENAME to your caller information file:",
      "(DOOR.SYS, CALLINFO.BBS, etc....)"},
     false, "PATH ---> ", AnswerKind::Text},
    {PcColour::White, {"Enter your BBS Name:", nullptr}, false, "BBS ---> ", AnswerKind::Text},
    {PcColour::White, {"Enter the SysOp's first name:", nullptr}, false, "First Name ---> ",
     AnswerKind::Text},
    {PcColour::White, {"Enter the SysOp's last name:", nullptr}, false, "Last Name ---> ",
     AnswerKind::Text},
}};

constexpr const char* kNoBulletins = "If you don't want bulletins created enter NONE";

// sysop.cfg lines 1 to 7, in order.
constexpr std::array<Question, 7> kSysopQuestions = {{
    {PcColour::White, {"Enter the complete PATH & FILENAME to your color bulletin:", kNoBulletins}, true,
     "PATH ---> ", AnswerKind::Text},
    {PcColour::White, {"Enter the complete PATH & FILENAME to your mono bulletin:", kNoBulletins}, true,
     "PATH ---> ", AnswerKind::Text},
    {PcColour::LightBlue, {"How many words per play should a user get?", nullptr}, false,
     "Words Per Play --->", AnswerKind::Real},
    {PcColour::White, {"How many times per day may they play?", nullptr}, false, "Plays Per Day --->",
     AnswerKind::Real},
    {PcColour::LightBlue,
     {"Should the local display be toggled ON or OFF during remote play",
      "of the door? 0=OFF -1=ON"},
     false, "Local Display (0 or -1) --->", AnswerKind::Integer},
    {PcColour::LightBlue,
     {"Should the sysop status lines be toggled ON or OFF during remote and",
      "local play of the door? 1=OFF 0=ON"},
     false, "Local Display (1 or 0) --->", AnswerKind::Integer},
    {PcColour::LightBlue, {"Enter KEYBOARD TIMEOUT period in seconds.", nullptr}, false,
     "Timeout period  (240 minimum) --->", AnswerKind::Integer},
}};

constexpr std::array<const char*, 4> kMenuEntries = {
    "[1] Reset the door from SCRATCH",
    "[2] Make your VARRA.CFG file",
    "[3] Make your SYSOP.CFG file",
    "[4] QUIT",
};

void say(Session& session, PcColour fg, std::string_view line) {
  LocalScreen& screen = session.screen();
  screen.setColours(fg, PcColour::Black);
  screen.write(line);
  screen.write("\r\n");
}

void emptyLines(Session& session, int count) {
  for (int i = 0; i < count; ++i) session.screen().write("\r\n");
}

// Ends a line left open by a prompt, so that what follows starts afresh.
void finishLine(Session& session) {
  LocalScreen& screen = session.screen();
  if (screen.cursor().col != 1) screen.write("\r\n");
}

[[noreturn]] void endOfInput(Session& session) {
  finishLine(session);
  throw ProgramEnd{0};
}

void clearLocalScreen(Session& session) {
  session.screen().setColours(PcColour::LightGrey, PcColour::Black);
  session.screen().clearWindow();
}

bool fitsKind(AnswerKind kind, const std::string& answer) {
  if (kind == AnswerKind::Text) return true;
  // The whole answer is one number: a sign, digits with an optional
  // fraction, an optional exponent.
  if (!isRealText(answer)) return false;
  try {
    if (kind == AnswerKind::Real) {
      realFromItem(answer);
    } else {
      int16FromItem(answer);
    }
    return true;
  } catch (const PlatformError&) {
    return false;  // too large for its field
  }
}

// Prints the prompt and reads the answer on the same line, blanks at both
// ends dropped, until it is of the kind asked for. The end of the keyboard's
// input ends the utility.
std::string ask(Session& session, PcColour fg, const char* prompt, AnswerKind kind) {
  for (;;) {
    session.screen().setColours(fg, PcColour::Black);
    session.screen().write(prompt);
    const std::optional<std::string> line = readLocalLine(session);
    if (!line) endOfInput(session);
    std::string answer = trimmedBlanks(*line);
    if (fitsKind(kind, answer)) return answer;
  }
}

std::vector<std::string> askAll(Session& session, std::span<const Question> questions) {
  std::vector<std::string> answers;
  for (const Question& q : questions) {
    for (const char* line : q.heading) {
      if (line) say(session, q.headingColour, line);
    }
    if (q.emptyLineBeforePrompt) emptyLines(session, 1);
    answers.push_back(ask(session, PcColour::LightGrey, q.prompt, q.kind));
    emptyLines(session, 1);
  }
  return answers;
}

// A deletion that fails is shown on a line of its own and the reset goes on,
// as with the command interpreter's delete; a missing file is no failure.
void deleteFile(Session& session, const std::string& name) {
  try {
    session.files().remove(name);
  } catch (const PlatformError& e) {
    say(session, PcColour::LightGrey, e.what());
  }
}

// Nodes may be playing: each file is reset under its lock, taken in the order
// the game takes them. Every lock is given back before the utility waits for
// the sysop again, or a caller entering the door meanwhile would wait too.
void resetFilesForNewStart(Game& game) {
  Session& session = game.session;
  const FileLock settingsHeld = lockSettings(game);
  say(session, PcColour::LightGrey, "Resetting Who Played Today File.....");
  {
    const FileLock held = session.files().lock(kTodayFile);
    session.files().writeLines(kTodayFile, {"\"Joe Nobody\""});
  }
  say(session, PcColour::LightGrey, "Resetting Player Records.....");
  {
    const FileLock held = session.files().lock(kPlayersFile);
    deleteFile(session, kPlayersFile);
  }
  say(session, PcColour::LightGrey, "Deleting Bulletins.....");
  {
    const std::string dataFile = topTenDataFile();
    const FileLock held = session.files().lock(dataFile);
    deleteFile(session, dataFile);
  }
  say(session, PcColour::LightGrey, "Deleting Log File.....");
  deleteFile(session, kLogFile);
  writeSettings(game, settingsHeld);
}

[[noreturn]] void stop(Session& session, const std::string& why) {
  finishLine(session);
  say(session, PcColour::LightGrey, "Varra! Utility stopped: " + why);
  throw ProgramEnd{0};
}

// A brand-new game directory has no sysop.cfg: say where the first one comes from.
void readSettingsOrStop(Game& game) {
  try {
    readSettings(game);
  } catch (const PlatformError& e) {
    std::string why = e.what();
    if (e.number() == errnum::FileNotFound) {
      why += std::string(" (copy the sample ") + kSettingsFile +
             " of the game's data directory here first)";
    }
    stop(game.session, why);
  }
}

void showMenuOnce(Session& session) {
  Game game(session);
  readSettingsOrStop(game);
  clearLocalScreen(session);
  session.screen().setColours(PcColour::LightGreen, PcColour::LightGrey);
  session.screen().write("Varra! Utility Program v1.1\r\n\r\n");
  for (const char* entry : kMenuEntries) say(session, PcColour::LightGrey, entry);
  emptyLines(session, 1);
  const float selection =
      realFromItem(ask(session, PcColour::LightRed, "Selection ---> ", AnswerKind::Real));
  if (selection == 1) resetFromScratch(game);
  if (selection == 2) makeDoorConfig(game);
  if (selection == 3) makeSysopConfig(game);
  if (selection == 4) throw ProgramEnd{0};
}

}  // namespace

void resetFromScratch(Game& game) {
  Session& session = game.session;
  GameSettings& s = game.settings;
  const std::string today = dateText(session.now());
  clearLocalScreen(session);
  say(session, PcColour::LightGrey, "Resetting Varra!");
  say(session, PcColour::LightGrey, "Resetting High Score.....");
  s.allTimeHighName = "Nobody";
  s.allTimeHighScore = Fixed4{};
  s.allTimeHighDate = "01-01-1990";
  s.monthHighName = "Nobody";
  s.monthHighScore = Fixed4{};
  say(session, PcColour::LightGrey, "Resetting Stats.....");
  s.totalPlays = Fixed4{};
  s.totalHung = Fixed4{};
  s.lastPlayedDate = today;
  say(session, PcColour::LightGrey, "Resetting Maintenance Dates.....");
  s.maintenanceDate = today;
  s.maintenanceMonth = realFromItem(today.substr(0, 2));
  resetFilesForNewStart(game);
  say(session, PcColour::LightGrey, "Complete!!");
  ask(session, PcColour::LightGrey, "PRESS [ENTER] TO CONTINUE", AnswerKind::Text);
}

// A setup screen of its own: cleared, its heading two lines down.
void showSetupHeading(Session& session, PcColour colour, std::string_view heading, int linesAfter) {
  clearLocalScreen(session);
  emptyLines(session, 2);
  say(session, colour, heading);
  emptyLines(session, linesAfter);
}

void makeDoorConfig(Game& game) {
  Session& session = game.session;
  showSetupHeading(session, PcColour::Blue, "Now setting up your configuration file!", 2);
  session.files().writeLines(kDoorConfigFile, askAll(session, kDoorQuestions));
}

void makeSysopConfig(Game& game) {
  Session& session = game.session;
  showSetupHeading(session, PcColour::LightBlue, "Now setting up your SYSOP configuration file!", 1);
  const std::vector<std::string> answers = askAll(session, kSysopQuestions);
  GameSettings& s = game.settings;
  CallerSession& caller = session.caller;
  s.colourBulletinPath = answers[0];
  s.asciiBulletinPath = answers[1];
  s.wordsPerPlay = realFromItem(answers[2]);
  s.playsPerDay = realFromItem(answers[3]);
  takeLocalDisplayItem(s, caller, int16FromItem(answers[4]));
  caller.statusLinesOff = int16FromItem(answers[5]);
  caller.keyboardTimeout = int16FromItem(answers[6]);
  say(session, PcColour::LightMagenta, "That's it!");
  say(session, PcColour::LightRed, "Saving your SYSOP.CFG file.....");
  writeSettings(game);
}

void runSetupUtility(Session& session) {
  session.screen().setWindow(1, kScreenRows);
  // A hang-up that ends a wait for a game file's lock leaves as the door does.
  actingOnHangup(session, [&] {
    try {
      for (;;) showMenuOnce(session);
    } catch (const PlatformError& e) {
      stop(session, e.what());
    }
  });
  throw ProgramEnd{0};  // not reached: the menu and both ways out end the program
}

}  // namespace varra
