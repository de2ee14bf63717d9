#pragma once
// The register page's codec, without widgets: the field of a row taken from a
// 32-bit register word, an entry value written into one field with every other
// bit kept, and the hex view's text.

#include <cstdint>
#include <string>
#include <string_view>

#include "tool/params/register_tables.h"

namespace tev::params::reg {

// The bits of the row's field.
std::uint32_t fieldMask(const FieldRow& row);
// The field's value (the bits shifted down, taken as unsigned).
std::int32_t decodeField(std::int32_t word, const FieldRow& row);
// `word` with the row's field set to `value`: a one-bit field is set by any
// value other than 0; a wider field takes the value's low bits. Bits outside
// the field stay as they were (a value wider than the field does not spill
// into them).
std::int32_t encodeField(std::int32_t word, const FieldRow& row, std::int32_t value);

// The hex view's text: the label, then the word as eight upper-case hex digits
// of the unsigned 32-bit value ("#038:" and -1 give "#038:FFFFFFFF").
std::string hexText(std::string_view label, std::int32_t word);

// The value of a checked number text, rounded to the nearest whole number,
// halves to even ("3.5" gives 4, "2.5" gives 2); 0 when it is not a number.
std::int32_t roundedNumber(std::string_view text);

}  // namespace tev::params::reg
