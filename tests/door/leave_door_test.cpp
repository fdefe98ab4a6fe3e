/*
 * Checks leaveDoor, which ends the program with exit code 0 in every case here. The cases are the
 * farewell sent to a remote caller, the LOCAL command-line path back to DOS, the drop file written
 * back for a session the drop file marked local, GTUSER.BBS left alone, and the error screen when
 * no drop file kind is set. door.ends catches the program's end and returns its exit code. The
 * fake line, screen, files and clock then show what leaving did.
 */
#include "door/leave_door.h"

#include <gtest/gtest.h>

#include "door/door_test_support.h"

namespace varra::testing {
namespace {

using std::string;

const string kFarewell =
    "\r\nThank you for using Varra!\r\n\r\nPlease wait while The Board reloads. \r\n";

struct ModeCase {
  Farewell farewell;
  string sent;
};

class LeaveDoorModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LeaveDoorModes, FarewellOnlyWhenShown) {
  DoorSession door;
  // With ANSI and graphics off, the farewell is plain text with no colour sequences.
  door.c.ansiEnabled = door.c.graphics = false;
  door.c.bbsName = "  The Board  ";
  EXPECT_EQ(door.ends([&] { leaveDoor(door.session, GetParam().farewell); }), 0);
  EXPECT_EQ(door.line().sent, GetParam().sent);
  EXPECT_EQ(door.line().closes, 1);  // the line is given back, not dropped
  EXPECT_TRUE(door.line().carrier);
}

INSTANTIATE_TEST_SUITE_P(Modes, LeaveDoorModes,
                         ::testing::Values(ModeCase{Farewell::Show, kFarewell},
                                           ModeCase{Farewell::Skip, ""}));

// Even with DOOR.SYS set as the drop file, a LOCAL command line leaves without writing it and
// without a farewell to the caller.
TEST(LeaveDoor, LocalCommandLineReturnsToDosWithoutTouchingTheDropFile) {
  DoorSession door;
  door.session.commandLine = "VARRA!.CFG LOCAL";
  door.c.dropFileKind = kDoorSys;
  door.c.dropFilePath = "DOOR.SYS";
  EXPECT_EQ(door.ends([&] { leaveDoor(door.session, Farewell::Show); }), 0);
  EXPECT_TRUE(door.screenShows("Returning you to DOS"));
  EXPECT_FALSE(door.files.exists("DOOR.SYS"));
  EXPECT_EQ(door.line().sent.find("Thank you"), string::npos);
}

TEST(LeaveDoor, SessionMarkedLocalByTheDropFileStillWritesItBack) {
  DoorSession door;
  door.c.localMode = 1;
  door.c.baudRate = "LOCAL";
  door.c.dropFileKind = kDoorSys;
  door.c.dropFilePath = "DOOR.SYS";
  door.c.comPortText = "COM0:";
  EXPECT_EQ(door.ends([&] { leaveDoor(door.session, Farewell::Show); }), 0);
  EXPECT_TRUE(door.files.exists("DOOR.SYS"));
  EXPECT_TRUE(door.screenShows("Thank you for using Varra!"));
  // A session that is local by its drop file never closes the line.
  EXPECT_EQ(door.line().closes, 0);
}

TEST(LeaveDoor, GtUserSessionLeavesTheDropFileAlone) {
  DoorSession door;
  door.c.dropFileKind = kGtUserBbs;
  door.c.dropFilePath = "GTUSER.BBS";
  EXPECT_EQ(door.ends([&] { leaveDoor(door.session, Farewell::Skip); }), 0);
  EXPECT_FALSE(door.files.exists("GTUSER.BBS"));
  EXPECT_FALSE(door.screenShows("ERROR"));
}

// The error screen rings the bell once and holds for 72 ticks, and the caller is sent nothing.
TEST(LeaveDoor, UnknownKindShowsTheWriteErrorAndStillEndsNormally) {
  DoorSession door;
  door.c.dropFileKind = kNoDropFile;
  const int64_t before = door.clock.ticks();
  EXPECT_EQ(door.ends([&] { leaveDoor(door.session, Farewell::Skip); }), 0);
  // The message sits on row 20, starting at column 20 (index 19).
  EXPECT_EQ(door.screen.rowText(20).substr(19, 27), "Error writing System File!!");
  EXPECT_EQ(door.screen.cell({8, 21}).ch, '#');  // the large ERROR! letters
  EXPECT_EQ(door.screen.bellCount(), 1);
  EXPECT_EQ(door.clock.ticks() - before, 72);  // four seconds
  EXPECT_EQ(door.line().sent, "");
}

TEST(LeaveDoor, LeavingWritesNoErrorFile) {
  DoorSession door;
  EXPECT_EQ(door.ends([&] { leaveDoor(door.session, Farewell::Skip); }), 0);
  EXPECT_FALSE(door.files.exists("VESTIB.ERR"));
}

}  // namespace
}  // namespace varra::testing
