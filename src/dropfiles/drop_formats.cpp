// The table of drop-file formats and the two look-ups into it.
#include "dropfiles/drop_formats.h"

#include <algorithm>
#include <array>

#include "dropfiles/caller_session.h"
#include "dropfiles/drop_files.h"

namespace varra {

namespace {

// A reader that needs nothing from the door configuration.
template <void (*Read)(Session&)>
void readAlone(Session& session, const DoorConfigLines&) {
  Read(session);
}

// Kind 5 has no file: its row only lets a session marked with it end
// without the write error, as a kind that is written back does.
constexpr std::array kFormats = {
    DropFormat{"PCBOARD.SYS", NameMatch::kEnd, kPcboardSys, readAlone<readPcboardSys>, writePcboardSys, 50, 9921},
    DropFormat{"USERS.SYS", NameMatch::kEnd, kUsersSys, readAlone<readUsersSys>, writeUsersSys, 110, 9930},
    DropFormat{"DOOR.SYS", NameMatch::kEnd, kDoorSys, readAlone<readDoorSys>, writeDoorSys, 30, 9919},
    DropFormat{"DOOR32.SYS", NameMatch::kEnd, kDoor32Sys, readAlone<readDoor32Sys>, nullptr, 35, 0},
    DropFormat{"CALLINFO.BBS", NameMatch::kEnd, kCallInfoBbs, readAlone<readCallInfo>, writeCallInfo, 20, 9917},
    DropFormat{"DORINFO", NameMatch::kLastTwelve, kDorInfoDef, readAlone<readDorInfo>, writeDorInfo, 40, 9920},
    DropFormat{"SFDOORS.DAT", NameMatch::kEnd, kSfDoorsDat, readAlone<readSfDoors>, writeSfDoors, 120, 9922},
    DropFormat{"USERINFO.DAT", NameMatch::kEnd, kUserInfoDat, readUserInfoBesideDoorSys, writeUserInfo, 75, 9923},
    DropFormat{"GTUSER.BBS", NameMatch::kEnd, kGtUserBbs, readGtUserWithPort, nullptr, 45, 0},
    DropFormat{"TRIBBS.SYS", NameMatch::kEnd, kTribbsSys, readAlone<readTribbs>, writeTribbs, 73, 9950},
    DropFormat{"", NameMatch::kEnd, kNoReaderKind, nullptr, nullptr, 0, 0},
};

bool selects(const DropFormat& format, std::string_view path) {
  if (format.read == nullptr) return false;
  if (format.match == NameMatch::kEnd) return path.ends_with(format.name);
  return path.substr(path.size() > 12 ? path.size() - 12 : 0).find(format.name) != std::string_view::npos;
}

}  // namespace

std::span<const DropFormat> dropFormats() { return kFormats; }

const DropFormat* dropFormatForPath(std::string_view path) {
  const auto found = std::ranges::find_if(kFormats, [&](const DropFormat& f) { return selects(f, path); });
  return found == kFormats.end() ? nullptr : &*found;
}

const DropFormat* dropFormatOfKind(int16_t kind) {
  const auto found = std::ranges::find(kFormats, kind, &DropFormat::kind);
  return found == kFormats.end() ? nullptr : &*found;
}

}  // namespace varra
