#pragma once
// The number conversions of the definition-file loaders.
//
// A whole field converts like the program's numeric conversion: blanks around
// the number are allowed, a fraction rounds to the nearest whole number (halves
// to the even neighbour), "&H" introduces hexadecimal digits; a text that is not
// a number, or a value outside the target range, is a conversion fault
// (nothing returned). The leading number of a text reads what a number at its
// start gives and 0 when there is none.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tev::model {

// A whole field as a 16-bit integer ("12", " -3 ", "7.5" -> 8, "&H10" -> 16).
std::optional<std::int16_t> fieldToInt16(std::string_view field);
// Why a whole-field conversion failed.
enum class FieldFault { None, NotANumber, OutOfRange };

// A whole field as a value from 0 to 255.
std::optional<std::uint8_t> fieldToByte(std::string_view field, FieldFault* why = nullptr);
// A double rounded to a 32-bit integer, halves to even; nothing when outside.
std::optional<std::int32_t> roundToInt32(double value);

// The number at the start of the text: leading blanks skipped, digits up to the
// first character that cannot continue a number, "&H" for hexadecimal (up to
// four digits a signed 16-bit value, more a signed 32-bit one), "&O" for
// octal (a value of 16 bits in up to six digits signed 16-bit, else signed
// 32-bit); 0 without one.
double leadingValue(std::string_view text);

}  // namespace tev::model
