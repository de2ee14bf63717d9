#pragma once
// The bounds of the filter response plot's axes, the twelve "+" and "-"
// buttons that move them, and the texts of the six bound boxes. No widget.
//
// Each button is a row of one table: the bound it moves, the step it takes
// and the condition under which it takes it. Together they keep the frequency
// axis at least one decade wide within 1 Hz .. 10 kHz, the gain axis within
// -60 .. 20 dB and at least 20 dB wide, and the phase axis within -180 .. 90
// degrees and at least 90 degrees wide.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tev::params {

struct AxisBounds {
  std::int32_t wFreqMin = 1;      // Hz: 1, 10, 100, 1000
  std::int32_t wFreqMax = 10000;  // Hz: 10, 100, 1000, 10000
  std::int32_t wGainMin = -60;    // dB: -60 .. 0 in steps of 20
  std::int32_t wGainMax = 20;     // dB: -40 .. 20 in steps of 20
  std::int32_t wPhaseMin = -180;  // degrees: -180 .. 0 in steps of 90
  std::int32_t wPhaseMax = 90;    // degrees: -90 .. 90 in steps of 90
  friend bool operator==(const AxisBounds&, const AxisBounds&) = default;
};

enum class AxisButton {
  FreqMinPlus,    // cmdX1(2)
  FreqMinMinus,   // cmdX1(3)
  FreqMaxPlus,    // cmdX2(3)
  FreqMaxMinus,   // cmdX2(2)
  GainMaxPlus,    // cmdY2(0)
  GainMaxMinus,   // cmdY2(1)
  GainMinPlus,    // cmdY1(0)
  GainMinMinus,   // cmdY1(1)
  PhaseMaxPlus,   // cmdY2(2)
  PhaseMaxMinus,  // cmdY2(3)
  PhaseMinPlus,   // cmdY1(2)
  PhaseMinMinus,  // cmdY1(3)
};

// The button's control: its name, index and caption.
struct AxisButtonControl {
  AxisButton button;
  std::string_view name;
  std::int32_t index;
  std::string_view caption;
};
std::span<const AxisButtonControl> axisButtonControls();
const AxisButtonControl& axisButtonControl(AxisButton button);

// Applies the button's step to `bounds` when its condition holds; true when a
// bound changed.
bool stepAxis(AxisBounds& bounds, AxisButton button);

// The six bound boxes' texts.
struct AxisRangeTexts {
  std::string freqMin;   // txtX1(1)
  std::string freqMax;   // txtX2(1)
  std::string gainMin;   // txtY1(0)
  std::string gainMax;   // txtY2(0)
  std::string phaseMin;  // txtY1(1)
  std::string phaseMax;  // txtY2(1)
  friend bool operator==(const AxisRangeTexts&, const AxisRangeTexts&) = default;
};
// A frequency bound as its box shows it: below 1000 a plain number, from 1000
// on thousands with "k" ("1k", "10k").
std::string frequencyBoundText(std::int32_t hz);
AxisRangeTexts vShowAxisRanges(const AxisBounds& bounds);

}  // namespace tev::params
