/*
 * Checks checkSessionGuards and the paths that end a session from inside input, sends and pauses.
 * These are the keyboard timeout, time running out, a carrier loss noticed directly or signalled
 * by the port during a send, and the hangup signal. It also checks the closing and reopening of
 * the serial port while the caller is idle, and that the reopening is left out for local sessions
 * and for lines that cannot be refreshed. Tests move lastKeyTime, minutesLeft, the carrier flag or
 * the idle hook's hangup flag, then run the guard or readInput through door.ends to catch the exit
 * code. They then look at the drop file, the screen and the bytes sent.
 */
#include "door/session_guards.h"

#include <gtest/gtest.h>

#include "door/caller_input.h"
#include "door/door_test_support.h"
#include "door/leave_door.h"

namespace varra::testing {
namespace {

using std::string;

struct TimeoutCase {
  int timeoutSeconds;
  const char* message;
};

class KeyboardTimeout : public ::testing::TestWithParam<TimeoutCase> {};

// lastKeyTime is set back by exactly the limit, where the guard lets the session go on, then by
// one second more, where it ends it.
TEST_P(KeyboardTimeout, FiresOneSecondAfterTheLimitWithItsMessage) {
  DoorSession door;
  door.c.ansiEnabled = door.c.graphics = false;  // plain bytes to the caller
  door.c.keyboardTimeout = static_cast<int16_t>(GetParam().timeoutSeconds);
  const int32_t now = door.session.secondsNow();
  door.state.lastKeyTime = now - GetParam().timeoutSeconds;
  checkSessionGuards(door.session);  // exactly the limit: goes on

  door.state.lastKeyTime = now - GetParam().timeoutSeconds - 1;
  EXPECT_EQ(door.ends([&] { checkSessionGuards(door.session); }), 0);
  EXPECT_NE(door.line().sent.find(string(GetParam().message) + "\a\r\n"), string::npos);
  EXPECT_NE(door.line().sent.find("Thank you for using"), string::npos);  // left with "Y"
}

// Each limit has its own expected wording of the minutes in the message.
INSTANTIATE_TEST_SUITE_P(Messages, KeyboardTimeout,
                         ::testing::Values(TimeoutCase{300, "Keyboard timeout after 5.0 minutes . . ."},
                                           TimeoutCase{270, "Keyboard timeout after 4.50 minutes . . ."},
                                           TimeoutCase{245, "Keyboard timeout after 4.8 minutes . . ."}));

// Two minutes left is still enough, and one ends the session with the time-expired message.
TEST(SessionGuards, TimeExpiresBelowTwoMinutes) {
  DoorSession door;
  door.c.minutesLeft = 2;
  checkSessionGuards(door.session);
  door.c.minutesLeft = 1;
  EXPECT_EQ(door.ends([&] { checkSessionGuards(door.session); }), 0);
  EXPECT_NE(door.line().sent.find("Sorry, but your time has expired!"), string::npos);
}

TEST(SessionGuards, IdleTimeAcrossMidnightNeitherTimesOutNorRefreshes) {
  DoorSession door;
  door.clock.set({1995, 12, 26, 0, 0, 10});
  // The clock reads ten seconds past midnight while the last key lies 400 seconds before it, so
  // the idle span crosses midnight.
  door.state.lastKeyTime = 86399 - 400;  // idle for 400 seconds before midnight
  checkSessionGuards(door.session);
  // The port was never closed, so no refresh happened.
  EXPECT_EQ(door.line().closes, 0);
}

// A lost carrier writes DOOR.SYS back and shows its notice only on the local screen, with no
// farewell.
TEST(SessionGuards, CarrierLossWritesTheDropFileAndSaysNothingToTheCaller) {
  DoorSession door;
  door.c.dropFileKind = kDoorSys;
  door.c.dropFilePath = "DOOR.SYS";
  door.c.comPortText = "COM1:";
  door.line().carrier = false;
  door.line().type("x");
  EXPECT_EQ(door.ends([&] { readInput(door.session); }), 0);
  EXPECT_TRUE(door.files.exists("DOOR.SYS"));
  EXPECT_EQ(door.line().sent, "");
  // The x typed before the loss is still waiting unread on the line.
  EXPECT_EQ(door.line().toDoor.size(), 1u);  // nothing read after the loss
  // The notice names the BBS and stands on row 10 from column 20.
  EXPECT_EQ(door.screen.rowText(10).substr(19, 34), "Carrier lost ... Loading The Board");
  EXPECT_FALSE(door.screenShows("Thank you"));
  EXPECT_EQ(door.line().closes, 1);
}

// A port whose carrier went during a send: the loss is only signalled.
class DroppedDuringSend final : public SerialPort {
 public:
  uint16_t openPort(const PortSettings&) override { return kDriverPresent; }
  void closePort() override {}
  uint8_t receiveByte() override { return 'x'; }
  bool carrierLost() override { return false; }
  void sendText(std::string_view) override {}
  bool carrierLossRaised() const override { return true; }
};

TEST(SessionGuards, LossSignalledDuringASendIsHandledAtTheNextPass) {
  DoorSession door;
  door.session.port = std::make_unique<DroppedDuringSend>();
  EXPECT_EQ(door.ends([&] { readInput(door.session); }), 0);
  EXPECT_TRUE(door.screenShows("Carrier lost ..."));
  // The x the port offers is never read into the input.
  EXPECT_EQ(door.state.inputText, "");
}

TEST(PortRefresh, ClosesAndReopensOnlyInTheIdleWindows) {
  DoorSession door;
  door.c.comPort = 2;
  door.state.useFossil = true;
  const int32_t start = door.session.secondsNow();
  std::vector<int32_t> idleAtClose;
  int closesSeen = 0;
  // Records the idle seconds at each new close seen, and types Enter once 130 seconds have passed
  // so that readInput returns.
  door.idle.onWait = [&] {
    if (door.line().closes != closesSeen) {
      closesSeen = door.line().closes;
      idleAtClose.push_back(door.session.secondsNow() - start);
    }
    if (door.session.secondsNow() - start >= 130) door.line().type("\r");
  };
  readInput(door.session);

  ASSERT_FALSE(idleAtClose.empty());
  EXPECT_EQ(idleAtClose.front(), 50);
  int early = 0, late = 0;
  for (int32_t idle : idleAtClose) {
    // Refreshes are expected only between 50 and 55 and between 110 and 115 idle seconds.
    EXPECT_TRUE((idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115)) << idle;
    (idle < 100 ? early : late)++;
  }
  // A two-second pause is 36 ticks, a little under two seconds.
  EXPECT_GE(early, 2);
  EXPECT_LE(early, 4);
  EXPECT_GE(late, 2);
  EXPECT_LE(late, 4);
  // One open at start-up plus one reopening for each close.
  EXPECT_EQ(door.line().opens, 1 + early + late);
  EXPECT_TRUE(door.line().open);
  // The reopening uses the session's port number and FOSSIL choice.
  const PortSettings& s = door.line().lastSettings;
  EXPECT_EQ(s.portNumber, 2);
  EXPECT_EQ(s.flowControl, 3);
  EXPECT_TRUE(s.useFossil);
}

TEST(PortRefresh, NoCarrierAfterReopeningEndsTheSession) {
  DoorSession door;
  // Fifty idle seconds reaches the first refresh window.
  door.state.lastKeyTime = door.session.secondsNow() - 50;
  door.idle.onWait = [&] { door.line().carrier = false; };  // gone during the pause
  EXPECT_EQ(door.ends([&] { checkSessionGuards(door.session); }), 0);
  EXPECT_TRUE(door.screenShows("Carrier lost ..."));
}

// A local session is left alone even at 50 idle seconds.
TEST(PortRefresh, LocalSessionIsNeverRefreshed) {
  DoorSession door;
  door.c.localMode = 1;
  door.c.baudRate = "LOCAL";
  door.state.lastKeyTime = door.session.secondsNow() - 50;
  checkSessionGuards(door.session);
  EXPECT_EQ(door.line().closes, 0);
}

}  // namespace
}  // namespace varra::testing

namespace varra::testing {
namespace {

// With the port removed, the hangup flag on the idle hook is the only sign, and it ends the
// session like a lost carrier.
TEST(HangupSignal, EndsASessionWithoutAPortLikeALostCarrier) {
  DoorSession door;
  door.c.localMode = 1;
  door.c.baudRate = "LOCAL";
  door.session.port.reset();
  door.idle.hangup = true;
  EXPECT_EQ(door.ends([&] { readInput(door.session, {.timeLimit = 300, .echoFg = PcColour::White, .promptFg = PcColour::White}); }), 0);
  EXPECT_TRUE(door.screenShows("Carrier lost ..."));
}

TEST(PortRefresh, StreamHandedOverByTheBbsIsNeverRefreshed) {
  DoorSession door;
  // A line marked not refreshable stays open at the refresh point.
  door.line().refreshable = false;
  door.state.lastKeyTime = door.session.secondsNow() - 50;
  checkSessionGuards(door.session);
  EXPECT_EQ(door.line().closes, 0);
}

}  // namespace
}  // namespace varra::testing

namespace varra::testing {
namespace {

// A caller gone during a pause, a send or a lock wait: the carrier-loss path
// at once, before the door's next step, with the drop file written back.
struct GoneCase {
  const char* name;
  // Makes the caller go away; it is called at each wait of the pause.
  void (*hangUp)(DoorSession&);
};
// Lets gtest print a case by its name.
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }


class GoneDuringAStep : public ::testing::TestWithParam<GoneCase> {};

// Makes the session write DOOR.SYS back, so the tests can see that the drop file was written.
DoorSession& withDoorSys(DoorSession& door) {
  door.c.dropFileKind = kDoorSys;
  door.c.dropFilePath = "DOOR.SYS";
  door.c.comPortText = "COM1:";
  return door;
}

TEST_P(GoneDuringAStep, PauseEndsInTheCarrierLossPath) {
  DoorSession door;
  withDoorSys(door);
  door.idle.onWait = [&] { GetParam().hangUp(door); };
  bool stepAfterThePause = false;
  EXPECT_EQ(door.ends([&] {
              pauseSeconds(door.session, 3);
              stepAfterThePause = true;
            }),
            0);
  // The step after the pause never runs, because the carrier-loss path ends the program inside the
  // pause.
  EXPECT_FALSE(stepAfterThePause);
  EXPECT_TRUE(door.files.exists("DOOR.SYS"));
  EXPECT_TRUE(door.screenShows("Carrier lost ..."));
  // The carrier-loss path sends no farewell.
  EXPECT_FALSE(door.screenShows("Thank you"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GoneDuringAStep,
    ::testing::Values(GoneCase{"CarrierDropped", [](DoorSession& d) { d.line().carrier = false; }},
                      GoneCase{"HangupSignal", [](DoorSession& d) { d.idle.hangup = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarrierLoss, ASendThatLosesTheCarrierIsTheLastStep) {
  DoorSession door;
  withDoorSys(door);
  door.line().carrier = false;
  bool stepAfterTheSend = false;
  EXPECT_EQ(door.ends([&] {
              // The send itself finds the carrier gone and ends the program.
              door.session.send("hello");
              stepAfterTheSend = true;
            }),
            0);
  EXPECT_FALSE(stepAfterTheSend);
  EXPECT_TRUE(door.files.exists("DOOR.SYS"));
  EXPECT_TRUE(door.screenShows("Carrier lost ..."));
}

// The farewell's own sends and the carrier-loss notice do not start the way
// out again.
TEST(CarrierLoss, LeavingWithTheCarrierGoneEndsOnce) {
  DoorSession door;
  withDoorSys(door);
  door.line().carrier = false;
  // Starts with leaving cleared, so it is the carrier loss during the farewell that must not start
  // a second way out.
  door.session.leaving = false;
  EXPECT_EQ(door.ends([&] { leaveDoor(door.session, Farewell::Show); }), 0);
  EXPECT_TRUE(door.files.exists("DOOR.SYS"));
  // Only the farewell's way out runs, and the carrier-loss notice never appears.
  EXPECT_FALSE(door.screenShows("Carrier lost ..."));
}

TEST(CarrierLoss, AHangUpDuringALockWaitTakesTheCarrierLossPath) {
  DoorSession door;
  withDoorSys(door);
  // actingOnHangup turns a HangupDuringWait thrown by the wrapped step into the carrier-loss path.
  EXPECT_EQ(door.ends([&] { actingOnHangup(door.session, [] { throw HangupDuringWait{}; }); }), 0);
  EXPECT_TRUE(door.files.exists("DOOR.SYS"));
  EXPECT_TRUE(door.screenShows("Carrier lost ..."));
}

}  // namespace
}  // namespace varra::testing
