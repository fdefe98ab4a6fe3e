#pragma once
// The platform services one run works with, owned by main (or by a test
// fixture) and handed to the session.
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/idle_wait.h"
#include "platform/local_keyboard.h"
#include "platform/local_screen.h"
#include "platform/port_opener.h"
#include "platform/shell.h"

namespace varra {

struct Services {
  Clock& clock;
  LocalScreen& screen;
  LocalKeyboard& keyboard;
  Files& files;
  Environment& environment;
  IdleWait& idle;
  PortOpener& ports;
  ShellRunner& shell;
};

}  // namespace varra
