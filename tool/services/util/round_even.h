#pragma once
// Rounding to the nearest whole number with a half going to the even
// neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2), as the drive's values and the
// windows' places are rounded, whatever the floating-point rounding mode.

#include <cmath>
#include <cstdint>

namespace tev::services {

inline double roundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// The same as a 32-bit number, for values the caller keeps within its range.
inline std::int32_t roundEvenToInt(double value) { return static_cast<std::int32_t>(roundHalfEven(value)); }

}  // namespace tev::services
