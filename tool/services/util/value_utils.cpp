/*
 * Stateless floating-point conversions; the integer is widened to double before scaling, so
 * fraction bits survive.
 */
#include "tool/services/util/value_utils.h"

#include <cmath>

namespace tev::services {

double dLog10(double x) { return std::log(x) / std::log(10.0); }

double dScaleByBits(std::int32_t value, std::int32_t bits) { return std::ldexp(static_cast<double>(value), -bits); }

}  // namespace tev::services
