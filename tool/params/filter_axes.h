#pragma once
// The bounds of the filter response plot's axes and the limits within which
// its twelve "+" and "-" buttons move them: the frequency axis at least one
// decade wide within 1 Hz .. 10 kHz, the gain axis within -60 .. 20 dB and at
// least 20 dB wide, and the phase axis within -180 .. 90 degrees and at least
// 90 degrees wide. The buttons' rules are ui::chart::AxisSteps. No widget.

#include <cstdint>

#include "tool/ui/chart/axis_steps.h"

namespace tev::params {

// The record of the bounds, in the order ui::chart::AxisBoundValues has them.
struct AxisBounds {
  std::int32_t wFreqMin = 1;      // Hz: 1, 10, 100, 1000
  std::int32_t wFreqMax = 10000;  // Hz: 10, 100, 1000, 10000
  std::int32_t wGainMin = -60;    // dB: -60 .. 0 in steps of 20
  std::int32_t wGainMax = 20;     // dB: -40 .. 20 in steps of 20
  std::int32_t wPhaseMin = -180;  // degrees: -180 .. 0 in steps of 90
  std::int32_t wPhaseMax = 90;    // degrees: -90 .. 90 in steps of 90
  friend bool operator==(const AxisBounds&, const AxisBounds&) = default;
};

using ui::chart::AxisButton;
using ui::chart::AxisButtonControl;
using ui::chart::AxisRangeTexts;

// The plot's buttons: cmdX1(2) "+" and cmdX1(3) "-" move the lower
// frequency bound.
const ui::chart::AxisSteps& filterAxisSteps();

// Applies the button's step to `bounds` when its condition holds; true when a
// bound changed.
bool stepAxis(AxisBounds& bounds, AxisButton button);

// The six bound boxes' texts.
AxisRangeTexts vShowAxisRanges(const AxisBounds& bounds);

}  // namespace tev::params
