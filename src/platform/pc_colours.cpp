/*
 * Builds SGR escape text from parameter lists and folds single SGR parameters into a PC attribute
 * byte. sgrText is sgrOpening with its trailing ';' turned into 'm'.
 */
#include "platform/pc_colours.h"

#include "platform/ansi_bytes.h"

namespace varra {

std::string sgrOpening(std::initializer_list<int> parameters) {
  std::string text{static_cast<char>(ansi::kEsc), '['};
  for (const int p : parameters) text += std::to_string(p) + ';';
  return text;
}

std::string sgrClosing(int lastParameter) { return std::to_string(lastParameter) + 'm'; }

std::string sgrText(std::initializer_list<int> parameters) {
  std::string text = sgrOpening(parameters);
  if (parameters.size() == 0) {
    text += 'm';
  } else {
    // The last parameter's trailing ';' becomes the final 'm', so {1, 33} gives ESC[1;33m.
    text.back() = 'm';
  }
  return text;
}

Attribute withSgrParameter(Attribute attr, int parameter) {
  uint8_t a = attr.value;
  if (parameter == kSgrNormal) {
    a = Attribute{}.value;
  } else if (parameter == kSgrBright) {
    a |= Attribute::kBrightBit;
  } else if (parameter == kSgrBlink) {
    a |= Attribute::kBlinkBit;
  } else if (const int fg = parameter - kSgrForegrounds; fg >= 0 && fg <= 7) {
    a = static_cast<uint8_t>((a & ~Attribute::kForegroundColourBits) | pcColourOfAnsi(fg));
  } else if (const int bg = parameter - kSgrBackgrounds; bg >= 0 && bg <= 7) {
    a = static_cast<uint8_t>((a & ~Attribute::kBackgroundBits) | (pcColourOfAnsi(bg) << 4));
  }
  return Attribute{a};
}

}  // namespace varra
