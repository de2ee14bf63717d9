#pragma once
// The Bode plot's axis ranges and the limits within which its twelve step
// buttons move them: the frequency limits by decades within 1 .. 10000 Hz,
// the lower one up to the upper (cmdX1(3) from 1..10, 10..100 or 100..1000
// makes them equal); the magnitude within -80 .. 80 dB and at least 20 dB
// wide, the phase within -180 .. 180 degrees and at least 90 degrees wide.
// The buttons' rules are ui::chart::AxisSteps, the magnitude on its gain
// axis. No widget.

#include <cstdint>

#include "tool/ui/chart/axis_steps.h"

namespace tev::tuning {

// The record of the ranges, in the order ui::chart::AxisBoundValues has them.
struct BodeRanges {
  std::int32_t wFreqMin = 1;
  std::int32_t wFreqMax = 10000;
  std::int32_t wMagMin = -80;
  std::int32_t wMagMax = 80;
  std::int32_t wPhaseMin = -180;
  std::int32_t wPhaseMax = 180;
  friend bool operator==(const BodeRanges&, const BodeRanges&) = default;
};

using ui::chart::AxisButton;
using ui::chart::AxisButtonControl;
using ui::chart::AxisRangeTexts;

// The plot's buttons: cmdX1(2) "-" and cmdX1(3) "+" move the lower frequency
// limit.
const ui::chart::AxisSteps& bodeAxisSteps();

// Takes the button's step when its condition holds; true when a limit moved.
bool stepBodeRange(BodeRanges& ranges, AxisButton button);

// The six range boxes' texts.
AxisRangeTexts bodeRangeTexts(const BodeRanges& ranges);

}  // namespace tev::tuning
