#include "autofilter/filter_choice.h"

#include <algorithm>
#include <vector>

#include "autofilter/bode_measures.h"
#include "autofilter/curve_filters.h"
#include "autofilter/input_checks.h"
#include "autofilter/lag_pair.h"
#include "autofilter/notch_search.h"
#include "autofilter/smoothing.h"
#include "autofilter/velocity_loop.h"

namespace tev::autofilter {

namespace {
void putNotch(std::span<BodePoint> curve, float freq, float q) {
  vNotchTerm(curve, freq, q, Direction::Apply);
  vFoldPhases(curve);
}

bool settingsUsable(const AutoFilterSettings& settings) {
  if (settings.wMA_Factor < 0 || settings.wMA_Factor_atFindNotch < 0) {
    return false;
  }
  // The pair's upper corner is truncated to whole Hz; below 1 Hz it would be
  // 0 and the pair's response undefined everywhere.
  if (settings.boIsEnableLagComp != 0 && !(settings.fLagCompFreqHigh >= 1.0f)) {
    return false;
  }
  return true;
}
}  // namespace

int32_t wRecommendFilters(FilterSet& rec, const AutoFilterSettings& settings, std::span<const BodePoint> raw,
                          std::span<BodePoint> out, float vel) {
  // Propose the phase-lag compensation pair, when enabled, and apply it to the
  // output curve.
  std::copy(raw.begin(), raw.end(), out.begin());
  rec.fLowFreq = -1.0f;
  if (settings.boIsEnableLagComp != 0) {
    LagPairChoice pair;
    if (findLagPair(raw, settings.wMA_Factor, settings.fLagCompFreqHigh, pair) != 0) {
      return -1;
    }
    if (pair.proposed) {
      rec.fLowFreq = pair.lowFreq;
      rec.fHighFreq = pair.highFreq;
      vPairTerm(out, pair.lowFreq, pair.highFreq, vel, Direction::Apply);
      vFoldPhases(out);
    }
  }

  // Search up to two notches on that curve, beyond the point where the phase
  // comes close to -180.
  const int32_t limit = wFindPhaseLimit(out, settings.fPhaseMargin);
  if (limit < 0) {
    return -1;
  }
  std::vector<BodePoint> smooth(out.size());
  if (wMovingAverage(out, smooth, settings.wMA_Factor) != 0) {
    return -1;
  }
  const float level = smooth[static_cast<std::size_t>(limit)].fMag;

  if (wFindNotch(out, level, limit, settings.wMA_Factor_atFindNotch, rec.fNotch1Freq, rec.fNotch1Q) != 0) {
    return -1;
  }
  if (rec.fNotch1Freq < 0.0f) {
    rec.fNotch2Freq = -1.0f;
    return 0;
  }
  putNotch(out, rec.fNotch1Freq, rec.fNotch1Q);
  // The second notch is searched on the curve that already holds the first.
  if (wFindNotch(out, level, limit, settings.wMA_Factor_atFindNotch, rec.fNotch2Freq, rec.fNotch2Q) != 0) {
    return -1;
  }
  if (rec.fNotch2Freq >= 0.0f) {
    putNotch(out, rec.fNotch2Freq, rec.fNotch2Q);
  }
  return 0;
}

int32_t execAutoFilter(const FilterSet& now, const AutoFilterSettings& settings, std::span<const BodePoint> in,
                       FilterSet& rec, std::span<BodePoint> out) {
  if (!settingsUsable(settings) || in.empty() || out.size() != in.size()) {
    return -1;
  }
  // The work is done on copies, so that a failure leaves the caller's
  // outputs as they were.
  std::vector<BodePoint> raw(in.size());
  std::vector<BodePoint> predicted(in.size());
  FilterSet proposal = now;

  // The Fb low-pass stays in the raw curve; the notches and the pair come out.
  FilterSet withoutLowPass = now;
  withoutLowPass.fFbFreq = -1.0f;
  removeFilters(withoutLowPass, in, raw);

  if (wRecommendFilters(proposal, settings, raw, predicted, now.fVelFreq) != 0) {
    return -1;
  }
  if (settings.boIsEnableOptimizeVelFreq == 0) {
    proposal.fVelFreq = now.fVelFreq;
  } else if (wOptimizeVelFreq(now, proposal, settings, predicted) != 0) {
    return -1;
  }
  if (!finite(proposal) || !finite(predicted)) {
    return -1;
  }
  rec = proposal;
  std::copy(predicted.begin(), predicted.end(), out.begin());
  return 0;
}

}  // namespace tev::autofilter
