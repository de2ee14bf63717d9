#include "tool/tuning/bode_ranges.h"

namespace tev::tuning {
namespace {

constexpr ui::chart::AxisLimits kLimits{
    .freqLow = 1,
    .freqHigh = 10000,
    .freqMinMeetsMax = true,
    .gainLow = -80,
    .gainHigh = 80,
    .gainStep = 20,
    .phaseLow = -180,
    .phaseHigh = 180,
    .phaseStep = 90,
    .freqMinPlusIndex = 3,
};

ui::chart::AxisBoundValues values(const BodeRanges& r) {
  return {r.wFreqMin, r.wFreqMax, r.wMagMin, r.wMagMax, r.wPhaseMin, r.wPhaseMax};
}

}  // namespace

const ui::chart::AxisSteps& bodeAxisSteps() {
  static const ui::chart::AxisSteps steps(kLimits);
  return steps;
}

bool stepBodeRange(BodeRanges& ranges, AxisButton button) {
  ui::chart::AxisBoundValues moved = values(ranges);
  if (!bodeAxisSteps().step(moved, button)) return false;
  ranges = {moved.freqMin, moved.freqMax, moved.gainMin, moved.gainMax, moved.phaseMin, moved.phaseMax};
  return true;
}

AxisRangeTexts bodeRangeTexts(const BodeRanges& ranges) { return ui::chart::axisRangeTexts(values(ranges)); }

}  // namespace tev::tuning
