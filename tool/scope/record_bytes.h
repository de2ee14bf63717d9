#pragma once
// Packed little-endian record images: a writer that appends fields and a
// reader that takes them back, field by field, without ever reading past the
// bytes it was given.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tev::scope {

class RecordWriter {
 public:
  void byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void uint16(std::uint16_t value) { little(value, 2); }
  void int32(std::int32_t value) { little(static_cast<std::uint32_t>(value), 4); }
  void float64(double value) { little(std::bit_cast<std::uint64_t>(value), 8); }
  void raw(std::string_view bytes) { bytes_.append(bytes); }

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  void little(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
  }
  std::string bytes_;
};

// Each read takes one whole field into `out` and returns true. When the field
// is not wholly there, `out` keeps its value, the reader stops for good and
// every later read returns false as well.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

  bool byte(std::uint8_t& out) {
    std::uint64_t v = 0;
    if (!little(v, 1)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
  }
  bool uint16(std::uint16_t& out) {
    std::uint64_t v = 0;
    if (!little(v, 2)) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
  }
  bool int32(std::int32_t& out) {
    std::uint64_t v = 0;
    if (!little(v, 4)) return false;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  bool float64(double& out) {
    std::uint64_t v = 0;
    if (!little(v, 8)) return false;
    out = std::bit_cast<double>(v);
    return true;
  }
  // `size` bytes as a view into the input.
  bool raw(std::size_t size, std::string_view& out) {
    if (!take(size)) return false;
    out = bytes_.substr(position_ - size, size);
    return true;
  }

  // The reader met the end of its bytes inside or before a field.
  bool ended() const { return ended_; }
  // Bytes of the whole fields taken so far.
  std::size_t position() const { return position_; }

 private:
  bool take(std::size_t size) {
    if (ended_ || size > bytes_.size() - position_) {
      ended_ = true;
      return false;
    }
    position_ += size;
    return true;
  }
  bool little(std::uint64_t& value, int size) {
    std::string_view field;
    if (!raw(static_cast<std::size_t>(size), field)) return false;
    value = 0;
    for (int i = 0; i < size; ++i) {
      const auto b = static_cast<std::uint8_t>(field[static_cast<std::size_t>(i)]);
      value |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    return true;
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

}  // namespace tev::scope
