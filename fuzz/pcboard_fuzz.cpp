// PCBOARD.SYS with PCBOARD.DAT and the user file, and USERS.SYS: any set of
// files is read into the caller record (or ends in the error report), and a
// record that was read is written back and reads again.
#include <string>

#include "dropfiles/drop_files.h"
#include "fuzz_support.h"

namespace {

using varra::Session;
using varra::fuzzing::finding;

struct Kind {
  const char* dropFile;
  void (*read)(Session&);
  void (*write)(Session&);
};
constexpr Kind kKinds[] = {
    {"PCBOARD.SYS", varra::readPcboardSys, varra::writePcboardSys},
    {"USERS.SYS", varra::readUsersSys, varra::writeUsersSys},
};

bool readInto(varra::fuzzing::FuzzPlatform& p, const Kind& kind) {
  bool read = false;
  p.session.caller = varra::CallerSession{};
  p.session.caller.dropFilePath = kind.dropFile;
  varra::fuzzing::untilProgramEnd([&] {
    kind.read(p.session);
    read = true;
  });
  return read;
}

}  // namespace

// The first byte chooses the drop file; then PCBOARD.SYS, PCBOARD.DAT, the
// user file USERS and USERS.SYS, as parts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Kind& kind = kKinds[data[0] % 2];
  const auto parts = varra::fuzzing::partsOf(varra::fuzzing::viewOf(data + 1, size - 1), 4);
  varra::fuzzing::FuzzPlatform p;
  const char* names[] = {"PCBOARD.SYS", "PCBOARD.DAT", "USERS", "USERS.SYS"};
  for (size_t i = 0; i < parts.size(); ++i) varra::fuzzing::writeBytes(p.path(names[i]), parts[i]);
  if (!readInto(p, kind)) return 0;
  // The user file is wherever PCBOARD.DAT says: only a place in the game
  // directory is written here.
  // A user file that is one of the other files is left alone too.
  const std::string& userFile = p.session.caller.usersFilePath;
  if (!p.inside(userFile)) return 0;
  for (const char* other : {"PCBOARD.SYS", "PCBOARD.DAT", "USERS.SYS"}) {
    if (p.files.resolve(userFile).lexically_normal() == p.files.resolve(other)) return 0;
  }
  bool wrote = false;
  varra::fuzzing::untilProgramEnd([&] {
    kind.write(p.session);
    wrote = true;
  });
  if (wrote && !readInto(p, kind)) finding(std::string(kind.dropFile) + " written by the door does not read back");
  return 0;
}
