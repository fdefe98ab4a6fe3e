// The sysop's bottom lines: the time bookkeeping, the two status lines or the
// help line on rows 24 and 25 of the local screen.
#include "display/status_lines.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "display/bottom_rows.h"
#include "display/error_report.h"

namespace varra {

namespace {

constexpr int kMinutesPerDay = 1440;

// PC glyphs of the arrows in the help line.
constexpr char kArrowUp = '\x18', kArrowDown = '\x19', kArrowRight = '\x1a', kArrowLeft = '\x1b';

// Opens rows 24 and 25 for drawing: full window, cursor hidden, rows blank.
void beginBottomRows(LocalScreen& screen) {
  screen.setWindow(1, kScreenRows);
  screen.setCursorVisible(false);
  clearBottomRows(screen);
}

// Back to the session's window with the cursor where the caller's is.
void endBottomRows(Session& session) {
  LocalScreen& screen = session.screen();
  screen.setWindow(1, 23);
  screen.setColours(PcColour::White, PcColour::Black);
  screen.placeCursor({session.door.cursorRow, session.door.cursorCol});
  screen.setCursorVisible(true);
}

int printNodeNumber(LocalScreen& screen, const CallerSession& c) {
  const std::string node = std::to_string(c.nodeNumber) + (c.nodeNumber < 10 ? " " : "");
  return printAt(screen, {24, 1}, Attribute::of(PcColour::Yellow, PcColour::Red), node);
}

// Minutes right-aligned to end in column 73: four columns when above 999, else
// three; five digits start in column 69, which "HOME=Help" leaves blank.
void printMinutes(LocalScreen& screen, int row, int minutes) {
  std::string text = std::to_string(minutes);
  const int width = std::max(minutes > 999 ? 4 : 3, static_cast<int>(text.size()));
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  printAt(screen, {row, 74 - width}, kBottomRowColours, text);
}

// "##,###", "#,###", "###" and "##" are exactly filled by the numbers that
// reach them; below 10 the number stands with its sign position and a blank.
std::string timesOnText(int timesOn) {
  if (timesOn > 999) return groupedNumber(timesOn);
  if (timesOn > 9) return std::to_string(timesOn);
  return signedNumberText(timesOn);
}

void drawStatusLines(Session& session, const LocalTime& now) {
  const CallerSession& c = session.caller;
  LocalScreen& screen = session.screen();

  int col = printNodeNumber(screen, c);
  const bool corrected = c.localMode == 0 && c.errorCorrecting;
  col = printAt(screen, {24, col}, kBottomRowColours,
                "(" + c.baudRate + (corrected ? "E" : "") + ") " + c.userName);
  const std::string title = session.door.programTitle + session.door.versionText;
  int titleCol = (79 - static_cast<int>(title.size())) / 2;
  if (col > titleCol) titleCol = col + 2;
  printAt(screen, {24, titleCol}, kBottomRowColours, title);
  printMinutes(screen, 24, c.minutesUsed);
  if (isPcboardKind(c)) printAt(screen, {24, 74}, Attribute::of(kInk, kPaper, true), c.sysopFlag.substr(0, 1));
  printAt(screen, {24, 75}, kBottomRowColours, c.logonTime);

  printAt(screen, {25, 1}, kBottomRowColours, c.ansiEnabled ? "G" : "A");
  printAt(screen, {25, 3}, kBottomRowColours, "(" + c.lastCallDate + ")  ");
  printAt(screen, {25, 15}, kBottomRowColours, "Sec(0)=" + std::to_string(c.securityLevel));
  printAt(screen, {25, 27}, kBottomRowColours,
          "Times On=" + timesOnText(c.timesOn) + "  Up:Dn=" + std::to_string(c.totalUploads) +
              ":" + std::to_string(c.totalDownloads));
  printAt(screen, {25, 60}, kBottomRowColours, "HOME=Help");
  printMinutes(screen, 25, c.minutesLeft);
  printAt(screen, {25, 75}, kBottomRowColours, hoursAndMinutes(now));
}

std::string keyLegend(const CallerSession& c) {
  using namespace std::string_literals;
  if (isPcboardKind(c)) {
    return "ALT-N = NEXT   ALT-X = DOS    "s + kArrowUp + " = Time+   " + kArrowDown +
           " = Time-   " + kArrowRight + " = Level+   " + kArrowLeft + " = Level-";
  }
  return " "s + kArrowUp + " = Add Time     " + kArrowDown + " = Subtract Time     " + kArrowRight +
         " = Add Level     " + kArrowLeft + " = Subtract Level ";
}

// The three console switches and the columns of their marks in the help line.
struct SwitchMark {
  int16_t CallerSession::*flag;
  int col;
};
constexpr std::array<SwitchMark, 3> kSwitchMarks = {{
    {&CallerSession::printerOn, 12}, {&CallerSession::pageBell, 24}, {&CallerSession::callerAlarm, 47}}};

void drawHelpLine(Session& session) {
  const CallerSession& c = session.caller;
  LocalScreen& screen = session.screen();
  const int col = printNodeNumber(screen, c);
  printAt(screen, {24, col}, kBottomRowColours, keyLegend(c));
  printAt(screen, {25, 1}, kBottomRowColours,
          "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
  for (const SwitchMark& mark : kSwitchMarks) {
    printAt(screen, {25, mark.col}, kBottomRowColours, c.*mark.flag == -1 ? "Y" : "N");
  }
}

// The time bookkeeping of updateStatus.
void countMinutes(CallerSession& c, DoorState& door, const LocalTime& now) {
  int current = minuteOfDay(now);
  if (door.doorStartMinute > current) current += kMinutesPerDay;  // started before midnight
  door.minutesInDoor = static_cast<int16_t>(current - door.doorStartMinute);
  int used = current - c.logonMinute;
  if (used < 0) used += kMinutesPerDay;
  c.minutesUsed = static_cast<int16_t>(used);
  c.minutesLeft = heldMinutes(c.minutesLeftAtStart - c.timeAdjust - door.minutesInDoor);
}

}  // namespace

void updateStatus(Session& session) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  const LocalTime now = session.now();
  countMinutes(c, session.door, now);

  if (!c.screenDisplay || c.statusLinesOff != 0) return;
  door.helpLineShown = 0;
  beginBottomRows(session.screen());
  drawStatusLines(session, now);
  endBottomRows(session);
}

// Giving stops where the caller would have more minutes left than the field
// holds, so that taking time back after that acts at once.
void adjustTime(Session& session, int minutesTaken) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  countMinutes(c, session.door, session.now());
  const int mostGiven = c.minutesLeftAtStart - door.minutesInDoor - std::numeric_limits<int16_t>::max();
  const int adjust = std::max<int>(c.timeAdjust, mostGiven) + minutesTaken;
  c.timeAdjust = static_cast<int16_t>(std::clamp<int>(std::max(adjust, mostGiven),
                                                      std::numeric_limits<int16_t>::min(),
                                                      std::numeric_limits<int16_t>::max()));
  updateStatus(session);
}

void toggleHelpLine(Session& session) {
  CallerSession& c = session.caller;
  DoorState& door = session.door;
  if (door.helpLineShown == 0) {
    door.helpLineShown = 1;
    if (!c.screenDisplay || c.statusLinesOff != 0) return;
    beginBottomRows(session.screen());
    drawHelpLine(session);
    endBottomRows(session);
  } else {
    door.helpLineShown = 0;
    if (c.screenDisplay) updateStatus(session);
  }
}

}  // namespace varra
