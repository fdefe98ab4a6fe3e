#pragma once
// Terminal settings saved when a line is taken over and put back when it is
// given back, on every way out (platform/ only).
#include <termios.h>

namespace varra {

class SavedTermios {
 public:
  SavedTermios() = default;
  ~SavedTermios() { restore(); }
  SavedTermios(const SavedTermios&) = delete;
  SavedTermios& operator=(const SavedTermios&) = delete;

  // Remembers fd's settings; false when fd is not a terminal.
  bool save(int fd);
  // Sets new settings on the saved terminal.
  bool apply(const termios& settings) const;
  // Puts the saved settings back once; later calls do nothing.
  void restore();
  bool active() const { return fd_ >= 0; }
  const termios& saved() const { return saved_; }
  // Giving the line back must not hang it up: the last close of a terminal
  // with HUPCL drops DTR.
  void keepLineUpOnClose() { saved_.c_cflag &= ~static_cast<tcflag_t>(HUPCL); }

 private:
  int fd_ = -1;
  termios saved_{};
};

// Byte-transparent input and output: no echo, no line editing, no signal
// keys, no output processing, no CR/NL translation or stripping of bit 8.
// A read returns as soon as one byte is there. The character size and parity
// are left alone (serial lines keep the format the BBS set).
void makeTransparent(termios& settings);

}  // namespace varra
