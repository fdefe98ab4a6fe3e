/*
 * Tests SerialDevicePort against a pseudo-terminal whose slave name the fixture puts into a fake
 * environment as the COM2 device. Each test opens the port with openPort and a PortSettings that
 * carries only a port number. It then writes to or reads from the master to play the remote end.
 * Finally it reads the slave's termios to see what the port changed and what it put back. The
 * fixture also holds a HangupSignals for the whole test.
 */
#include "platform/serial_device_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/hangup_signals.h"
#include "platform/unique_fd.h"
#include "support/error_number.h"
#include "support/fake_environment.h"

namespace varra {
namespace {

// A pty stands in for the serial line: the door opens the slave by name as
// COM2, the test is the modem on the master.
class SerialDevicePortTest : public ::testing::Test {
 protected:
  // If openpty fails, master and slave stay empty and VARRA_COM2 is never set, so the tests that
  // open COM2 fail at their openPort assertions.
  SerialDevicePortTest() {
    int m = -1, s = -1;
    char name[256] = {};
    if (::openpty(&m, &s, name, nullptr, nullptr) == 0) {
      master = UniqueFd(m);
      slave = UniqueFd(s);
      environment.values["VARRA_COM2"] = name;
    }
  }
  // Reads the slave's current line settings; if tcgetattr fails, the zero-initialised struct is
  // returned.
  termios settings() const {
    termios t{};
    ::tcgetattr(slave.get(), &t);
    return t;
  }
  // Takes only what is already readable on the master: the zero poll timeout ends the loop as soon
  // as nothing is waiting, so it never blocks.
  std::string drainMaster() {
    std::string bytes;
    char buffer[4096];
    pollfd p{master.get(), POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master.get(), buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }
  // Settings for COM n, with every other field left at its default.
  static PortSettings com(int n) {
    PortSettings s;
    s.portNumber = n;
    return s;
  }

  HangupSignals signals;
  UniqueFd master, slave;
  FakeEnvironment environment;
};

using testing::errorNumberOf;

// With no override in the environment, COM n maps to /dev/ttyS(n-1), so COM1 gives ttyS0 and COM4
// gives ttyS3; COM2 comes from the VARRA_COM2 value the fixture set.
TEST_F(SerialDevicePortTest, ComNIsNamedByTheEnvironmentElseTtyS) {
  EXPECT_EQ(SerialDevicePort::devicePath(environment, 1), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePort::devicePath(environment, 4), "/dev/ttyS3");
  EXPECT_EQ(SerialDevicePort::devicePath(environment, 2), environment.values["VARRA_COM2"]);
}

TEST_F(SerialDevicePortTest, TheLineIsTransparentWithFlowControlAndGivenBackAsFound) {
  const termios before = settings();
  SerialDevicePort port(environment);
  EXPECT_EQ(port.carrierLost(), false);  // no port open yet
  ASSERT_EQ(port.openPort(com(2)), kDriverPresent);
  EXPECT_GE(port.pollHandle(), 0);

  // While open, the line is raw: no echo, no canonical input, no signals and no output processing.
  // XON/XOFF flow control runs both ways, and speed, character size and parity stay as they were
  // found.
  const termios raw = settings();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_EQ(raw.c_cflag & HUPCL, 0u);
  EXPECT_EQ(cfgetospeed(&raw), cfgetospeed(&before));  // speed as the BBS left it
  EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB), before.c_cflag & (CSIZE | PARENB));

  // 0xFF must arrive as an ordinary data byte; after the three bytes, receiveByte returns 0
  // because nothing is left.
  ASSERT_EQ(::write(master.get(), "k\r\xFF", 3), 3);
  EXPECT_EQ(port.receiveByte(), 'k');
  EXPECT_EQ(port.receiveByte(), '\r');
  EXPECT_EQ(port.receiveByte(), 0xFF);
  EXPECT_EQ(port.receiveByte(), 0);  // nothing waiting: at once
  // With OPOST off, the LF goes out without a CR added and 0xFF is not altered.
  port.sendText("\xFF\r\n");
  EXPECT_EQ(drainMaster(), "\xFF\r\n");
  EXPECT_FALSE(port.carrierLost());

  port.closePort();
  termios after = settings();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  // Everything as found, except that closing must not hang the line up.
  EXPECT_EQ(after.c_cflag, before.c_cflag & ~static_cast<tcflag_t>(HUPCL));
  EXPECT_EQ(port.pollHandle(), -1);
  EXPECT_FALSE(port.carrierLost());
}

// closePort leaves the object reusable; the second open finds the same device by name again.
TEST_F(SerialDevicePortTest, ThePortCanBeReopenedAsTheRefreshDoes) {
  SerialDevicePort port(environment);
  port.openPort(com(2));
  port.closePort();
  ASSERT_EQ(port.openPort(com(2)), kDriverPresent);
  ASSERT_EQ(::write(master.get(), "z", 1), 1);
  EXPECT_EQ(port.receiveByte(), 'z');
}

// The port drops each escape sequence whole and keeps only the letters; the loop stops at the
// first 0, which means nothing more is waiting.
TEST_F(SerialDevicePortTest, TheCallersKeySequencesNeverReachTheGame) {
  SerialDevicePort port(environment);
  port.openPort(com(2));
  const std::string keys = "g\x1b[Au\x1bOPe\x1b[15~ss";  // Up, F1, F5 between the letters
  ASSERT_EQ(::write(master.get(), keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  std::string taken;
  for (uint8_t b = port.receiveByte(); b != 0; b = port.receiveByte()) taken += static_cast<char>(b);
  EXPECT_EQ(taken, "guess");
}

// Closing both pty ends counts as lost carrier; only the send that follows makes carrierLossRaised
// report it.
TEST_F(SerialDevicePortTest, TheOtherEndClosingIsALostCarrier) {
  SerialDevicePort port(environment);
  port.openPort(com(2));
  slave.reset();
  master.reset();
  EXPECT_TRUE(port.carrierLost());
  port.sendText("bye");
  EXPECT_TRUE(port.carrierLossRaised());
}

// A missing path and a device that is not a terminal both raise DeviceUnavailable; after the
// failed opens there is no open port, so carrierLost stays false.
TEST_F(SerialDevicePortTest, ADeviceThatCannotBeOpenedIsAnError) {
  SerialDevicePort port(environment);
  environment.values["VARRA_COM3"] = "/nonexistent/ttyS9";
  EXPECT_EQ(errorNumberOf([&] { port.openPort(com(3)); }), errnum::DeviceUnavailable);
  environment.values["VARRA_COM4"] = "/dev/null";  // not a terminal
  EXPECT_EQ(errorNumberOf([&] { port.openPort(com(4)); }), errnum::DeviceUnavailable);
  EXPECT_FALSE(port.carrierLost());
}

}  // namespace
}  // namespace varra
