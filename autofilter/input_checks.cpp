#include "autofilter/input_checks.h"

#include <algorithm>

#include "autofilter/curve_filters.h"

namespace tev::autofilter {

bool frequenciesPositive(std::span<const BodePoint> curve) {
  return std::all_of(curve.begin(), curve.end(), [](const BodePoint& p) { return p.fFreq > 0.0f; });
}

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
