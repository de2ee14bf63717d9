/*
 * Adds filter responses to a Bode curve or subtracts them, point by point and in place.
 * removeFilters and applyFilters copy the input to the output, then run the same sequence over it
 * with opposite signs: pair, low-pass, notches, and one fold of the phases at the end. The term
 * functions leave the phases unfolded, so code that calls them directly has to fold before it
 * measures the curve.
 */
#include "autofilter/curve_filters.h"

#include <algorithm>

#include "autofilter/finite_results.h"
#include "autofilter/response_model.h"

namespace tev::autofilter {

namespace {
// mag - term(f) + term(vel) on removal, mag + term(f) - term(vel) on application.
float shifted(float value, float term, float reference, Direction direction) {
  // Widening first keeps the sum in double, so only toSingle rounds it. With a term of -6 dB and a
  // reference of -1 dB, applying takes -20 dB to -25 dB, and removing takes it back.
  const double v = value;
  if (direction == Direction::Remove) {
    return toSingle(v - term + reference);
  }
  return toSingle(v + term - reference);
}

float added(float value, float term, Direction direction) {
  const double v = value;
  return toSingle(direction == Direction::Remove ? v - term : v + term);
}

void copyCurve(std::span<const BodePoint> in, std::span<BodePoint> out) {
  // wAdjustPrameter passes one array as both input and output; std::copy must not get a
  // destination that starts inside its source range.
  if (in.data() != out.data()) {
    std::copy(in.begin(), in.end(), out.begin());
  }
}
}  // namespace

void vPairTerm(std::span<BodePoint> curve, float low, float high, float vel, Direction direction) {
  const float reference = fToDecibel(fLagCompMag(vel, low, high));
  for (BodePoint& p : curve) {
    p.fMag = shifted(p.fMag, fToDecibel(fLagCompMag(p.fFreq, low, high)), reference, direction);
    p.fPhase = added(p.fPhase, fLagCompPhase(p.fFreq, low, high), direction);
  }
}

void vLowPassTerm(std::span<BodePoint> curve, float fc, float vel, Direction direction) {
  const float reference = fToDecibel(fLowPassMag(vel, fc));
  for (BodePoint& p : curve) {
    p.fMag = shifted(p.fMag, fToDecibel(fLowPassMag(p.fFreq, fc)), reference, direction);
    p.fPhase = added(p.fPhase, fLowPassPhase(p.fFreq, fc), direction);
  }
}

void vNotchTerm(std::span<BodePoint> curve, float fc, float q, Direction direction) {
  for (BodePoint& p : curve) {
    p.fMag = added(p.fMag, fNotchGainDB(p.fFreq, fc, q), direction);
    p.fPhase = added(p.fPhase, fNotchPhase(p.fFreq, fc, q), direction);
  }
}

void vFoldPhases(std::span<BodePoint> curve) {
  for (BodePoint& p : curve) {
    p.fPhase = fWrapPhase(p.fPhase);
  }
}

bool pairRemovable(const FilterSet& set) { return set.fLowFreq > 0.0f && set.fHighFreq > 0.0f; }
bool notch1Removable(const FilterSet& set) { return set.fNotch1Freq > 0.0f && set.fNotch1Q > 0.0f; }
bool notch2Removable(const FilterSet& set) { return set.fNotch2Freq > 0.0f && set.fNotch2Q > 0.0f; }
bool pairApplicable(const FilterSet& set) { return set.fLowFreq > 0.0f; }
bool notch1Applicable(const FilterSet& set) { return set.fNotch1Freq > 0.0f; }
bool notch2Applicable(const FilterSet& set) { return set.fNotch2Freq > 0.0f; }
bool lowPassOn(const FilterSet& set) { return set.fFbFreq > 0.0f; }

namespace {
// Each filter of `set` that counts as on for the direction, then the fold.
void filterTerms(const FilterSet& set, std::span<BodePoint> curve, Direction direction) {
  const bool removing = direction == Direction::Remove;
  // The reference gain uses the set's own velocity-loop frequency. Moving a curve from one set to
  // another therefore needs 20 log10(next / now) added separately, as wAdjustPrameter does; a
  // doubled frequency adds about 6.02 dB.
  const float vel = set.fVelFreq;
  // Removal skips a pair or notch whose second value is 0, but application would run it;
  // applicable() lets callers refuse such a set beforehand.
  if (removing ? pairRemovable(set) : pairApplicable(set)) {
    vPairTerm(curve, set.fLowFreq, set.fHighFreq, vel, direction);
  }
  if (lowPassOn(set)) {
    vLowPassTerm(curve, set.fFbFreq, vel, direction);
  }
  if (removing ? notch1Removable(set) : notch1Applicable(set)) {
    vNotchTerm(curve, set.fNotch1Freq, set.fNotch1Q, direction);
  }
  if (removing ? notch2Removable(set) : notch2Applicable(set)) {
    vNotchTerm(curve, set.fNotch2Freq, set.fNotch2Q, direction);
  }
  vFoldPhases(curve);
}
}  // namespace

void removeFilters(const FilterSet& now, std::span<const BodePoint> in, std::span<BodePoint> out) {
  copyCurve(in, out);
  filterTerms(now, out, Direction::Remove);
}

void applyFilters(const FilterSet& filters, std::span<const BodePoint> in, std::span<BodePoint> out) {
  copyCurve(in, out);
  filterTerms(filters, out, Direction::Apply);
}

}  // namespace tev::autofilter
