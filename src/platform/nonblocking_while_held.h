#pragma once
// O_NONBLOCK on a descriptor the door does not own, for as long as this
// object lives; the flags go back as they were found when it ends, on every
// way out. The BBS shares the open file description (and with it the flags)
// with the door, so they must not outlive the session. platform/ only.
namespace varra {

class NonBlockingWhileHeld {
 public:
  explicit NonBlockingWhileHeld(int fd);
  ~NonBlockingWhileHeld();
  NonBlockingWhileHeld(const NonBlockingWhileHeld&) = delete;
  NonBlockingWhileHeld& operator=(const NonBlockingWhileHeld&) = delete;

 private:
  int fd_ = -1;
  int savedFlags_ = -1;  // only when this object set the flag
};

}  // namespace varra
