#pragma once
// Search for a phase-lag compensation pair on a raw velocity-loop curve.
//
// Straight lines of slope -20 dB per decade are fitted to windows of the
// smoothed curve below the phase crossing; the best one is the reference. The
// pair's lower corner goes to the first point from the phase crossing on where
// the smoothed curve rises kLagExcessDb above that line.

#include <cstdint>
#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

inline constexpr int32_t kFitWindow = 10;
inline constexpr double kFitSlopeDb = 20.0;  // dB per decade, falling
inline constexpr double kLagExcessDb = 1.0;

struct LagPairChoice {
  bool proposed = false;
  float lowFreq = -1.0f;   // whole Hz when proposed
  float highFreq = -1.0f;  // whole Hz when proposed
};

// Looks for a pair on `raw`, smoothing with half-width `halfWidth`; the upper
// corner is `highSetting` truncated (the caller makes sure it is at least 1).
// Returns 0, or -1 when the smoothing fails. A curve
// of kFitWindow points or fewer has no fit window and gets no pair.
int32_t findLagPair(std::span<const BodePoint> raw, int32_t halfWidth, float highSetting, LagPairChoice& choice);

}  // namespace tev::autofilter
