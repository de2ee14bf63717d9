#pragma once
// Two measures of an open-loop velocity curve (phase folded into -180 .. 180):
// where its phase wraps past -180, and where it first comes close to -180.

#include <cstdint>
#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

// A point marks the wrap when its phase is above kWrapPhase, or when it steps
// by more than kWrapStep from the point before.
inline constexpr double kWrapPhase = 10.0;
inline constexpr double kWrapStep = 90.0;
// The indices stand this many points before the point that triggered them.
inline constexpr int32_t kBackOff = 5;

struct GainMargin {
  int32_t index = 0;       // phase-crossing index, 0 when the phase never wraps
  float gainMargin = 0.0f;  // the largest magnitude from `index` on, negated
};

// Never fails; an empty curve gives index 0 and gain margin 0.
GainMargin wCalcGainMargin(std::span<const BodePoint> curve);

// The last point before the wrap, or kBackOff points before the first point
// whose phase is below threshold - 180 (not below 0); -1 when neither occurs.
int32_t wFindPhaseLimit(std::span<const BodePoint> curve, float threshold);

}  // namespace tev::autofilter
