/*
 * Turns the spare gain margin of a predicted curve into a new velocity frequency, by scaling the
 * current effective gain and solving for the frequency that gives it.
 */
#include "autofilter/velocity_loop.h"

#include <cmath>

#include "autofilter/bode_measures.h"
#include "autofilter/finite_results.h"
#include "autofilter/response_model.h"
#include "autofilter/root_finder.h"

namespace tev::autofilter {

float VelGainError::operator()(float x) const {
  double divisor = 1.0;
  // A corner of 0 or below, such as the default -1, means the filter is off and leaves the divisor
  // alone.
  if (lowFreq > 0.0f) {
    divisor *= fLagCompMag(x, lowFreq, lagHigh);
  }
  if (fbFreq > 0.0f) {
    divisor *= fLowPassMag(x, fbFreq);
  }
  return toSingle(target - static_cast<double>(x) / divisor);
}

int32_t wOptimizeVelFreq(const FilterSet& now, FilterSet& rec, const AutoFilterSettings& settings,
                         std::span<BodePoint> io) {
  const float vel = now.fVelFreq;
  rec.fVelFreq = vel;

  // Effective gain of the current loop: its frequency over the proposed
  // pair's and low-pass's magnitude there.
  double oldGain = vel;
  if (rec.fLowFreq > 0.0f) {
    oldGain /= fLagCompMag(vel, rec.fLowFreq, rec.fHighFreq);
  }
  if (rec.fFbFreq > 0.0f) {
    oldGain /= fLowPassMag(vel, rec.fFbFreq);
  }

  const GainMargin margin = wCalcGainMargin(io);
  // A margin of 16 dB with a target of 10 gives diff = 6, so the gain may grow by 10^0.3, about 2
  // times.
  const float diff = toSingle(static_cast<double>(margin.gainMargin) - settings.fTargetGainMargin);
  if (wFindPhaseLimit(io, settings.fPhaseMargin) < 0) {
    return -1;
  }

  const VelGainError objective{finiteResult(std::pow(10.0, kMagToGain * diff) * finiteResult(oldGain)), rec.fLowFreq,
                               settings.fLagCompFreqHigh, rec.fFbFreq};
  float root = 0.0f;
  // Fails too when the target gain lies outside what the allowed frequency range can reach.
  if (wFindRoot(objective, settings.fVelFreqMin, settings.fVelFreqMax, kSearchTolerance, root) != 0) {
    return -1;
  }
  rec.fVelFreq = root;
  // Shifted only after the root is found, so a failed search leaves the curve as it was.
  for (BodePoint& p : io) {
    p.fMag = toSingle(static_cast<double>(p.fMag) + diff);
  }
  return 0;
}

}  // namespace tev::autofilter
