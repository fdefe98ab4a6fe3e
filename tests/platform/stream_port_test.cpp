/*
 * Tests StreamPort, which serves a caller over descriptors handed to the door. A socket pair, a
 * pipe pair or a pseudo-terminal plays the caller's end. Helpers drain that end without blocking,
 * or read the port the way the input loop does until receiveByte returns 0. The tests cover telnet
 * negotiation and IAC escaping, the dropping of terminal key sequences, raw pty modes and flag
 * changes undone on close, and carrier loss from hang-ups, failed writes and stalls. They also
 * cover the cursor probe that picks the caller's charset, the filling of closed standard streams,
 * HangupSignals, and PosixPortOpener's choice of transport.
 */
#include "platform/stream_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/hangup_signals.h"
#include "platform/posix_port_opener.h"
#include "platform/serial_device_port.h"
#include "platform/standard_streams.h"
#include "platform/unique_fd.h"
#include "support/fake_environment.h"

namespace varra {
namespace {

// The telnet escape byte, used to build the incoming commands in the tests.
const std::string IAC = "\xFF";

// Everything the other end can read right now (it was written synchronously).
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The zero timeout means only bytes already queued are taken; the loop returns as soon as none
    // are left.
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return bytes;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

// Fails the test unless the whole string goes out in one write; an ASSERT inside this void helper
// returns only from the helper.
void put(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Every byte the port has waiting, read the way the input loop reads.
std::string received(SerialPort& port) {
  std::string bytes;
  // A 0 from receiveByte means nothing is waiting, so it ends the string rather than being added
  // to it.
  for (uint8_t b = port.receiveByte(); b != 0; b = port.receiveByte()) bytes += static_cast<char>(b);
  return bytes;
}

// A connected local stream socket pair: door is handed to the port and caller plays the remote
// end. If socketpair fails, both stay empty.
struct SocketPair {
  SocketPair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      door = UniqueFd(fds[0]);
      caller = UniqueFd(fds[1]);
    }
  }
  UniqueFd door, caller;
};

// A pseudo-terminal whose slave is given to the port as its descriptor while the master plays the
// caller.
struct Pty {
  Pty() {
    int m = -1, s = -1;
    char name[256] = {};
    if (::openpty(&m, &s, name, nullptr, nullptr) == 0) {
      master = UniqueFd(m);
      slave = UniqueFd(s);
      slaveName = name;
    }
  }
  termios settings() const {
    termios t{};
    ::tcgetattr(slave.get(), &t);
    return t;
  }
  UniqueFd master, slave;
  std::string slaveName;
};

// Compares only the four flag words; control characters and speeds are not checked.
bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag;
}

class StreamPortTest : public ::testing::Test {
 protected:
  HangupSignals signals;  // SIGPIPE ignored, as in a real run
};

// With no explicit telnet choice, a socket gets telnet, and openPort sends the offers straight
// away.
TEST_F(StreamPortTest, ASocketSpeaksTelnet) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), std::nullopt);
  ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
  EXPECT_TRUE(port.speaksTelnet());
  EXPECT_EQ(drain(line.caller.get()), "\xFF\xFB\x01\xFF\xFB\x03");  // WILL ECHO, WILL SGA

  // Traced: "ab" passes; IAC DO NAWS is refused with a reply; IAC IAC yields one 0xFF; CR NUL
  // becomes CR; the TTYPE subnegotiation is skipped; CR LF becomes CR. The game therefore sees ab,
  // 0xFF, c, CR, d, CR.
  put(line.caller.get(), "ab" + IAC + "\xFD\x1F" + IAC + IAC + "c\r" + std::string(1, '\0') +
                             IAC + "\xFA\x18" + "xterm" + IAC + "\xF0" + "d\r\n");
  EXPECT_EQ(received(port), "ab\xFF" "c\rd\r");
  EXPECT_EQ(drain(line.caller.get()), "\xFF\xFC\x1F");  // WONT NAWS

  // Outgoing 0xFF is doubled for telnet, while CR LF goes out as it is.
  port.sendText("x\xFFy\r\n");
  EXPECT_EQ(drain(line.caller.get()), "x\xFF\xFFy\r\n");
  EXPECT_FALSE(port.carrierLost());
  // The read descriptor is the one the session polls for input.
  EXPECT_EQ(port.pollHandle(), line.door.get());
}

// The IAC at the end of the first read is held back, then completed by DO and the option byte over
// the next two reads; only the letters ever reach the game.
TEST_F(StreamPortTest, ANegotiationSplitAcrossReadsNeverReachesTheGame) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), std::nullopt);
  port.openPort(PortSettings{});
  put(line.caller.get(), "k" + IAC);
  EXPECT_EQ(received(port), "k");
  put(line.caller.get(), "\xFD");
  EXPECT_EQ(received(port), "");
  put(line.caller.get(), std::string("\x18") + "m");
  EXPECT_EQ(received(port), "m");
}

// Keys of the caller's terminal are swallowed whole, after telnet; a lone Esc
// never takes the letter typed after it.
TEST_F(StreamPortTest, TheCallersKeySequencesNeverReachTheGame) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), std::nullopt);
  port.openPort(PortSettings{});
  drain(line.caller.get());
  // Telnet decoding runs first and removes the NOP from inside Esc O P, so the key filter still
  // sees a whole sequence and drops it, as it drops the Down and Ctrl-Right sequences.
  put(line.caller.get(), "g\x1b[Bu\x1b" + IAC + "\xF1" + "OPe\x1b[1;5Cs");  // Down, F1 (a NOP inside), Ctrl-Right
  EXPECT_EQ(received(port), "gues");
  put(line.caller.get(), "\x1b");
  EXPECT_EQ(received(port), "");  // waits a moment for the rest, then drops the Esc
  // Arriving after the lone Esc was dropped, the O is an ordinary letter and not the tail of a
  // sequence.
  put(line.caller.get(), "O");
  EXPECT_EQ(received(port), "O");
}

// With telnet set to false, IAC bytes pass through unchanged in both directions.
TEST_F(StreamPortTest, TelnetCanBeSwitchedOff) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), false);
  port.openPort(PortSettings{});
  EXPECT_FALSE(port.speaksTelnet());
  put(line.caller.get(), "a" + IAC + IAC);
  EXPECT_EQ(received(port), "a\xFF\xFF");
  port.sendText("\xFF");
  EXPECT_EQ(drain(line.caller.get()), "\xFF");
}

TEST_F(StreamPortTest, EveryByteArrivesInOrderThroughAFullBuffer) {
  SocketPair line;
  // A non-blocking descriptor makes the port wait for room itself.
  ::fcntl(line.door.get(), F_SETFL, ::fcntl(line.door.get(), F_GETFL) | O_NONBLOCK);
  StreamPort port(line.door.get(), line.door.get(), false);
  port.openPort(PortSettings{});
  std::string text;
  // About 3 MiB of mixed byte values, 0 and 0xFF among them, so that nothing may be escaped or
  // lost with telnet off.
  for (int i = 0; i < 3 * 1024 * 1024; ++i) text += static_cast<char>((i * 7 + i / 251) & 0xFF);
  std::string arrived;
  // The reader drains the socket at the same time as sendText waits for room; it stops once every
  // byte has arrived or the socket ends.
  std::thread reader([&] {
    char buffer[65536];
    while (arrived.size() < text.size()) {
      const ssize_t n = ::read(line.caller.get(), buffer, sizeof buffer);
      if (n <= 0) return;
      arrived.append(buffer, static_cast<size_t>(n));
    }
  });
  port.sendText(text);
  reader.join();
  EXPECT_TRUE(arrived == text);
  // Waiting on a slow but reading caller must not count as a lost carrier.
  EXPECT_FALSE(port.carrierLossRaised());
}

int fileFlags(int fd) { return ::fcntl(fd, F_GETFL); }

// A caller who stops reading, on the blocking descriptors a BBS hands over:
// the send gives up after the stall limit instead of blocking in the kernel.
TEST_F(StreamPortTest, ACallerWhoTakesNothingIsGoneAfterTheStallLimit) {
  using namespace std::chrono;
  constexpr milliseconds kLimit{200};
  SocketPair socket;
  Pty pty;
  ASSERT_TRUE(pty.master.valid());
  const std::string screenful(256 * 1024, 'x');
  // The same run happens on a socket and on a pty slave, both left blocking as a BBS hands them
  // over. Nothing reads the far end, so its buffer fills and a send must stall.
  for (const int door : {socket.door.get(), pty.slave.get()}) {
    SCOPED_TRACE(isSocket(door) ? "socket" : "pty");
    ASSERT_EQ(fileFlags(door) & O_NONBLOCK, 0);
    StreamPort port(door, door, false, CallerCharset::Cp437, {kLimit});
    ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
    const auto start = steady_clock::now();
    // Up to 64 sends of 256 KiB each, stopping once carrier loss is raised. The time taken must be
    // at least kLimit, so the port waited out the full limit, and under three seconds, so it did
    // not block in the kernel.
    for (int i = 0; i < 64 && !port.carrierLossRaised(); ++i) port.sendText(screenful);
    const auto took = steady_clock::now() - start;
    EXPECT_TRUE(port.carrierLossRaised());
    EXPECT_GE(took, kLimit);
    EXPECT_LT(took, seconds(3));
  }
}

// The BBS shares the descriptor's flags with the door: non-blocking only
// while the port is open, and put back on close and on destruction.
TEST_F(StreamPortTest, TheDescriptorsFlagsGoBackWhenThePortCloses) {
  Pty pty;
  ASSERT_TRUE(pty.master.valid());
  const int before = fileFlags(pty.slave.get());
  {
    StreamPort port(pty.slave.get(), pty.slave.get(), false);
    port.openPort(PortSettings{});
    // For a pty the port sets O_NONBLOCK while open, and the same happens again after reopening.
    EXPECT_NE(fileFlags(pty.slave.get()) & O_NONBLOCK, 0);
    port.closePort();
    EXPECT_EQ(fileFlags(pty.slave.get()), before);
    port.openPort(PortSettings{});
    EXPECT_NE(fileFlags(pty.slave.get()) & O_NONBLOCK, 0);
  }
  // Destroying the port while it is still open also puts the flags back.
  EXPECT_EQ(fileFlags(pty.slave.get()), before);

  SocketPair line;  // a socket is written without waiting by the call itself
  const int socketBefore = fileFlags(line.door.get());
  StreamPort port(line.door.get(), line.door.get(), false);
  port.openPort(PortSettings{});
  // The socket's flags are never touched.
  EXPECT_EQ(fileFlags(line.door.get()), socketBefore);
}

TEST_F(StreamPortTest, ClosingTheCallersEndIsALostCarrier) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), false);
  port.openPort(PortSettings{});
  put(line.caller.get(), "yz");
  line.caller.reset();
  // What arrived before the hang-up is still taken.
  EXPECT_FALSE(port.carrierLost());
  EXPECT_EQ(received(port), "yz");
  EXPECT_TRUE(port.carrierLost());
  // Seeing the hang-up is not yet raising it; only the send that follows does.
  EXPECT_FALSE(port.carrierLossRaised());
  port.sendText("anyone there?");  // SIGPIPE is ignored: no crash
  EXPECT_TRUE(port.carrierLossRaised());
}

// Separate pipes for input and output: with no explicit telnet choice a pipe gets no telnet.
// Closing the read end of the output pipe makes carrierLost true and the next write fail.
TEST_F(StreamPortTest, AFailedWriteRaisesTheCarrierLoss) {
  int pipeIn[2], pipeOut[2];
  ASSERT_EQ(::pipe(pipeIn), 0);
  ASSERT_EQ(::pipe(pipeOut), 0);
  UniqueFd inRead(pipeIn[0]), inWrite(pipeIn[1]), outRead(pipeOut[0]), outWrite(pipeOut[1]);
  StreamPort port(inRead.get(), outWrite.get(), std::nullopt);
  ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
  EXPECT_FALSE(port.speaksTelnet());
  port.sendText("hi");
  EXPECT_EQ(drain(outRead.get()), "hi");
  outRead.reset();
  EXPECT_TRUE(port.carrierLost());
  port.sendText("gone");
  EXPECT_TRUE(port.carrierLossRaised());
}

TEST_F(StreamPortTest, ClosedDescriptorsAreNoDriver) {
  // Descriptors 987 and 988, which this test never opens, make openPort report no driver; the port
  // then reports no carrier loss and returns no bytes.
  StreamPort port(987, 988, std::nullopt);
  EXPECT_NE(port.openPort(PortSettings{}), kDriverPresent);
  EXPECT_FALSE(port.carrierLost());
  EXPECT_EQ(port.receiveByte(), 0);
}

// The null device as either the input or the output side means there is no caller.
TEST_F(StreamPortTest, TheNullDeviceOnEitherSideIsNoDriver) {
  SocketPair line;
  UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(null.valid());
  StreamPort nothingIn(null.get(), line.door.get(), false);
  EXPECT_NE(nothingIn.openPort(PortSettings{}), kDriverPresent);
  StreamPort nothingOut(line.door.get(), null.get(), false);
  EXPECT_NE(nothingOut.openPort(PortSettings{}), kDriverPresent);
}

TEST(StandardStreams, AClosedOneIsFilledWithTheNullDevice) {
  // A copy of stdin at descriptor 3 or above is kept while stdin is closed;
  // fillClosedStandardStreams must put the null device into the freed slot.
  UniqueFd saved(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
  ASSERT_TRUE(saved.valid());
  ::close(STDIN_FILENO);
  fillClosedStandardStreams();
  // The result is read before dup2 puts the real stdin back, so later tests have their stdin even
  // when this check fails.
  const bool filled = isNullDevice(STDIN_FILENO);
  ::dup2(saved.get(), STDIN_FILENO);
  EXPECT_TRUE(filled);
}

TEST_F(StreamPortTest, APtyIsRawWhileOpenAndRestoredAfter) {
  Pty pty;
  ASSERT_TRUE(pty.master.valid());
  const termios before = pty.settings();
  // The pty must start with echo on, or raw mode could not be told apart from the restored
  // settings.
  ASSERT_TRUE(before.c_lflag & ECHO);
  StreamPort port(pty.slave.get(), pty.slave.get(), std::nullopt);
  ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
  EXPECT_FALSE(port.speaksTelnet());

  const termios raw = pty.settings();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  // No CR or LF translation, no stripping, no XON/XOFF on input, and 8-bit characters.
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | ISTRIP | INLCR | IGNCR), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

  put(pty.master.get(), "a\xFF\r\x03\x1A" "b");  // CR, Ctrl-C and Ctrl-Z arrive as bytes
  EXPECT_EQ(received(port), "a\xFF\r\x03\x1A" "b");
  EXPECT_EQ(drain(pty.master.get()), "");  // nothing echoed
  port.sendText("\xFF\n");
  EXPECT_EQ(drain(pty.master.get()), "\xFF\n");  // not doubled, no CR added

  port.closePort();
  EXPECT_TRUE(sameSettings(pty.settings(), before));
}

// The destructor restores the pty settings even without a call to closePort.
TEST_F(StreamPortTest, DestroyingTheOpenPortRestoresThePty) {
  Pty pty;
  const termios before = pty.settings();
  {
    StreamPort port(pty.slave.get(), pty.slave.get(), std::nullopt);
    port.openPort(PortSettings{});
    ASSERT_FALSE(sameSettings(pty.settings(), before));
  }
  EXPECT_TRUE(sameSettings(pty.settings(), before));
}

TEST_F(StreamPortTest, ClosingThePtyMasterIsALostCarrier) {
  Pty pty;
  StreamPort port(pty.slave.get(), pty.slave.get(), std::nullopt);
  port.openPort(PortSettings{});
  EXPECT_FALSE(port.carrierLost());
  // With the master closed, carrierLost turns true at once; the send after it raises the loss.
  pty.master.reset();
  EXPECT_TRUE(port.carrierLost());
  port.sendText("x");
  EXPECT_TRUE(port.carrierLossRaised());
}

TEST_F(StreamPortTest, AHangupSignalLosesTheCarrierAndWakesTheWait) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), false);
  port.openPort(PortSettings{});
  EXPECT_FALSE(hangupRequested());
  ::raise(SIGHUP);
  EXPECT_TRUE(hangupRequested());
  EXPECT_TRUE(port.carrierLost());
  pollfd p{hangupWakeHandle(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 1);
  // After a hang-up a send writes nothing at all, yet it still raises the carrier loss.
  port.sendText("late");
  EXPECT_TRUE(port.carrierLossRaised());
  EXPECT_EQ(drain(line.caller.get()), "");
}

// While installed, SIGTERM counts as a hangup; once HangupSignals is destroyed the flag reads
// false again and there is no wake handle (-1).
TEST(HangupSignals, SigtermCountsAsAHangupOnlyWhileInstalled) {
  {
    HangupSignals signals;
    ::raise(SIGTERM);
    EXPECT_TRUE(hangupRequested());
  }
  EXPECT_FALSE(hangupRequested());
  EXPECT_EQ(hangupWakeHandle(), -1);
}

TEST(PosixPortOpener, ChoosesTheTransportFromTheRequest) {
  SocketPair line;
  FakeEnvironment environment;
  PosixPortOpener opener(environment);

  // An inherited descriptor gives a StreamPort, with telnet on by default; setting VARRA_TELNET to
  // 0 turns telnet off for the next port made.
  std::unique_ptr<SerialPort> inherited = opener.make(PortRequest{false, line.door.get()});
  auto* stream = dynamic_cast<StreamPort*>(inherited.get());
  ASSERT_NE(stream, nullptr);
  stream->openPort(PortSettings{});
  EXPECT_TRUE(stream->speaksTelnet());

  environment.values["VARRA_TELNET"] = "0";
  std::unique_ptr<SerialPort> plain = opener.make(PortRequest{false, line.door.get()});
  plain->openPort(PortSettings{});
  EXPECT_FALSE(dynamic_cast<StreamPort&>(*plain).speaksTelnet());

  // An inherited descriptor wins over /FD: the standard streams are not the caller then.
  std::unique_ptr<SerialPort> both = opener.make(PortRequest{true, line.door.get()});
  both->openPort(PortSettings{});
  both->sendText("x");
  char received[256];
  const ssize_t n = ::read(line.caller.get(), received, sizeof received);
  ASSERT_GT(n, 0);
  // The caller's socket still holds the telnet offers of the first port, so only the last byte
  // read is checked.
  EXPECT_EQ(received[n - 1], 'x');  // after the telnet offers of the ports above

  // /FD without a descriptor gives a StreamPort; VARRA_CALLER_UTF8 set to auto makes its charset
  // Ask; a default request gives a SerialDevicePort.
  EXPECT_NE(dynamic_cast<StreamPort*>(opener.make(PortRequest{true, -1}).get()), nullptr);
  environment.values["VARRA_CALLER_UTF8"] = "auto";
  EXPECT_EQ(dynamic_cast<StreamPort&>(*opener.make(PortRequest{true, -1})).charset(), CallerCharset::Ask);
  EXPECT_NE(dynamic_cast<SerialDevicePort*>(opener.make(PortRequest{}).get()), nullptr);
}

}  // namespace
}  // namespace varra

namespace varra {
namespace {

TEST_F(StreamPortTest, AUtf8CallerGetsThePcGlyphsAsUtf8AndControlsUnchanged) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), false, CallerCharset::Utf8);
  ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
  // With a Utf8 caller, the cursor sequence and CR LF go out unchanged and only the two glyph
  // bytes are converted.
  port.sendText("\x1b[1;1f\xDB\xB0 ok\r\n");
  EXPECT_EQ(drain(line.caller.get()), "\x1b[1;1f\xE2\x96\x88\xE2\x96\x91 ok\r\n");  // full block, light shade
}

}  // namespace
}  // namespace varra

namespace varra {
namespace {

// A terminal that answers the cursor-position request as it would after
// drawing the probe, having typed a key first; or never answers.
struct ScriptedTerminal {
  // Leaving answer empty makes a terminal that never replies; seen keeps everything the door sent.
  std::optional<std::string> answer;
  std::string seen;
  void play(int fd) {
    char buffer[256];
    // Reads until the cursor-position request appears, so seen holds the whole probe up to that
    // point.
    while (seen.find("\x1b[6n") == std::string::npos) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      seen.append(buffer, static_cast<size_t>(n));
    }
    // A typed k comes before the answer, and the port must keep that k for the game.
    if (answer) put(fd, "k" + *answer);
  }
};

TEST(CallerCharset, TheCursorAfterTheProbeTellsTheCharset) {
  struct Case {
    std::optional<CursorPosition> report;
    CallerCharset shown;
  };
  // Only a cursor at column 2 means UTF-8 (the row does not matter); column 3, column 1, column 7
  // or no report keep the PC charset.
  const Case cases[] = {
      {CursorPosition{1, 2}, CallerCharset::Utf8},    // one column for two bytes
      {CursorPosition{24, 2}, CallerCharset::Utf8},
      {CursorPosition{1, 3}, CallerCharset::Cp437},   // two columns
      {CursorPosition{1, 1}, CallerCharset::Cp437},   // nothing drawn: keep the PC set
      {CursorPosition{1, 7}, CallerCharset::Cp437},
      {std::nullopt, CallerCharset::Cp437},           // no answer
  };
  for (const Case& c : cases) EXPECT_EQ(charsetShownBy(c.report), c.shown);
  // The setting 1 means Utf8 and auto means Ask, while 0 or no value means Cp437.
  EXPECT_EQ(callerCharsetSetting("1"), CallerCharset::Utf8);
  EXPECT_EQ(callerCharsetSetting("auto"), CallerCharset::Ask);
  EXPECT_EQ(callerCharsetSetting("0"), CallerCharset::Cp437);
  EXPECT_EQ(callerCharsetSetting(std::nullopt), CallerCharset::Cp437);
}

TEST_F(StreamPortTest, AskingTheTerminalChoosesTheCharsetAndKeepsWhatTheCallerTyped) {
  struct Case {
    std::optional<std::string> answer;
    CallerCharset chosen;
    std::string fullBlock;  // how the PC's full block goes out then
  };
  // Row 3 column 2 chooses Utf8, so the full block goes out as three UTF-8 bytes; column 3 or no
  // answer keep Cp437 and the raw byte.
  const Case cases[] = {
      {"\x1b[3;2R", CallerCharset::Utf8, "\xE2\x96\x88"},
      {"\x1b[3;3R", CallerCharset::Cp437, "\xDB"},
      {std::nullopt, CallerCharset::Cp437, "\xDB"},
  };
  for (const Case& c : cases) {
    SocketPair line;
    // The first timing value stays at the default stall limit; the second is the wait for the
    // answer, kept to 100 ms when none will come.
    StreamPort port(line.door.get(), line.door.get(), false, CallerCharset::Ask,
                    {DescriptorLine::kStallLimit, std::chrono::milliseconds(c.answer ? 5000 : 100)});
    ScriptedTerminal terminal{c.answer, ""};
    std::thread peer([&] { terminal.play(line.caller.get()); });
    ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
    peer.join();
    EXPECT_EQ(port.charset(), c.chosen);
    // Before answering, the terminal saw exactly the probe; the erase text follows once the wait
    // is over.
    EXPECT_EQ(terminal.seen, kCharsetProbe);
    EXPECT_EQ(drain(line.caller.get()), kCharsetProbeErase);
    if (c.answer) {
      EXPECT_EQ(received(port), "k");
    }
    port.sendText("\xDB");
    EXPECT_EQ(drain(line.caller.get()), c.fullBlock);
  }
}

// A flood while the door waits for the answer: the answer is still found,
// and of the rest only the buffer's worth is kept for the game.
TEST_F(StreamPortTest, AFloodDuringTheProbeKeepsOnlyABufferOfIt) {
  SocketPair line;
  StreamPort port(line.door.get(), line.door.get(), false, CallerCharset::Ask,
                  {DescriptorLine::kStallLimit, std::chrono::milliseconds(5000)});
  const std::string flood(64 * 1024, 'x');
  ScriptedTerminal terminal{flood + "\x1b[3;2R", ""};
  std::thread peer([&] { terminal.play(line.caller.get()); });
  ASSERT_EQ(port.openPort(PortSettings{}), kDriverPresent);
  peer.join();
  EXPECT_EQ(port.charset(), CallerCharset::Utf8);
  // The kept input is kBufferLimit bytes: the typed k and then kBufferLimit-1 of the flood. The
  // rest of the flood is discarded, yet the answer behind it was still found.
  EXPECT_EQ(received(port), "k" + std::string(DescriptorLine::kBufferLimit - 1, 'x'));
}

TEST_F(StreamPortTest, UnlessAskedTheCallerGetsThePcBytesAndNoProbe) {
  SocketPair line;
  // Default charset: no probe is sent, and 0xDB goes out as a single byte.
  StreamPort port(line.door.get(), line.door.get(), false);
  port.openPort(PortSettings{});
  port.sendText("\xDB");
  EXPECT_EQ(drain(line.caller.get()), "\xDB");
}

}  // namespace
}  // namespace varra
