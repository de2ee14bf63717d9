/*
 * Decides whether a value box's text can be written to a drive parameter as a whole number.
 */
#include "tool/tuning/wizard_binding.h"

#include <cmath>

#include "tool/services/util/number_text.h"
#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {

std::optional<std::int32_t> boxWholeNumber(std::string_view text) {
  const std::optional<double> value = services::parseDecimal(text);
  // A parsed 12.5 truncates to 12 and is refused; 12.0 passes, and textToLong then converts the
  // text itself, not the double.
  if (!value || !std::isfinite(*value) || std::trunc(*value) != *value) return std::nullopt;
  return textToLong(text);
}

}  // namespace tev::tuning
