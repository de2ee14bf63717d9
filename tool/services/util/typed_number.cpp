/*
 * Checks a typed text against a rule made from a size code and the caller's limits, and falls back
 * to the previous value when the text fails. checkTypedNumber joins the steps: typedNumberRule
 * settles length, range and radix, typedNumberAccepted measures and parses the text, and
 * typedNumberText writes the fallback, which is not held against the range again.
 */
#include "tool/services/util/typed_number.h"

#include <array>
#include <cstdio>

#include "tool/services/util/number_text.h"

namespace tev::services {
namespace {

struct CodeDefaults {
  std::size_t length;
  double minimum;
  double maximum;
  bool hex;
  int bits;
};

// Indexed by the size code, so the rows must keep the order of the codes 0 to 5.
constexpr std::array<CodeDefaults, 6> kCodes{{
    {4, -128.0, 127.0, false, 8},
    {2, -128.0, 127.0, true, 8},
    {6, -32768.0, 32767.0, false, 16},
    {4, -32768.0, 32767.0, true, 16},
    {11, -2147483648.0, 2147483647.0, false, 32},
    {8, -2147483648.0, 2147483647.0, true, 32},
}};

// Characters, not bytes: a UTF-8 continuation byte does not count.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

TypedNumberRule typedNumberRule(std::int32_t code, std::int32_t maxLength, double minimum, double maximum) {
  const CodeDefaults& d = kCodes[(code >= 0 && code <= 5) ? static_cast<std::size_t>(code) : 4];
  TypedNumberRule rule;
  rule.hex = d.hex;
  rule.bits = d.bits;
  rule.maxLength = maxLength > 0 ? static_cast<std::size_t>(maxLength) : d.length;
  if (minimum == maximum) {
    rule.minimum = d.minimum;
    rule.maximum = d.maximum;
  } else {
    rule.minimum = minimum;
    rule.maximum = maximum;
  }
  return rule;
}

bool typedNumberAccepted(std::string_view text, const TypedNumberRule& rule) {
  if (characterCount(text) > rule.maxLength) return false;
  std::optional<double> value = rule.hex ? parseHex(text, rule.bits) : parseDecimal(text);
  // Hex texts are compared by their signed value: "FF" with 8 bits is -1 and fails a minimum of 0.
  // A text that gives no number, such as an empty one, is refused.
  return value && *value >= rule.minimum && *value <= rule.maximum;
}

std::string typedNumberText(std::int32_t value, const TypedNumberRule& rule) {
  if (!rule.hex) return std::to_string(value);
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  // Only a value that fits the width, signed or unsigned, is masked: with 8 bits, -1 and 255 both
  // give "FF", while 256 stays "100" instead of being cut to "0".
  if (rule.bits < 32 && value >= -(1 << (rule.bits - 1)) && value < (1 << rule.bits)) {
    bits &= (1u << rule.bits) - 1u;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", bits);
  return buffer;
}

std::string checkTypedNumber(std::string_view text, std::int32_t code, std::int32_t maxLength, double minimum,
                             double maximum, std::int32_t previous) {
  TypedNumberRule rule = typedNumberRule(code, maxLength, minimum, maximum);
  if (typedNumberAccepted(text, rule)) return std::string(text);
  return typedNumberText(previous, rule);
}

}  // namespace tev::services
