#pragma once
// Search for a notch on the highest resonance peak of a velocity-loop curve.

#include <cstdint>
#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

inline constexpr float kNotchQMin = 0.01f;
inline constexpr float kNotchQMax = 5.0f;  // also the fallback: the narrowest notch
inline constexpr double kNotchQMarginDb = 1.0;  // side points end this far below the level

// Quality factor that brings the side points of the peak at k to
// kNotchQMarginDb below `level`: the smaller of the two sides' roots, the
// fallback kNotchQMax when neither side has a root but one is already covered
// at kNotchQMax, or -1.0. `smooth` is the curve smoothed for the side scan;
// k is a local maximum, 1 <= k <= count - 2.
float fCalcNotchQ(std::span<const BodePoint> p, std::span<const BodePoint> smooth, int32_t k, float level);

// Looks for the highest local maximum above `level` beyond the phase limit n
// and beyond the first 0 dB crossing. Found: writes the truncated centre
// frequency and the Q truncated to 0.01 into freq and q; the result is -1 when
// the peak gets no Q. Not found: writes freq = -1.0 only. -1 when the
// smoothing with `halfWidth` fails.
int32_t wFindNotch(std::span<const BodePoint> p, float level, int32_t n, int32_t halfWidth, float& freq, float& q);

}  // namespace tev::autofilter
