#pragma once
// A fixed-length binary record held as its bytes: little-endian integers,
// blank-padded texts, PCBoard flag texts. Bytes no field touches stay as read,
// so a record written back differs only where the door changed a field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varra {

class RecordImage {
 public:
  // Takes the bytes of a record; shorter input is filled out with NUL bytes.
  RecordImage(std::string bytes, size_t length) : bytes_(std::move(bytes)) {
    bytes_.resize(length, '\0');
  }

  std::string text(size_t offset, size_t width) const { return bytes_.substr(offset, width); }
  // Padded with blanks or cut to the width.
  void putText(size_t offset, size_t width, std::string_view value) {
    std::string field(value.substr(0, width));
    field.resize(width, ' ');
    bytes_.replace(offset, width, field);
  }

  uint8_t byte(size_t offset) const { return static_cast<uint8_t>(bytes_[offset]); }
  void putByte(size_t offset, uint8_t value) { bytes_[offset] = static_cast<char>(value); }

  int16_t int16(size_t offset) const {
    return static_cast<int16_t>(byte(offset) | (byte(offset + 1) << 8));
  }
  void putInt16(size_t offset, int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    putByte(offset, static_cast<uint8_t>(v & 0xFF));
    putByte(offset + 1, static_cast<uint8_t>(v >> 8));
  }

  int32_t int32(size_t offset) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | byte(offset + static_cast<size_t>(i));
    return static_cast<int32_t>(v);
  }
  void putInt32(size_t offset, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i, v >>= 8) putByte(offset + i, static_cast<uint8_t>(v & 0xFF));
  }

  // Two-character flags: "-1" is on, anything else off; written "-1" or " 0".
  bool flag(size_t offset) const { return text(offset, 2) == "-1"; }
  void putFlag(size_t offset, bool on) { putText(offset, 2, on ? "-1" : " 0"); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace varra
