/*
 * Converts the number fields of definition files in two ways. The strict way takes a whole field,
 * rounds it through roundToInt32 and then checks the target range, returning nothing on failure.
 * The lenient way, leadingValue, reads as far as the number goes and falls back to 0. Both share
 * the hexadecimal rule; "&O" is recognised only by the lenient one.
 */
#include "tool/services/model/field_number.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "tool/services/util/number_text.h"
#include "tool/services/util/round_even.h"

namespace tev::model {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool startsHex(std::string_view text) { return text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h'); }

bool startsOctal(std::string_view text) {
  return text.size() >= 2 && text[0] == '&' && (text[1] == 'O' || text[1] == 'o');
}

// Octal digits after "&O" (up to eleven): a value that fits 16 bits, written
// in up to six digits, is a signed 16-bit value, any other a signed 32-bit one.
double octalValue(std::string_view digits) {
  // Eleven octal digits need 33 bits, so the sum is kept in 64 bits and cut to 32 at the end. The
  // digit count matters as well as the value: "177777" gives -1, while "0177777" has seven digits
  // and gives 65535.
  std::uint64_t value = 0;
  for (char c : digits) value = value * 8 + static_cast<std::uint64_t>(c - '0');
  if (digits.size() <= 6 && value <= 0xFFFFu) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
}

// Hexadecimal digits after "&H": up to four a signed 16-bit value, up to eight
// a signed 32-bit value.
std::optional<double> hexValue(std::string_view digits) {
  return services::parseHex(digits, digits.size() <= 4 ? 16 : 32);
}

std::optional<double> wholeFieldValue(std::string_view field) {
  std::string_view text = trimBlanks(field);
  if (startsHex(text)) return hexValue(text.substr(2));
  return services::parseDecimal(text);
}

}  // namespace

std::optional<std::int32_t> roundToInt32(double value) {
  // NaN would pass both range comparisons below, since each is false for it, and casting it to an
  // integer is undefined.
  if (!std::isfinite(value)) return std::nullopt;
  double rounded = services::roundHalfEven(value);
  // The limits are tested on the rounded value: 2147483647.4 is accepted, 2147483647.5 rounds up
  // to 2147483648 and is refused.
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::optional<std::int16_t> fieldToInt16(std::string_view field) {
  auto value = wholeFieldValue(field);
  if (!value) return std::nullopt;
  auto whole = roundToInt32(*value);
  // Rounding comes first here too, so "32767.4" gives 32767 and "32767.5" gives nothing.
  if (!whole || *whole < std::numeric_limits<std::int16_t>::min() || *whole > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*whole);
}

std::optional<std::uint8_t> fieldToByte(std::string_view field, FieldFault* why) {
  FieldFault ignored = FieldFault::None;
  // The reason is written through one reference whether or not the caller asked for it, and is
  // reset first so that a value from an earlier call does not survive a success.
  FieldFault& fault = why ? *why : ignored;
  fault = FieldFault::None;
  auto value = wholeFieldValue(field);
  if (!value) {
    fault = FieldFault::NotANumber;
    return std::nullopt;
  }
  auto whole = roundToInt32(*value);
  if (!whole || *whole < 0 || *whole > 255) {
    fault = FieldFault::OutOfRange;
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(*whole);
}

double leadingValue(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  if (startsHex(text)) {
    // `end` counts the two prefix characters, so the limit of 10 allows eight digits. "&H1FG"
    // stops at the G and gives 31.
    std::size_t end = 2;
    while (end < text.size() && end < 10 && isHexDigit(text[end])) ++end;
    if (end == 2) return 0.0;
    return hexValue(text.substr(2, end - 2)).value_or(0.0);
  }
  if (startsOctal(text)) {
    std::size_t end = 2;
    while (end < text.size() && end < 13 && text[end] >= '0' && text[end] <= '7') ++end;
    // Without an octal digit the view is empty and octalValue returns 0.
    return octalValue(text.substr(2, end - 2));
  }
  return services::leadingNumber(text);
}

}  // namespace tev::model
