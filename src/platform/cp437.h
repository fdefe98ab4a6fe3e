#pragma once
// The PC character set (code page 437) as UTF-8, for terminals and transcripts.
#include <cstdint>
#include <string>

namespace varra {

// Appends the UTF-8 form of the glyph of one CP437 byte; control bytes are
// the PC's glyphs too (24 is an up arrow), byte 0 a blank.
void appendUtf8OfCp437(std::string& out, uint8_t ch);

}  // namespace varra
