#pragma once
// The check of a number typed into a text box. The text stays as typed when it
// is short enough and reads as a number within the range; otherwise it is
// replaced by the previous value. No message is shown.
//
// Size and radix codes, with their default maximum length and range:
//   0  8-bit decimal     4   -128 .. 127
//   1  8-bit hex         2   -128 .. 127
//   2 16-bit decimal     6   -32768 .. 32767
//   3 16-bit hex         4   -32768 .. 32767
//   4 32-bit decimal    11   -2147483648 .. 2147483647
//   5 32-bit hex         8   -2147483648 .. 2147483647
// A maximum length of 0 means the default length; a minimum equal to the
// maximum means the default range. Decimal texts read as doubles ("1.5" is a
// number) with "." as decimal separator. Hexadecimal texts are digits only and
// read as a signed value of the code's width ("FF" in code 1 is -1); the
// previous value is written back in as many hex digits as its width needs. A
// code outside 0..5 is checked as code 4.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::services {

// Code 4, the 32-bit decimal number.
inline constexpr std::int32_t kDecimal32 = 4;

struct TypedNumberRule {
  std::size_t maxLength = 11;
  double minimum = -2147483648.0;
  double maximum = 2147483647.0;
  bool hex = false;
  int bits = 32;
};

TypedNumberRule typedNumberRule(std::int32_t code, std::int32_t maxLength, double minimum, double maximum);

// True when the text stays.
bool typedNumberAccepted(std::string_view text, const TypedNumberRule& rule);
// The previous value as the box shows it: decimal, or hexadecimal digits of the
// code's width.
std::string typedNumberText(std::int32_t value, const TypedNumberRule& rule);

// The text the box holds after the check.
std::string checkTypedNumber(std::string_view text, std::int32_t code, std::int32_t maxLength, double minimum,
                             double maximum, std::int32_t previous);

}  // namespace tev::services
