#pragma once
// The 16 PC colours and the ANSI SGR text that selects them, from one table
// read both ways: the caller's line and the sysop's terminal get SGR built
// from PC colours (each in its own byte form), the local screen turns the
// SGR it is given back into a PC attribute. Pure: no I/O.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace varra {

// The 16 PC colours, numbered as the PC numbers them.
enum class PcColour : uint8_t {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
  DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};
constexpr int pcNumber(PcColour colour) { return static_cast<int>(colour); }
// The low four bits of a PC colour number.
constexpr PcColour pcColour(int number) { return static_cast<PcColour>(number & 15); }

// PC text attribute: bits 0-3 foreground, 4-6 background, 7 blink.
struct Attribute {
  static constexpr uint8_t kBrightBit = 0x08;
  static constexpr uint8_t kBlinkBit = 0x80;
  static constexpr uint8_t kForegroundColourBits = 0x07;  // the foreground without brightness
  static constexpr uint8_t kBackgroundBits = 0x70;

  uint8_t value = 0x07;
  constexpr int foreground() const { return value & 0x0F; }
  constexpr int background() const { return (value >> 4) & 0x07; }
  constexpr bool blink() const { return (value & kBlinkBit) != 0; }
  // Foreground 16..31 means blinking foreground - 16.
  static constexpr Attribute of(int fg, int bg) {
    return Attribute{static_cast<uint8_t>(((fg & 16) * 8) | ((bg & 15) * 16) | (fg & 15))};
  }
  static constexpr Attribute of(PcColour fg, PcColour bg, bool blink = false) {
    return of(pcNumber(fg) + (blink ? 16 : 0), pcNumber(bg));
  }
  bool operator==(const Attribute&) const = default;
};

// PC colours 8-15 are the bright forms of 0-7.
constexpr bool isBright(int pcColour) { return pcColour > 7; }

// ANSI colour (the n of 30+n and 40+n) of PC colours 0-7: the PC counts
// blue, green, red where ANSI counts red, green, blue.
inline constexpr std::array<int, 8> kAnsiColourOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// PC colour 0-15, brightness aside.
constexpr int ansiColourOf(int pcColour) { return kAnsiColourOfPc[pcColour & 7]; }
// The swap of blue and red is its own inverse.
constexpr int pcColourOfAnsi(int ansiColour) { return ansiColourOf(ansiColour); }

// The SGR parameters the door writes.
inline constexpr int kSgrNormal = 0;  // PC colour 7 on 0, not blinking
inline constexpr int kSgrBright = 1;
inline constexpr int kSgrBlink = 5;
inline constexpr int kSgrForegrounds = 30;        // 30-37, by ANSI colour
inline constexpr int kSgrBackgrounds = 40;        // 40-47
inline constexpr int kSgrBrightForegrounds = 90;  // 90-97: aixterm's, brightness in the colour
constexpr int sgrForeground(int pcColour) { return kSgrForegrounds + ansiColourOf(pcColour); }
constexpr int sgrBrightForeground(int pcColour) {
  return kSgrBrightForegrounds + ansiColourOf(pcColour);
}
constexpr int sgrBackground(int pcColour) { return kSgrBackgrounds + ansiColourOf(pcColour); }

inline constexpr std::string_view kNormalColours = "\x1b[0m";

// ESC [ p1 ; p2 ... m
std::string sgrText(std::initializer_list<int> parameters);
// One SGR text in two parts: ESC [ with each parameter followed by ';',
// then the last parameter and 'm'.
std::string sgrOpening(std::initializer_list<int> parameters);
std::string sgrClosing(int lastParameter);

// attr after one SGR parameter, as a PC's ANSI driver applies it; the
// parameters it does not know leave attr as it is.
Attribute withSgrParameter(Attribute attr, int parameter);

}  // namespace varra
