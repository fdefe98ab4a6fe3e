#pragma once
// What the fuzz targets share: a fresh game directory and fake services for
// every input (the test platform), a guard that turns a wait without end on
// the fake clock into a finding, inputs of several files, and the check that
// nothing but the renderer's own sequences reaches the sysop's terminal.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/terminal_renderer.h"
#include "support/test_platform.h"

namespace varra::fuzzing {

namespace fs = std::filesystem;

// Stops the run with a message that libFuzzer records as a finding.
[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Bytes as C escapes, for the message of a finding.
inline std::string escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", b);
      out += code;
    }
  }
  return out;
}

inline std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view viewOf(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The test fixtures of the source tree (read, never changed).
inline fs::path sourceFixture(const std::string& relative) {
  return fs::path(VARRA_SOURCE_DIR) / "tests" / relative;
}

// An input that holds several files: the parts between separator lines.
inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

inline std::vector<std::string> partsOf(std::string_view input, size_t count) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const size_t at = input.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at));
    input.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(input);
  parts.resize(count);
  return parts;
}

// A test platform whose waits are counted: the door waits on the fake clock,
// so a loop that never ends shows as an endless count of waits.
struct FuzzPlatform : testing::TestPlatform {
  static constexpr int kMostWaits = 20000;
  std::function<void()> atWait;  // feeds input, when a target wants to

  FuzzPlatform() {
    idle.onWait = [this] {
      if (idle.waits > kMostWaits) finding("more than 20000 waits: the door does not end");
      if (atWait) atWait();
    };
  }

  // True when the name stands for a path inside the game directory, so a
  // target may let the door write there.
  bool inside(const std::string& name) const {
    const fs::path resolved = files.resolve(name).lexically_normal();
    const fs::path root = dir.path().lexically_normal();
    const auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return rootEnd == root.end() && at != resolved.end() &&
           resolved.string().find('\0') == std::string::npos;
  }
};

// Runs the door code of one input: the end of the program (through the error
// report or a deliberate stop) and a failure raised with its step for the
// door to report are clean outcomes; anything else that escapes is a
// finding, which libFuzzer reports as an uncaught exception.
template <typename F>
void untilProgramEnd(F&& f) {
  try {
    f();
  } catch (const ProgramEnd&) {
  } catch (const StepFailure&) {
  }
}

// Checks what the renderer sends to the sysop's terminal: valid UTF-8 without
// C0 or C1 control characters or DEL, except the escape sequences the
// renderer makes itself (CSI with digits and ';', or "?25" for the cursor,
// ending in H, J, m, h or l).
inline void checkTerminalBytes(std::string_view out) {
  size_t i = 0;
  const auto fail = [&](const char* why) {
    finding(std::string("terminal output: ") + why + " at byte " + std::to_string(i));
  };
  while (i < out.size()) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B) {
      if (i + 1 >= out.size() || out[i + 1] != '[') fail("ESC without [");
      size_t k = i + 2;
      if (k < out.size() && out[k] == '?') {
        if (out.substr(k, 3) != "?25") fail("private sequence other than ?25");
        k += 3;
      }
      while (k < out.size() && ((out[k] >= '0' && out[k] <= '9') || out[k] == ';')) ++k;
      if (k >= out.size() || std::string_view("HJmhl").find(out[k]) == std::string_view::npos)
        fail("sequence with an unexpected final byte");
      i = k + 1;
      continue;
    }
    if (b < 0x20 || b == 0x7F) fail("control byte");
    size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + length > out.size()) fail("invalid UTF-8");
    uint32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : (b & 0x0F);
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(out[i + k]);
      if ((c & 0xC0) != 0x80) fail("invalid UTF-8");
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp >= 0x80 && cp <= 0x9F) fail("C1 control character");
    i += length;
  }
}

// The sysop's terminal after the screen changed: as a change from the frame
// before, or drawn from nothing when there is none.
inline void checkRendered(const std::optional<Frame>& before, const LocalScreen& screen) {
  checkTerminalBytes(renderFrame(before, frameOf(screen)));
}

}  // namespace varra::fuzzing
