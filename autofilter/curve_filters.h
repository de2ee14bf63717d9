#pragma once
// Filter responses put into or taken out of whole Bode curves.
//
// The pair and the Fb low-pass change a magnitude relative to their own gain
// at the velocity-loop frequency `vel` (at f = vel their magnitude term is
// 0 dB); the notches do not. Each step writes its float result back into the
// curve, as the curve's own precision.

#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

enum class Direction { Remove, Apply };

void vPairTerm(std::span<BodePoint> curve, float low, float high, float vel, Direction direction);
void vLowPassTerm(std::span<BodePoint> curve, float fc, float vel, Direction direction);
void vNotchTerm(std::span<BodePoint> curve, float fc, float q, Direction direction);
void vFoldPhases(std::span<BodePoint> curve);

// Removal counts a pair or notch as on when both its values are above 0, the
// Fb low-pass when its corner is.
bool pairRemovable(const FilterSet& set);
bool notch1Removable(const FilterSet& set);
bool notch2Removable(const FilterSet& set);
// Application counts a filter as on when its first value is above 0.
bool pairApplicable(const FilterSet& set);
bool notch1Applicable(const FilterSet& set);
bool notch2Applicable(const FilterSet& set);
bool lowPassOn(const FilterSet& set);

// out = in with the filters of `now` taken out, phases folded. in and out have
// the same length; they may be the same array.
void removeFilters(const FilterSet& now, std::span<const BodePoint> in, std::span<BodePoint> out);
// out = in with the filters of `filters` put in, phases folded.
void applyFilters(const FilterSet& filters, std::span<const BodePoint> in, std::span<BodePoint> out);

}  // namespace tev::autofilter
