/*
 * Scans a folded curve upward in frequency and stops at the first hit, using one wrap test for
 * both measures. The gain margin comes from the largest magnitude from the index found onward,
 * which is the whole curve when the phase never wraps.
 */
#include "autofilter/bode_measures.h"

#include <cmath>

namespace tev::autofilter {

namespace {
// Reads the point before, so i must be at least 1. A fold from -175 to 178 degrees is a step of
// 353.
bool wraps(std::span<const BodePoint> curve, std::size_t i) {
  return curve[i].fPhase > kWrapPhase ||
         std::fabs(static_cast<double>(curve[i].fPhase) - curve[i - 1].fPhase) > kWrapStep;
}
}  // namespace

GainMargin wCalcGainMargin(std::span<const BodePoint> curve) {
  GainMargin result;
  if (curve.empty()) {
    return result;
  }
  // A wrap within the first kBackOff points would give index 0, which counts
  // as not found: the scan goes on.
  for (std::size_t i = 1; i + 1 < curve.size(); ++i) {
    // With kBackOff at 5, i = 6 is the first that can succeed, and it gives index 1.
    if (wraps(curve, i) && static_cast<int32_t>(i) - kBackOff > 0) {
      result.index = static_cast<int32_t>(i) - kBackOff;
      break;
    }
  }
  float largest = curve[static_cast<std::size_t>(result.index)].fMag;
  for (std::size_t i = static_cast<std::size_t>(result.index); i < curve.size(); ++i) {
    if (curve[i].fMag > largest) {
      largest = curve[i].fMag;
    }
  }
  result.gainMargin = -largest;
  return result;
}

int32_t wFindPhaseLimit(std::span<const BodePoint> curve, float threshold) {
  const double limit = static_cast<double>(threshold) - 180.0;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    if (wraps(curve, i)) {
      return static_cast<int32_t>(i) - 1;
    }
    if (curve[i].fPhase < limit) {
      const int32_t index = static_cast<int32_t>(i) - kBackOff;
      return index < 0 ? 0 : index;
    }
  }
  return -1;
}

}  // namespace tev::autofilter
