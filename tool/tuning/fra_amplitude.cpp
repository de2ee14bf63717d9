/*
 * Turns the text of number boxes into 32-bit integers; unusable input gives the stored value or
 * the fixed value 2.
 */
#include "tool/tuning/fra_amplitude.h"

#include <cmath>

#include "tool/services/util/number_text.h"
#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {
namespace {

constexpr double kMin32 = -2147483648.0;
constexpr double kMax32 = 2147483647.0;

// NaN fails both comparisons and so does not fit, which keeps it away from the undefined cast to
// an integer.
bool fits32(double value) { return value >= kMin32 && value <= kMax32; }

}  // namespace

AmplitudeEntry checkAmplitude(std::string_view text, std::int32_t stored, bool boAxisBusy) {
  AmplitudeEntry entry;
  entry.value = stored;
  if (boAxisBusy) return entry;
  const double number = services::leadingNumber(text);
  if (fits32(number)) {
    entry.value = static_cast<std::int32_t>(roundHalfEven(number));
  } else {
    entry.restoreText = std::to_string(stored);
    entry.keepFocus = true;
  }
  return entry;
}

std::int32_t testValueOf(std::string_view text) {
  const std::optional<double> number = services::parseDecimal(text);
  if (!number || !std::isfinite(*number)) return 2;
  // The range is checked after rounding here, so 2147483647.4 is accepted, while checkAmplitude
  // tests first and refuses it.
  const double rounded = roundHalfEven(*number);
  if (!fits32(rounded)) return 2;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace tev::tuning
