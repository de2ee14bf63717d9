/*
 * Binds the shared axis rules of ui::chart to this plot's limits and passes the step and text
 * calls on to them.
 */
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

}  // namespace

const ui::chart::AxisSteps& filterAxisSteps() {
  // Built from kLimits on the first call; later calls return the same object.
  static const ui::chart::AxisSteps steps(kLimits);
  return steps;
}

bool stepAxis(AxisBounds& bounds, AxisButton button) { return filterAxisSteps().step(bounds, button); }

AxisRangeTexts vShowAxisRanges(const AxisBounds& bounds) { return ui::chart::axisRangeTexts(bounds); }

}  // namespace tev::params
