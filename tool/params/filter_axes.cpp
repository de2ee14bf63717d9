#include "tool/params/filter_axes.h"

namespace tev::params {
namespace {

constexpr ui::chart::AxisLimits kLimits{
    .freqLow = 1,
    .freqHigh = 10000,
    .freqMinMeetsMax = false,
    .gainLow = -60,
    .gainHigh = 20,
    .gainStep = 20,
    .phaseLow = -180,
    .phaseHigh = 90,
    .phaseStep = 90,
    .freqMinPlusIndex = 2,
};

ui::chart::AxisBoundValues values(const AxisBounds& b) {
  return {b.wFreqMin, b.wFreqMax, b.wGainMin, b.wGainMax, b.wPhaseMin, b.wPhaseMax};
}

}  // namespace

const ui::chart::AxisSteps& filterAxisSteps() {
  static const ui::chart::AxisSteps steps(kLimits);
  return steps;
}

bool stepAxis(AxisBounds& bounds, AxisButton button) {
  ui::chart::AxisBoundValues moved = values(bounds);
  if (!filterAxisSteps().step(moved, button)) return false;
  bounds = {moved.freqMin, moved.freqMax, moved.gainMin, moved.gainMax, moved.phaseMin, moved.phaseMax};
  return true;
}

AxisRangeTexts vShowAxisRanges(const AxisBounds& bounds) { return ui::chart::axisRangeTexts(values(bounds)); }

}  // namespace tev::params
