#pragma once
// An in-memory line to the caller for tests: what the door sends collects in
// `sent`; bytes queued in `toDoor` are received one by one.
#include <deque>
#include <memory>
#include <string>

#include "platform/port_opener.h"
#include "platform/serial_port.h"

namespace varra {

struct MemoryLine {
  std::string sent;
  std::deque<unsigned char> toDoor;
  bool carrier = true;
  bool open = false;
  int opens = 0, closes = 0;
  uint16_t openStatus = kDriverPresent;
  bool refreshable = true;
  PortSettings lastSettings;

  void type(const std::string& bytes) {
    for (unsigned char b : bytes) toDoor.push_back(b);
  }
  // Returns and forgets what was sent so far.
  std::string takeSent() {
    std::string s;
    s.swap(sent);
    return s;
  }
};

class MemoryPort final : public SerialPort {
 public:
  explicit MemoryPort(std::shared_ptr<MemoryLine> line) : line_(std::move(line)) {}
  uint16_t openPort(const PortSettings& settings) override {
    line_->open = true;
    ++line_->opens;
    line_->lastSettings = settings;
    return line_->openStatus;
  }
  void closePort() override {
    line_->open = false;
    ++line_->closes;
  }
  uint8_t receiveByte() override {
    // An empty queue yields 0 at once rather than waiting; inputBuffered tells whether a byte is
    // really there.
    if (line_->toDoor.empty()) return 0;
    const uint8_t b = line_->toDoor.front();
    line_->toDoor.pop_front();
    return b;
  }
  bool inputBuffered() const override { return !line_->toDoor.empty(); }
  // Carrier counts as lost only while the port is open.
  bool carrierLost() override { return line_->open && !line_->carrier; }
  void sendText(std::string_view bytes) override {
    // With carrier down the bytes are dropped and the loss is remembered in this port, not on the
    // shared line.
    if (!line_->carrier) {
      raised_ = true;
      return;
    }
    line_->sent.append(bytes);
  }
  bool carrierLossRaised() const override { return raised_; }
  bool refreshable() const override { return line_->refreshable; }

 private:
  std::shared_ptr<MemoryLine> line_;
  bool raised_ = false;
};

class MemoryPortOpener final : public PortOpener {
 public:
  std::unique_ptr<SerialPort> make(const PortRequest&) override { return std::make_unique<MemoryPort>(line); }
  std::shared_ptr<MemoryLine> line = std::make_shared<MemoryLine>();
};

}  // namespace varra
