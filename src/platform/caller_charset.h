#pragma once
// Which characters the caller's terminal shows for bytes 128 to 255: the PC
// character set (BBS terminals), or UTF-8 (an ordinary terminal), or ask the
// terminal. platform/ only.
//
// Asking: after a carriage return the door sends a character whose UTF-8 form
// is two bytes, then asks where the cursor is (ESC [ 6 n). A UTF-8 terminal
// draws one character and answers column 2; a PC-character-set terminal draws
// two and answers column 3. No answer, or any other, keeps the PC character
// set, which is what BBS terminals expect. Then the probe is blanked out.
#include <optional>
#include <string>

#include "platform/caller_escapes.h"

namespace varra {

enum class CallerCharset { Cp437, Utf8, Ask };

// VARRA_CALLER_UTF8: "1" UTF-8, "auto" ask the terminal, anything else or
// unset the PC character set.
CallerCharset callerCharsetSetting(const std::optional<std::string>& value);

// CR, e acute in UTF-8 (two bytes), and the cursor-position request.
inline constexpr std::string_view kCharsetProbe = "\r\xC3\xA9\x1b[6n";
// Over whatever the probe left (six columns where the request itself was
// printed), and back to the start of the line.
inline constexpr std::string_view kCharsetProbeErase = "\r      \r";

// What the terminal's answer to the probe tells.
CallerCharset charsetShownBy(const std::optional<CursorPosition>& afterProbe);

}  // namespace varra
