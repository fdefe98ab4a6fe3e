// The line drop files: any file is read into the caller record (or ends in
// the error report), its writer writes the record back, and what the writer
// wrote reads again and settles after a few rounds.
#include <string>

#include "dropfiles/drop_files.h"
#include "fuzz_support.h"

namespace {

using varra::Session;
using varra::fuzzing::finding;

struct Reader {
  const char* file;
  void (*read)(Session&);
  void (*write)(Session&);  // null: read only
};

// USERINFO.DAT is read after the DOOR.SYS beside it, from the fixtures.
constexpr Reader kReaders[] = {
    {"DOOR.SYS", varra::readDoorSys, varra::writeDoorSys},
    {"USERINFO.DAT", varra::readUserInfo, varra::writeUserInfo},
    {"CALLINFO.BBS", varra::readCallInfo, varra::writeCallInfo},
    {"DORINFO2.DEF", varra::readDorInfo, varra::writeDorInfo},
    {"SFDOORS.DAT", varra::readSfDoors, varra::writeSfDoors},
    {"TRIBBS.SYS", varra::readTribbs, varra::writeTribbs},
    {"GTUSER.BBS", varra::readGtUser, nullptr},
    {"DOOR32.SYS", varra::readDoor32Sys, nullptr},
};

// Reads the file into a fresh record; false when the run ended instead.
bool readInto(varra::fuzzing::FuzzPlatform& p, const Reader& reader) {
  bool read = false;
  p.session.caller = varra::CallerSession{};
  varra::fuzzing::untilProgramEnd([&] {
    if (reader.read == varra::readUserInfo) {
      p.session.caller.dropFilePath = "DOOR.SYS";
      varra::readDoorSys(p.session);
    }
    p.session.caller.dropFilePath = reader.file;
    reader.read(p.session);
    read = true;
  });
  return read;
}

// Writes the record back; the bytes written, or none when the run ended.
std::optional<std::string> written(varra::fuzzing::FuzzPlatform& p, const Reader& reader) {
  std::optional<std::string> bytes;
  varra::fuzzing::untilProgramEnd([&] {
    reader.write(p.session);
    bytes = varra::fuzzing::bytesOf(p.path(reader.file));
  });
  return bytes;
}

}  // namespace

// The first byte chooses the reader; the rest is its file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Reader& reader = kReaders[data[0] % std::size(kReaders)];
  varra::fuzzing::FuzzPlatform p;
  std::filesystem::copy_file(varra::fuzzing::sourceFixture("dropfiles/fixtures/lines/userinfo/DOOR.SYS"),
                             p.path("DOOR.SYS"), std::filesystem::copy_options::overwrite_existing);
  varra::fuzzing::writeBytes(p.path(reader.file), varra::fuzzing::viewOf(data + 1, size - 1));
  if (!readInto(p, reader) || !reader.write) return 0;
  // A damaged value may be normalised on its way through the record, but the
  // file must settle: read and written again, it stays the same.
  std::optional<std::string> before = written(p, reader);
  for (int round = 0; before; ++round) {
    if (!readInto(p, reader)) finding(std::string(reader.file) + " written by the door does not read back");
    const std::optional<std::string> after = written(p, reader);
    if (after == before) break;
    if (round == 4) {
      finding(std::string(reader.file) + " changes each time it is read and written:\n" +
              varra::fuzzing::escaped(*before) + "\n" + varra::fuzzing::escaped(after.value_or("(none)")));
    }
    before = after;
  }
  return 0;
}
