// The existence check every drop-file reader runs before it opens its file.
#include "dropfiles/drop_files.h"
#include "platform/errors.h"

namespace varra {
namespace {
constexpr int64_t kThreeSecondsOfTicks = 55;  // 3 s of the 18.2 Hz timer
}

void checkDropFile(Session& session, const std::string& path, int step) {
  if (session.files().exists(path)) return;
  LocalScreen& screen = session.screen();
  screen.clearWindow();
  screen.bell();
  screen.setColours(PcColour::LightRed, PcColour::Black);
  screen.placeCursor({19, 20});
  screen.write("Error reading System File!!");
  session.platform.idle.sleepTicks(kThreeSecondsOfTicks, true);
  throw StepFailure{errnum::FileNotFound, step, missingFileDetail(session, path)};
}

std::string missingFileDetail(const Session& session, const std::string& path) {
  // Opening it gives the system's own reason with the path as resolved.
  try {
    session.files().readAll(path);
  } catch (const PlatformError& e) {
    return e.what();
  }
  return path + ": not found";
}

}  // namespace varra
