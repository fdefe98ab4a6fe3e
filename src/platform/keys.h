#pragma once
// A key of the PC keyboard. A character key types one byte (Enter is CR,
// Backspace BS, Esc ESC); an extended key (function keys, arrows, Alt with a
// letter) types nothing and is known by its scan code alone. The PC's key
// code holds either: the byte, or 256 x the scan code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varra {

class Key {
 public:
  static constexpr Key character(unsigned char byte) { return Key(byte); }
  static constexpr Key extended(uint8_t scanCode) { return Key(int32_t{scanCode} * 256); }
  // Alt with a letter of either case; nothing for any other byte.
  static constexpr std::optional<Key> altWith(char letter);

  constexpr bool isCharacter() const { return code_ < 256; }
  // The byte a character key types; "" for an extended key.
  std::string text() const { return isCharacter() ? std::string(1, static_cast<char>(code_)) : ""; }
  constexpr int32_t code() const { return code_; }
  constexpr bool operator==(const Key&) const = default;

  static const Key Enter, Backspace, Esc;
  static const Key F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;
  static const Key Home, End, PageUp, PageDown, Insert, Delete, Up, Down, Left, Right;
  static const Key CtrlAt, AltN, AltX;

 private:
  explicit constexpr Key(int32_t code) : code_(code) {}
  int32_t code_;
};

// The scan codes of Alt with a letter run along the letter rows of the keyboard.
constexpr std::optional<Key> Key::altWith(char letter) {
  struct Row {
    std::string_view letters;
    uint8_t firstScanCode;
  };
  constexpr Row kRows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
  const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  for (const Row& row : kRows) {
    const auto at = row.letters.find(lower);
    if (at != std::string_view::npos) return extended(static_cast<uint8_t>(row.firstScanCode + at));
  }
  return std::nullopt;
}

inline constexpr Key Key::Enter = character('\r');
inline constexpr Key Key::Backspace = character('\b');
inline constexpr Key Key::Esc = character('\x1b');
inline constexpr Key Key::F1 = extended(0x3B), Key::F2 = extended(0x3C), Key::F3 = extended(0x3D);
inline constexpr Key Key::F4 = extended(0x3E), Key::F5 = extended(0x3F), Key::F6 = extended(0x40);
inline constexpr Key Key::F7 = extended(0x41), Key::F8 = extended(0x42), Key::F9 = extended(0x43);
inline constexpr Key Key::F10 = extended(0x44), Key::F11 = extended(0x85), Key::F12 = extended(0x86);
inline constexpr Key Key::Home = extended(0x47), Key::Up = extended(0x48), Key::PageUp = extended(0x49);
inline constexpr Key Key::Left = extended(0x4B), Key::Right = extended(0x4D), Key::End = extended(0x4F);
inline constexpr Key Key::Down = extended(0x50), Key::PageDown = extended(0x51);
inline constexpr Key Key::Insert = extended(0x52), Key::Delete = extended(0x53);
inline constexpr Key Key::CtrlAt = extended(0x03);  // the PC's Ctrl-@ has no byte of its own
inline constexpr Key Key::AltN = *altWith('n'), Key::AltX = *altWith('x');

}  // namespace varra
