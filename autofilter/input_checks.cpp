/*
 * Predicates that the exports run on their arguments before computing, and partly again on results
 * before handing them over. They only read the values, and the curve checks hold for an empty
 * curve.
 */
#include "autofilter/input_checks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "autofilter/curve_filters.h"

namespace tev::autofilter {

bool frequenciesPositive(std::span<const BodePoint> curve) {
  return std::all_of(curve.begin(), curve.end(), [](const BodePoint& p) { return p.fFreq > 0.0f; });
}

namespace {

bool allFinite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

bool finite(std::span<const BodePoint> curve) {
  return std::all_of(curve.begin(), curve.end(),
                     [](const BodePoint& p) { return allFinite({p.fFreq, p.fMag, p.fPhase}); });
}

bool finite(const FilterSet& s) {
  // Fields of filters that are off are tested too: a NaN quality factor fails the set even when
  // its notch frequency is -1.0.
  return allFinite({s.fNotch1Freq, s.fNotch1Q, s.fNotch2Freq, s.fNotch2Q, s.fLowFreq, s.fHighFreq, s.fFbFreq,
                    s.fVelFreq});
}

bool finite(const AutoFilterSettings& s) {
  // The int32_t settings cannot hold a NaN or an infinity, so they are left out.
  return allFinite({s.fVelFreqMin, s.fVelFreqMax, s.fLagCompFreqHigh, s.fPhaseMargin, s.fTargetGainMargin});
}

bool finite(const DeflectionInput& in) {
  return allFinite({in.fLoadInartia, in.fSelfInartia, in.fFRAAmp_at1Hz, in.fFRAAmp_at1kHz, in.fPosFreq, in.fVelFreq,
                    in.fTorq});
}

// Shares its on-tests with applyFilters, so a zero is refused only where it would be used: notch 1
// at 500 Hz with Q 0 fails, at -1.0 Hz it passes.
bool applicable(const FilterSet& filters) {
  if (notch1Applicable(filters) && filters.fNotch1Q == 0.0f) {
    return false;
  }
  if (notch2Applicable(filters) && filters.fNotch2Q == 0.0f) {
    return false;
  }
  if (pairApplicable(filters) && filters.fHighFreq == 0.0f) {
    return false;
  }
  return true;
}

}  // namespace tev::autofilter
