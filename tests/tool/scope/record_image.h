/*
 * Builds a byte string of a size fixed at construction. The numeric setters all narrow to one
 * private writer that checks the range before it stores, while text is copied in directly. Calls
 * chain, and a later write over the same bytes wins.
 */
#pragma once
// Record images built by hand for the settings-file tests: little-endian
// values placed at the byte offsets of the file layout, everything else 0.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tev::scope::testing {

class RecordImage {
 public:
  explicit RecordImage(std::size_t size) : bytes_(size, '\0') {}

  RecordImage& byteAt(std::size_t offset, std::uint8_t value) { return put(offset, value, 1); }
  RecordImage& u16At(std::size_t offset, std::uint16_t value) { return put(offset, value, 2); }
  RecordImage& i32At(std::size_t offset, std::int32_t value) {
    // The bit pattern is kept: -2 becomes 0xFFFFFFFE, stored as FE FF FF FF.
    return put(offset, static_cast<std::uint32_t>(value), 4);
  }
  RecordImage& doubleAt(std::size_t offset, double value) {
    return put(offset, std::bit_cast<std::uint64_t>(value), 8);
  }
  RecordImage& bytesAt(std::size_t offset, std::string_view bytes) {
    // Without this check, replace would lengthen the string when the bytes run past its end.
    if (offset + bytes.size() > bytes_.size()) throw std::out_of_range("record image too short");
    bytes_.replace(offset, bytes.size(), bytes);
    return *this;
  }

  const std::string& bytes() const { return bytes_; }

 private:
  RecordImage& put(std::size_t offset, std::uint64_t value, std::size_t size) {
    if (offset + size > bytes_.size()) throw std::out_of_range("record image too short");
    // Lowest byte first whatever the host's order: 0x1234 at offset 4 puts 0x34 at 4 and 0x12 at
    // 5.
    for (std::size_t i = 0; i < size; ++i) bytes_[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return *this;
  }
  std::string bytes_;
};

}  // namespace tev::scope::testing
