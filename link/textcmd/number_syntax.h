#pragma once
// The number syntax of text commands: decimal or hexadecimal, an optional
// sign, blanks anywhere, and the parameter marks "#" and "##".

#include <cstdint>
#include <string_view>

namespace tev::link::textcmd {

struct NumberValue {
  std::int32_t value = 0;
  bool reference = false;  // "#": the value names a parameter
  bool option = false;     // "##" (implies reference)
  bool negative = false;   // written with the sign "-"
};

// Reads `text` into `out`: RET_OK, RET_PARAM_ERR for a syntax fault, or
// RET_RANGE_ERROR for a number that does not fit (more than 8 hexadecimal or
// 10 decimal digits, or outside the signed 32-bit range).
//   - blanks are skipped wherever they stand;
//   - "0"-"9" are digits; "A"-"F" (upper case) are digits that make the number
//     hexadecimal, and so does one "H" before the first digit;
//   - one "-" before the first digit and before any hexadecimal mark;
//   - "#" once, a second "#" only right after the first;
//   - a hexadecimal number is read as unsigned 32 bits and taken as signed
//     ("FFFFFFFF" is -1). A sign with a hexadecimal number has no agreed
//     meaning and is refused (RET_PARAM_ERR).
std::int32_t ParseNumber(std::string_view text, NumberValue& out);

}  // namespace tev::link::textcmd
