#include "platform/real_platform.h"

#include <unistd.h>

#include "platform/local_keyboard.h"

namespace varra {
namespace {

class SleepingWait final : public IdleWait {
 public:
  void untilInputOrNextSecond(int) override { usleep(100000); }
  void sleepTicks(int64_t ticks, bool) override { usleep(static_cast<useconds_t>(ticks * 54945)); }
};

class NoPorts final : public PortOpener {
 public:
  std::unique_ptr<SerialPort> make(const PortRequest&) override { return nullptr; }
};

class Real final : public RealPlatform {
 public:
  Services& services() override { return services_; }
  void present() override {}

 private:
  RealClock clock_;
  LocalScreen screen_;
  NoKeyboard keyboard_;
  Files files_{"."};
  ProcessEnvironment environment_;
  SleepingWait idle_;
  NoPorts ports_;
  FakeShell shell_;
  Services services_{clock_, screen_, keyboard_, files_, environment_, idle_, ports_, shell_};
};

}  // namespace

std::unique_ptr<RealPlatform> RealPlatform::create(const std::string&) {
  return std::make_unique<Real>();
}

}  // namespace varra
