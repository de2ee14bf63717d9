/*
 * Takes bit fields out of a 32-bit register word, puts them back, and converts the texts around
 * it. Decoding and encoding share one mask and work unsigned, so that a field reaching bit 31 is
 * shifted without its sign.
 */
#include "tool/params/register_codec.h"

#include <cmath>
#include <cstdio>

#include "tool/services/util/number_text.h"

namespace tev::params::reg {

std::uint32_t fieldMask(const FieldRow& row) {
  // Shifting by 32 is undefined, hence the separate case. Four bits from bit 8 give 0xF << 8 =
  // 0xF00.
  const std::uint32_t ones = row.bitCount >= 32 ? 0xFFFFFFFFu : ((1u << row.bitCount) - 1u);
  return ones << row.firstBit;
}

std::int32_t decodeField(std::int32_t word, const FieldRow& row) {
  const std::uint32_t bits = (static_cast<std::uint32_t>(word) & fieldMask(row)) >> row.firstBit;
  return static_cast<std::int32_t>(bits);
}

std::int32_t encodeField(std::int32_t word, const FieldRow& row, std::int32_t value) {
  const std::uint32_t mask = fieldMask(row);
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  // Otherwise the mask would cut a 2 to 0 and clear the bit.
  if (row.bitCount == 1) bits = value != 0 ? 1u : 0u;
  const std::uint32_t out = (static_cast<std::uint32_t>(word) & ~mask) | ((bits << row.firstBit) & mask);
  return static_cast<std::int32_t>(out);
}

std::string hexText(std::string_view label, std::int32_t word) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(static_cast<std::uint32_t>(word)));
  return std::string(label) + digits;
}

std::int32_t roundedNumber(std::string_view text) {
  const std::optional<double> parsed = services::parseDecimal(text);
  if (!parsed || !std::isfinite(*parsed)) return 0;
  const double v = *parsed;
  // The default rounding mode rounds halves to even.
  const double r = std::nearbyint(v);
  // Checked after rounding: 2147483647.5 rounds to 2147483648, which the cast cannot hold.
  if (r < -2147483648.0 || r > 2147483647.0) return 0;
  return static_cast<std::int32_t>(r);
}

}  // namespace tev::params::reg
