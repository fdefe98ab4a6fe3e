#pragma once
// The byte classes of ANSI escape sequences, for the decoders of what
// terminals send and of what the local screen is given (platform/ only).
namespace varra::ansi {

inline constexpr unsigned char kEsc = 0x1B;

// Parameters (digits, ';', '?', ...) and intermediates (' ' to '/') of a
// control sequence come before its final byte.
constexpr bool isParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool isIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool isFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace varra::ansi
