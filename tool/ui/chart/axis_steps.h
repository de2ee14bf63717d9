#pragma once
// The axes of a frequency-response plot, the twelve "+" and "-" buttons that
// move their bounds, and the texts of the six bound boxes. No widget.
//
// Such a plot has a frequency axis in decades, a gain axis in dB and a phase
// axis in degrees. Each button is a row of one table: the bound it moves, the
// step it takes and the condition under which it takes it; a step the
// condition refuses changes nothing. The plots differ only in their limits
// (AxisLimits), which each passes as data:
// - the frequency bounds move by decades between the axis' ends; the upper
//   never comes down onto the lower, and the lower stays a decade below the
//   upper unless the plot lets it rise onto it;
// - the gain and phase bounds move by their step between the axis' ends, the
//   two at least one step apart.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tev::ui::chart {

enum class AxisButton {
  FreqMinPlus,
  FreqMinMinus,
  FreqMaxPlus,
  FreqMaxMinus,
  GainMaxPlus,
  GainMaxMinus,
  GainMinPlus,
  GainMinMinus,
  PhaseMaxPlus,
  PhaseMaxMinus,
  PhaseMinPlus,
  PhaseMinMinus,
};

// The six bounds. A plot keeps them in a record of its own: six whole numbers
// in this order under the plot's names, which step() and axisRangeTexts()
// also take.
struct AxisBoundValues {
  std::int32_t freqMin = 0;
  std::int32_t freqMax = 0;
  std::int32_t gainMin = 0;
  std::int32_t gainMax = 0;
  std::int32_t phaseMin = 0;
  std::int32_t phaseMax = 0;
  friend bool operator==(const AxisBoundValues&, const AxisBoundValues&) = default;
};

// What one plot's buttons may do.
struct AxisLimits {
  std::int32_t freqLow = 1;  // Hz, the frequency axis' ends, decades
  std::int32_t freqHigh = 10000;
  // The lower frequency bound may rise onto the upper one; else it stays a
  // decade below.
  bool freqMinMeetsMax = false;
  std::int32_t gainLow = 0;  // dB
  std::int32_t gainHigh = 0;
  std::int32_t gainStep = 20;
  std::int32_t phaseLow = 0;  // degrees
  std::int32_t phaseHigh = 0;
  std::int32_t phaseStep = 90;
  // The cmdX1 index of the lower frequency bound's "+" button; its "-" button
  // has the other one of 2 and 3.
  std::int32_t freqMinPlusIndex = 2;
};

// A button's control: its name, index and caption.
struct AxisButtonControl {
  AxisButton button;
  std::string_view name;
  std::int32_t index;
  std::string_view caption;
};

// One plot's buttons: its limits and the controls they make.
class AxisSteps {
 public:
  explicit AxisSteps(const AxisLimits& limits);

  const AxisLimits& limits() const { return limits_; }
  std::span<const AxisButtonControl> controls() const { return controls_; }
  const AxisButtonControl& control(AxisButton button) const;
  // Applies the button's step when its condition holds; true when a bound
  // changed.
  bool step(AxisBoundValues& bounds, AxisButton button) const;
  template <class Bounds>
  bool step(Bounds& bounds, AxisButton button) const;

 private:
  AxisLimits limits_;
  std::array<AxisButtonControl, 12> controls_;
};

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
AxisRangeTexts axisRangeTexts(const AxisBoundValues& bounds);

// A plot's record of its bounds as the six values.
template <class Bounds>
AxisBoundValues axisBoundValues(const Bounds& bounds) {
  const auto& [freqMin, freqMax, gainMin, gainMax, phaseMin, phaseMax] = bounds;
  return {freqMin, freqMax, gainMin, gainMax, phaseMin, phaseMax};
}

template <class Bounds>
AxisRangeTexts axisRangeTexts(const Bounds& bounds) {
  return axisRangeTexts(axisBoundValues(bounds));
}

template <class Bounds>
bool AxisSteps::step(Bounds& bounds, AxisButton button) const {
  AxisBoundValues moved = axisBoundValues(bounds);
  if (!step(moved, button)) return false;
  auto& [freqMin, freqMax, gainMin, gainMax, phaseMin, phaseMax] = bounds;
  freqMin = moved.freqMin;
  freqMax = moved.freqMax;
  gainMin = moved.gainMin;
  gainMax = moved.gainMax;
  phaseMin = moved.phaseMin;
  phaseMax = moved.phaseMax;
  return true;
}

}  // namespace tev::ui::chart
