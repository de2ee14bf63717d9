/*
 * Reads numbers by first measuring how far the number reaches and only then handing that stretch
 * to strtod, so forms that strtod would take by itself, such as "inf" or "0x10", are not read as
 * such. leadingNumber converts the measured start and ignores what follows, while parseDecimal
 * demands that the number fill the whole trimmed text. parseHex works without strtod and applies
 * the sign itself.
 */
#include "tool/services/util/number_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/services/util/ascii_digit.h"

namespace tev::services {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the number at the start of `text` (sign, digits, fraction,
// exponent), 0 when there is none.
std::size_t numberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" are
  // not.
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    std::size_t expStart = e;
    while (e < text.size() && isDigit(text[e])) ++e;
    // An "e" without digits after it stays outside the number: for "2e+" the length is 1, so
    // leadingNumber gives 2 and parseDecimal gives nothing.
    if (e > expStart) i = e;
  }
  return i;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

double leadingNumber(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  std::size_t length = numberLength(text);
  if (length == 0) return 0.0;
  return std::strtod(std::string(text.substr(0, length)).c_str(), nullptr);
}

std::optional<double> parseDecimal(std::string_view text) {
  text = trimBlanks(text);
  std::size_t length = numberLength(text);
  if (length == 0 || length != text.size()) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

std::optional<double> parseHex(std::string_view digits, int hexWidthBits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  // A text longer than the width reads as a 32-bit value.
  if (digits.size() > static_cast<std::size_t>(hexWidthBits / 4)) hexWidthBits = 32;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(d);
  }
  // "80" with 8 bits is 128, has the sign bit set and becomes 128 - 256 = -128; "080" is longer
  // than the width, reads as 32 bits and stays 128.
  std::uint64_t signBit = std::uint64_t{1} << (hexWidthBits - 1);
  std::int64_t signedValue = static_cast<std::int64_t>(value);
  if (value & signBit) signedValue -= static_cast<std::int64_t>(signBit << 1);
  return static_cast<double>(signedValue);
}

}  // namespace tev::services
