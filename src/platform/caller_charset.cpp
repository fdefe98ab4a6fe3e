/*
 * Maps the UTF-8 setting and the terminal's probe answer to a character set, defaulting to the PC
 * set.
 */
#include "platform/caller_charset.h"

namespace varra {

CallerCharset callerCharsetSetting(const std::optional<std::string>& value) {
  if (value == "1") return CallerCharset::Utf8;
  if (value == "auto") return CallerCharset::Ask;
  return CallerCharset::Cp437;
}

CallerCharset charsetShownBy(const std::optional<CursorPosition>& afterProbe) {
  // A two-byte probe that leaves the cursor at column 2 drew one character, so UTF-8; no answer or
  // column 3 means Cp437.
  return afterProbe && afterProbe->column == 2 ? CallerCharset::Utf8 : CallerCharset::Cp437;
}

}  // namespace varra
