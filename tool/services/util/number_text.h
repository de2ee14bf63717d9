#pragma once
// Reading numbers out of texts the way the program's files and text boxes
// write them.

#include <optional>
#include <string_view>

namespace tev::services {

// The number written at the start of `text` after leading blanks and tabs: an
// optional sign, digits with an optional fraction and an optional exponent
// ("12", "-3.5", "1e3"). 0 when the text does not begin with a number.
double leadingNumber(std::string_view text);

// The whole text read as one number, or nothing when it is not one. Decimal:
// optional blanks, optional sign, digits with an optional fraction and
// exponent, optional blanks; the decimal separator is always ".". Hexadecimal
// (`hexWidthBits` 8, 16 or 32): one to eight hex digits; up to width/4 digits
// read as a signed value of that width ("FF" with 8 bits is -1), more as a
// signed 32-bit value.
std::optional<double> parseDecimal(std::string_view text);
std::optional<double> parseHex(std::string_view digits, int hexWidthBits);

}  // namespace tev::services
