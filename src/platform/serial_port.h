#pragma once
// The serial port kit: every byte to and from the caller passes through these
// operations. Implementations live in platform/ (standard streams, a serial
// device, an in-memory pair for tests).
#include <cstdint>
#include <string>
#include <string_view>

namespace varra {

// The answer of a present driver to openPort.
inline constexpr uint16_t kDriverPresent = 0x1954;

struct PortSettings {
  int portNumber = 1;   // 1 = COM1
  int dataBits = 0;     // 0: as the BBS left it
  int parity = 0;
  int32_t speed = 0;    // 0: as the BBS left it
  int flowControl = 3;  // RTS/CTS and XON/XOFF
  bool useFossil = false;
  int irqNumber = 0;    // kept as a value only
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the port; returns the driver status (kDriverPresent when ready).
  virtual uint16_t openPort(const PortSettings& settings) = 0;
  // Gives the line back as the BBS left it, without dropping it.
  virtual void closePort() = 0;
  // The next received byte, or 0 at once when none is waiting. Never blocks.
  virtual uint8_t receiveByte() = 0;
  // Polled by the door for a loss no send has met (the caller-gone path's
  // routes: door/session_guards.h).
  virtual bool carrierLost() = 0;
  // Sends every byte in order before returning. If the carrier drops during
  // the send, the rest is dropped and carrierLossRaised() becomes true; the
  // door handles it at its next step, never inside the send.
  virtual void sendText(std::string_view bytes) = 0;
  virtual bool carrierLossRaised() const = 0;
  // Whether bytes are received and not yet taken by receiveByte: the input
  // wait must not sleep on them.
  virtual bool inputBuffered() const { return false; }
  // Descriptor the input wait may poll; -1 when there is none.
  virtual int pollHandle() const { return -1; }
  // Reads what the caller has sent into the port's own buffer, leaving it
  // for receiveByte: a pause does this as bytes arrive, so that they are
  // timed by their arrival and an Esc typed on its own is not taken for the
  // start of a key's sequence. False when there is nothing to gather (the
  // bytes stay unread, and the pause stops watching for them).
  virtual bool gatherInput() { return false; }
  // Whether closing and reopening an idle line can help it. A stream handed
  // over by the BBS (standard streams, a socket) has nothing to reset, and
  // reopening it would hand a terminal back to line mode for a while.
  virtual bool refreshable() const { return true; }
};

}  // namespace varra
