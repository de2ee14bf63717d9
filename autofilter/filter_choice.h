#pragma once
// The automatic filter choice: a phase-lag compensation pair, up to two
// notches and (optionally) the velocity-loop frequency for a measured curve.

#include <cstdint>
#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

// Chooses the pair and the notches on the raw curve `raw` (the current
// filters taken out) with `vel` the current velocity-loop frequency. Writes
// the choice into rec and the curve with the chosen filters into out (same
// length as raw). 0, or -1 when a smoothing fails, the phase never comes close
// to -180, or a found peak gets no quality factor.
int32_t wRecommendFilters(FilterSet& rec, const AutoFilterSettings& settings, std::span<const BodePoint> raw,
                          std::span<BodePoint> out, float vel);

// The whole proposal for `in` measured with `now`. On success (0) writes rec
// and out (same length as in); on failure (-1) writes neither, nor when a
// result is not a finite number (-1, or NonFiniteResult thrown). Checks the
// settings it cannot work with (negative half-widths, an upper lag corner
// below 1 Hz when the pair is searched); the caller checks the curve itself.
int32_t execAutoFilter(const FilterSet& now, const AutoFilterSettings& settings, std::span<const BodePoint> in,
                       FilterSet& rec, std::span<BodePoint> out);

}  // namespace tev::autofilter
