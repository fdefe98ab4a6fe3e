#pragma once
// A remote caller on the in-memory line, with the guards set so that they do
// not fire unless a test wants them to, and input fed at fake seconds.
#include <deque>
#include <functional>
#include <string>

#include "support/test_platform.h"

namespace varra::testing {

struct DoorSession : TestPlatform {
  CallerSession& c = session.caller;
  DoorState& state = session.door;

  DoorSession() {
    connectRemoteCaller();
    const LocalTime now = clock.now();
    c.keyboardTimeout = 300;
    c.minutesLeftAtStart = 60;
    c.minutesLeft = 60;
    state.doorStartMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
    c.logonMinute = state.doorStartMinute;
    c.dropFileKind = kGtUserBbs;  // nothing is written back on leaving
    state.programTitle = "Varra!";
    c.bbsName = "The Board";
    c.statusLinesOff = 1;
  }

  // Runs the steps one per wait of the input loop (or pause), in order.
  void onWaits(std::deque<std::function<void()>> steps) {
    script_ = std::move(steps);
    idle.onWait = [this] {
      if (script_.empty()) return;
      auto step = std::move(script_.front());
      script_.pop_front();
      step();
    };
  }
  // The remote caller types text at the next wait.
  std::function<void()> types(const std::string& text) {
    return [this, text] { line().type(text); };
  }
  std::function<void()> nothing() {
    return [] {};
  }

  // The program's end inside f; the exit code or -1 when it did not end.
  template <typename F>
  int ends(F&& f) {
    return exitCodeOf(std::forward<F>(f));
  }

  bool screenShows(const std::string& text) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (screen.rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::deque<std::function<void()>> script_;
};

}  // namespace varra::testing
