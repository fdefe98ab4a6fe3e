// DOOR32.SYS (kind 11): the 11-line drop file of today's BBSes, read at step
// 35 and never written back (no BBS reads it back).
//
//  1 comm type: 0 local, 1 serial, 2 telnet    7 alias
//  2 comm or socket handle (-1: none)          8 security level
//  3 baud rate                                 9 minutes left (held at 16 bits)
//  4 BBS software id                          10 emulation: 0 ASCII, 1 ANSI,
//  5 user record                                 2 Avatar, 3 RIP, 4 max graphics
//  6 real name                                11 node number
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/line_table.h"

namespace varra {
namespace {

using C = CallerSession;

constexpr LineReader readEmulation = [](C& c, const std::string& line) {
  c.graphicsText = line;
  c.graphics = c.ansiEnabled = numberFromText(line) > 0;
};

constexpr std::array kDoor32Lines = {
    LineEntry{1, readNumber<&C::commType>},
    LineEntry{2, readNumber<&C::socketHandle>},
    LineEntry{3, readText<&C::baudRate>},
    LineEntry{4, readText<&C::dropBbsName>},
    LineEntry{5, readNumber<&C::userRecord>},
    LineEntry{6, readText<&C::userName>},
    LineEntry{7, readText<&C::aliasName>},
    LineEntry{8, readNumber<&C::securityLevel>},
    LineEntry{9, readMinutes<&C::minutesLeftAtStart>},
    LineEntry{10, readEmulation},
    LineEntry{11, readNumber<&C::nodeNumber>},
};

const LineFormat kDoor32Format{
    .kind = kDoor32Sys,
    .lineCount = 11,
    .entries = kDoor32Lines,
    .after =
        [](Session& session) {
          C& c = session.caller;
          if (c.commType == 0) c.baudRate = "LOCAL";
          c.portRate = c.baudRate;
          c.screenDisplay = true;
          logonAtDoorStart(session);
          c.timesOn = 1;
          c.lastCallDate = "01-01-80";
        },
};

}  // namespace

void readDoor32Sys(Session& session) { readLineFile(session, kDoor32Format); }

}  // namespace varra
