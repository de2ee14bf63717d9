/*
 * Turns box text into numbers and numbers back into box text. Both parsers go through
 * services::parseDecimal and turn away results that are not finite; wTextToLong and fClampBoxValue
 * then put the caller's fallback in their place.
 */
#include "tool/tuning/filter_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "tool/services/util/number_text.h"

namespace tev::tuning {

std::optional<std::int32_t> textToLong(std::string_view text) {
  const std::optional<double> value = services::parseDecimal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  // Rounding comes before the range check, so 2147483647.4 still fits and 2147483647.6 is refused.
  // The check must precede the cast, which is undefined for a value out of range.
  const double rounded = roundHalfEven(*value);
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::int32_t wTextToLong(std::string_view text, std::int32_t fallback) { return textToLong(text).value_or(fallback); }

bool textToSingle(std::string_view text, float& value) {
  const std::optional<double> number = services::parseDecimal(text);
  if (!number || !std::isfinite(*number)) return false;
  if (std::abs(*number) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(*number);
  return true;
}

float fClampBoxValue(std::string& box, float fallback, float min, float max) {
  float v = 0;
  if (!textToSingle(box, v)) {
    box = singleText(fallback);
    return fallback;
  }
  if (v > max) v = max;
  if (!(v >= min)) v = min;
  box = singleText(v);
  return v;
}

std::string wholeText(std::int64_t value) { return std::to_string(value); }

std::string singleText(float value, std::string_view decimalSeparator) {
  // Also catches negative zero, which to_chars would write as "-0".
  if (value == 0.0f) return "0";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  if (error != std::errc{}) return "0";
  std::string text(buffer, end);
  std::string out;
  // Ten million leaves to_chars as "1e+07" and becomes "1E+07"; the separator may be any length.
  for (char c : text) {
    if (c == '.') {
      out += decimalSeparator;
    } else if (c == 'e') {
      out += 'E';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tev::tuning
