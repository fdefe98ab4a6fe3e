// The door configuration file: any file starts the door with the drop file it
// names (or ends the program with its message or the error report).
#include <string>

#include "door/start_door.h"
#include "fuzz_support.h"

namespace {

// A drop file of every kind in the game directory, from the test fixtures.
constexpr const char* kDropFiles[][2] = {
    {"dropfiles/fixtures/lines/userinfo/DOOR.SYS", "DOOR.SYS"},
    {"dropfiles/fixtures/lines/userinfo/USERINFO.DAT", "USERINFO.DAT"},
    {"dropfiles/fixtures/lines/callinfo/CALLINFO.BBS", "CALLINFO.BBS"},
    {"dropfiles/fixtures/lines/dorinfo/DORINFO2.DEF", "DORINFO2.DEF"},
    {"dropfiles/fixtures/lines/sfdoors/SFDOORS.DAT", "SFDOORS.DAT"},
    {"dropfiles/fixtures/lines/tribbs/TRIBBS.SYS", "TRIBBS.SYS"},
    {"dropfiles/fixtures/lines/gtuser/GTUSER.BBS", "GTUSER.BBS"},
    {"dropfiles/fixtures/lines/door32/DOOR32.SYS", "DOOR32.SYS"},
    {"dropfiles/fixtures/pcboard/PCBOARD.SYS", "PCBOARD.SYS"},
    {"dropfiles/fixtures/pcboard/PCBOARD.DAT", "PCBOARD.DAT"},
    {"dropfiles/fixtures/pcboard/USERS", "USERS"},
    {"dropfiles/fixtures/pcboard/USERS.SYS", "USERS.SYS"},
};

}  // namespace

// The first byte chooses the options of the command line (/FD, /5, *,
// %IRQ%); the rest is the configuration file VARRA.CFG.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  varra::fuzzing::FuzzPlatform p;
  for (const auto& [fixture, name] : kDropFiles) {
    std::filesystem::copy_file(varra::fuzzing::sourceFixture(fixture), p.path(name));
  }
  p.environment.values = {{"PCBDRIVE", "C:"}, {"PCBDIR", "\\PCB"}, {"PCBNODE", "1"},
                          {"WCNODEID", "2"},  {"IRQ", "7"}};
  const uint8_t options = data[0];
  std::string commandLine = "varra.cfg";
  if (options & 1) commandLine += " /FD";
  if (options & 2) commandLine += " /5";
  if (options & 4) commandLine += " *";
  if (options & 8) commandLine += " %IRQ%";
  p.session.commandLine = commandLine;
  p.session.door.programTitle = "Varra!";
  varra::fuzzing::writeBytes(p.path("VARRA.CFG"), varra::fuzzing::viewOf(data + 1, size - 1));
  varra::fuzzing::untilProgramEnd([&] { varra::startDoor(p.session); });
  varra::fuzzing::checkRendered(std::nullopt, p.screen);
  return 0;
}
