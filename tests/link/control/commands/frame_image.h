#pragma once
// Expected frame bytes written out independently of the frame codec: a data
// area (bytes 8-31) as a list of big-endian numbers and texts at their byte
// offsets, every other byte zero.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tev::link::control {

struct Put {
  std::size_t at;  // frame byte offset, 8 to 31
  std::vector<std::uint8_t> bytes;
};
using Image = std::vector<Put>;
using DataArea = std::array<std::uint8_t, 24>;

inline Put u16(std::size_t at, std::uint32_t v) {
  return {at, {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}};
}
inline Put u32(std::size_t at, std::uint32_t v) {
  return {at,
          {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
           static_cast<std::uint8_t>(v)}};
}
inline Put str(std::size_t at, std::string_view text) { return {at, {text.begin(), text.end()}}; }

inline DataArea dataArea(const Image& image) {
  DataArea d{};
  for (const Put& p : image) {
    for (std::size_t i = 0; i < p.bytes.size(); ++i) d.at(p.at - 8 + i) = p.bytes[i];
  }
  return d;
}

// Byte offsets of the fields: layout 0 ...
inline constexpr std::size_t kH1 = 8, kH2 = 10, kH3 = 12, kH4 = 14, kW1 = 16, kW2 = 20, kW3 = 24, kW4 = 28;
// ... layout 1 (and the first two words of layout 3), and the text fields.
inline constexpr std::size_t kL1W1 = 12, kL1W2 = 16, kL1Text = 20, kL2Text = 8;

}  // namespace tev::link::control
