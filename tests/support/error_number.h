#pragma once
// The error number a platform failure carries.
#include "platform/errors.h"

namespace varra::testing {

// The number of the PlatformError f raises; 0 when it raises none.
template <typename F>
int errorNumberOf(F&& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace varra::testing
