// The drop file's name selects its format; the session's kind finds the
// same row again when the file is written back.
#include <gtest/gtest.h>

#include "dropfiles/caller_session.h"
#include "dropfiles/drop_formats.h"

namespace varra {
namespace {

// Only the file name decides, after any directory part. DORINFO1.DEF and DORINFO.DEF both select
// kDorInfoDef. A directory called DORINFO, a longer name and an empty path select nothing.
TEST(DropFormats, TheNameSelectsTheFormat) {
  const struct {
    const char* path;
    int16_t kind;
  } cases[] = {{"C:\\PCB\\PCBOARD.SYS", kPcboardSys}, {"USERS.SYS", kUsersSys},
               {"D:\\NODE1\\DOOR.SYS", kDoorSys},     {"DOOR32.SYS", kDoor32Sys},
               {"CALLINFO.BBS", kCallInfoBbs},        {"C:\\RBBS\\DORINFO1.DEF", kDorInfoDef},
               {"DORINFO.DEF", kDorInfoDef},          {"SFDOORS.DAT", kSfDoorsDat},
               {"C:\\WC\\USERINFO.DAT", kUserInfoDat}, {"GTUSER.BBS", kGtUserBbs},
               {"TRIBBS.SYS", kTribbsSys},            {"DORINFO\\X\\Y\\Z\\USERS.DAT", kNoDropFile},
               {"DOOR.SYSX", kNoDropFile},            {"", kNoDropFile}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.path);
    const DropFormat* format = dropFormatForPath(t.path);
    EXPECT_EQ(format ? format->kind : int16_t{kNoDropFile}, t.kind);
  }
}

// Each kind maps to exactly its own row, compared by address. A row's writer and write step are
// either both present or both absent. kNoDropFile has no row, and GTUSER.BBS and DOOR32.SYS are
// read but never written.
TEST(DropFormats, EveryKindHasOneRowAndReadOnlyFormatsHaveNoWriter) {
  for (const DropFormat& format : dropFormats()) {
    SCOPED_TRACE(format.kind);
    EXPECT_EQ(dropFormatOfKind(format.kind), &format);
    EXPECT_EQ(format.write == nullptr, format.writeStep == 0);
  }
  EXPECT_EQ(dropFormatOfKind(kNoDropFile), nullptr);
  EXPECT_EQ(dropFormatOfKind(kGtUserBbs)->write, nullptr);
  EXPECT_EQ(dropFormatOfKind(kDoor32Sys)->write, nullptr);
}

}  // namespace
}  // namespace varra
