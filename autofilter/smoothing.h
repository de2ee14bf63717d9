#pragma once
// Moving average of a Bode curve's magnitude.

#include <cstdint>
#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

// S[i] takes the frequency and phase of P[i] and the mean magnitude of
// P[i - a .. i + a], cut to the curve (the divisor is the number of points
// summed). -1 when a < 0, when the curve has fewer than 2a + 1 points, or when
// S is not as long as P.
int32_t wMovingAverage(std::span<const BodePoint> p, std::span<BodePoint> s, int32_t a);

}  // namespace tev::autofilter
