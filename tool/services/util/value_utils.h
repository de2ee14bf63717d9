#pragma once
// Numeric helpers of the measurement windows.

#include <cstdint>

namespace tev::services {

// Decimal logarithm, ln x / ln 10. Callers pass positive values.
double dLog10(double x);
// value / 2^bits: 16 bits turn a 16.16 fixed-point value into its number.
// Callers pass 0 to 30 bits.
double dScaleByBits(std::int32_t value, std::int32_t bits);

}  // namespace tev::services
