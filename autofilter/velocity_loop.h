#pragma once
// Moves the velocity-loop frequency so that the predicted open-loop curve keeps
// the target gain margin.

#include <cstdint>
#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

inline constexpr double kMagToGain = 0.05;  // gain factor = 10^(0.05 * dB)

// Objective of the velocity search: target gain minus the effective gain
// x / D(x), where D is the pair (upper corner from the settings) and the Fb
// low-pass of the proposed set, each when on.
struct VelGainError {
  double target = 0.0;
  float lowFreq = -1.0f;
  float lagHigh = -1.0f;
  float fbFreq = -1.0f;
  float operator()(float x) const;
};

// Writes now.fVelFreq into rec.fVelFreq, then searches the frequency whose
// effective gain is 10^(diff/20) times the current one, where diff is the gain
// margin of io minus the target. On success rec.fVelFreq is that frequency
// and every magnitude of io is raised by diff; 0. -1 when the phase of io
// never comes close to -180, or no root is found; io is then unchanged.
// Throws NonFiniteResult when a value of the search is not a finite number
// (rec and io may then be partly written: callers work on copies).
int32_t wOptimizeVelFreq(const FilterSet& now, FilterSet& rec, const AutoFilterSettings& settings,
                         std::span<BodePoint> io);

}  // namespace tev::autofilter
