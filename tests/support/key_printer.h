#pragma once
// Keys in test failures: the byte of a character key, the scan code of an
// extended one.
#include <ios>
#include <ostream>

#include "platform/keys.h"

namespace varra {

inline void PrintTo(const Key& key, std::ostream* os) {
  const std::ios_base::fmtflags flags = os->flags();
  if (key.isCharacter()) {
    *os << "character 0x" << std::hex << key.code();
  } else {
    *os << "extended 0x" << std::hex << key.code() / 256;
  }
  os->flags(flags);
}

}  // namespace varra
