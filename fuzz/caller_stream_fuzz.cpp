// A session's input: the caller's bytes through the telnet codec and the
// sysop's terminal bytes through the key decoder, into the door's input loop
// (echo, editing, sysop keys, chat). The session always ends, and the
// sysop's terminal never gets a control byte the renderer did not make.
#include <optional>
#include <string>

#include "door/caller_input.h"
#include "fuzz_support.h"
#include "platform/key_decoder.h"
#include "platform/telnet.h"

// The first byte: the input length (1 to 64) and echo; then two parts, the
// caller's bytes and the bytes of the sysop's terminal, each given a few at
// every wait of the door.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const auto parts = varra::fuzzing::partsOf(varra::fuzzing::viewOf(data + 1, size - 1), 2);
  varra::fuzzing::FuzzPlatform p;
  p.connectRemoteCaller();
  varra::CallerSession& c = p.session.caller;
  c.keyboardTimeout = 300;
  c.minutesLeftAtStart = c.minutesLeft = 60;
  p.session.door.programTitle = "Varra!";
  c.bbsName = "The Board";
  c.userName = "JOHN DOE";
  c.dropFileKind = varra::kGtUserBbs;  // nothing is written back on leaving

  varra::TelnetCodec telnet;
  telnet.opening();
  varra::KeyDecoder keys;
  size_t callerAt = 0, localAt = 0;
  int64_t nowMs = 0;
  std::optional<varra::Frame> before;
  p.atWait = [&] {
    varra::fuzzing::checkRendered(before, p.screen);
    before = varra::frameOf(p.screen);
    const std::string& caller = parts[0];
    const std::string& local = parts[1];
    if (callerAt < caller.size()) {
      p.line().type(telnet.decode(std::string_view(caller).substr(callerAt, 3)).data);
      callerAt += 3;
    }
    nowMs += 20;
    if (localAt < local.size()) {
      keys.feed(std::string_view(local).substr(localAt, 2), nowMs);
      localAt += 2;
    } else {
      keys.finish();
    }
    for (std::optional<varra::Key> key = keys.next(nowMs); key; key = keys.next(nowMs))
      p.keyboard.keys.push_back(*key);
    if (callerAt >= caller.size() && localAt >= local.size() && p.line().toDoor.empty() &&
        p.keyboard.keys.empty())
      p.line().carrier = false;  // all said: the caller hangs up
  };
  const int length = 1 + options % 64;
  const bool echo = (options & 64) != 0;
  varra::fuzzing::untilProgramEnd([&] {
    for (;;) {
      varra::readInput(p.session, {.maxLength = length,
                                   .timeLimit = 300,
                                   .echoFg = varra::PcColour::White,
                                   .prompt = "> ",
                                   .promptFg = varra::PcColour::Yellow,
                                   .echo = echo});
    }
  });
  varra::fuzzing::checkRendered(std::nullopt, p.screen);
  return 0;
}
