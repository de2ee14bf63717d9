#pragma once
// The texts of the write runs' step labels and log lines: numbers and values
// right-aligned in a column of fixed width (a wider one widens its column,
// never cut), names padded or cut, hexadecimal words of fixed length.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::maintenance {

// `n` in decimal, right-aligned in `width` characters; a wider number widens
// the column.
std::string rightAligned(std::int64_t n, std::size_t width);
inline std::string R2(std::int64_t n) { return rightAligned(n, 2); }
inline std::string R3(std::int64_t n) { return rightAligned(n, 3); }
// A value right-aligned in 8 characters after a number: a blank always
// parts it from that number, also when it fills the column or is wider.
std::string R8(std::int64_t v);
// `s` filled up with blanks or cut to 15 characters.
std::string L15(std::string_view s);
// `x` in upper-case hexadecimal with leading zeros, only the last 4 (8) digits.
std::string H4(std::int64_t x);
std::string H8(std::int64_t x);

}  // namespace tev::maintenance
