// GTUSER.BBS (kind 9): one line of blank-separated fields, read at step 45 and
// never written back. Port and node come from the door configuration.
#include <algorithm>
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"
#include "platform/errors.h"
#include "platform/number_text.h"

namespace varra {
namespace {

using C = CallerSession;

// 1-based position of the first blank at or after from1; a missing blank
// leaves a field without a start or an end, an Illegal Function Call.
size_t blankFrom(const std::string& line, size_t from1) {
  const auto at = line.find(' ', from1 - 1);
  if (at == std::string::npos)
    throw PlatformError(errnum::IllegalFunctionCall, "GTUSER.BBS: a field separator is missing");
  return at + 1;
}

// Fields 1 to 8 lie between the nine blanks s1..s9; the blank that ends field 6
// is searched from two characters on.
std::array<std::string, 8> fieldsOf(const std::string& line) {
  std::array<size_t, 9> s{};
  s[0] = blankFrom(line, 1);
  for (size_t k = 1; k < s.size(); ++k) s[k] = blankFrom(line, s[k - 1] + (k == 6 ? 2 : 1));
  std::array<std::string, 8> fields;
  for (size_t k = 0; k < fields.size(); ++k) fields[k] = trimmedBlanks(line.substr(s[k] - 1, s[k + 1] - s[k]));
  return fields;
}

// The first character codes the level: digits 62..53, A..Z 52..27, a..z 26..1.
int32_t securityFromCode(char first) {
  if (first >= '0' && first <= '9') return 110 - first;
  if (first >= 'A' && first <= 'Z') return 117 - first;
  if (first >= 'a' && first <= 'z') return 123 - first;
  return 63;
}

// "19200,2400": port speed, then connect speed.
void takeSpeed(C& c, const std::string& field) {
  if (const auto comma = field.find(','); comma != std::string::npos) {
    c.portRate = withoutLeadingBlanks(field.substr(0, comma));
    const std::string connect = field.substr(comma + 1);
    c.baudRate = connect.substr(0, connect.find_last_not_of(' ') + 1);
  } else {
    c.baudRate = field;
  }
  if (field.find("LOCAL") != std::string::npos) c.baudRate = "LOCAL";
}

// The minutes the file allows, before the time since logon is taken off.
constexpr LineReader readGtUserLine = [](C& c, const std::string& line) {
  const auto field = fieldsOf(line);
  c.securityLevel = securityFromCode(line.front());
  c.firstName = field[0];
  c.lastName = field[1] == ";" ? " " : field[1];
  c.userName = c.firstName + " " + c.lastName;
  takeSpeed(c, field[3]);
  if (field[4] == "ANSI") c.graphics = true;
  c.lastCallDate = field[5];
  c.logonTime = lastChars(line, 5);
  c.logonMinute = minutesFromTimeText(c.logonTime);
  c.minutesLeftAtStart =
      std::min(int16FromText(field[6]), int16FromText(field[7]));
};

constexpr std::array kGtUserLines = {LineEntry{1, readGtUserLine, nullptr}};

// No correction across midnight, as the BBS's own doors computed it.
const LineFormat kGtUserFormat{
    .kind = kGtUserBbs,
    .lineCount = 1,
    .entries = kGtUserLines,
    .after =
        [](Session& session) {
          C& c = session.caller;
          const LocalTime now = session.now();
          const int64_t sinceLogon = minuteOfDay(now) - c.logonMinute;
          c.minutesLeftAtStart = clampedMinutes(c.minutesLeftAtStart - sinceLogon);
          c.screenDisplay = true;
        },
};

}  // namespace

void readGtUser(Session& session) { readLineFile(session, kGtUserFormat); }

// GTUSER.BBS does not name the port: lines 5 and 6 of the configuration do.
void readGtUserWithPort(Session& session, const DoorConfigLines& configLines) {
  C& c = session.caller;
  if (configLines.size() > 4) {
    c.comPortText = configLines[4];
    c.comPort = static_cast<int16_t>(leadingNumber(configLines[4]));
  }
  if (configLines.size() > 5) c.nodeNumber = static_cast<int16_t>(leadingNumber(configLines[5]));
  c.comPort = std::max<int16_t>(c.comPort, 1);
  c.nodeNumber = std::max<int16_t>(c.nodeNumber, 1);
  readGtUser(session);
}

}  // namespace varra
