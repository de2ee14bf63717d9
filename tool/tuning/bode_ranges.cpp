/*
 * Binds one constant limit table to the shared chart code's stepping rules; the AxisSteps object
 * is built on first use and then serves both the stepping and the views that list its buttons.
 */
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

}  // namespace

const ui::chart::AxisSteps& bodeAxisSteps() {
  static const ui::chart::AxisSteps steps(kLimits);
  return steps;
}

bool stepBodeRange(BodeRanges& ranges, AxisButton button) { return bodeAxisSteps().step(ranges, button); }

AxisRangeTexts bodeRangeTexts(const BodeRanges& ranges) { return ui::chart::axisRangeTexts(ranges); }

}  // namespace tev::tuning
