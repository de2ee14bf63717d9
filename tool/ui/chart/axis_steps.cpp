/*
 * Turns a press of an axis button into a new bound value, or into no change, by looking the button
 * up in a constant table of rules. AxisSteps::step reads the bound through the rule's member
 * pointer, lets the rule compute the moved value, asks its condition, and only then writes. The
 * object keeps the limits and the controls built from them, while the bounds stay with the caller.
 */
#include "tool/ui/chart/axis_steps.h"

#include <stdexcept>

namespace tev::ui::chart {
namespace {

// `value` a decade up when it is one from `low` up to below `high`, else as it
// is.
std::int32_t decadeUp(std::int32_t value, std::int32_t low, std::int32_t high) {
  // With low 1 and high 1000, the values 1, 10 and 100 move up, while 1000 and a value between
  // decades such as 50 come back unchanged. The low end must be above 0, since 0 times ten never
  // reaches high.
  for (std::int32_t decade = low; decade < high; decade *= 10) {
    if (value == decade) return decade * 10;
  }
  return value;
}

// `value` a decade down when it is one above `low` up to `high`, else as it
// is.
std::int32_t decadeDown(std::int32_t value, std::int32_t low, std::int32_t high) {
  // Starting a decade above low leaves low itself no way down: with low 10, 100 becomes 10 and 10
  // stays 10.
  for (std::int32_t decade = low * 10; decade <= high; decade *= 10) {
    if (value == decade) return decade / 10;
  }
  return value;
}

// Taken before the step: with a gain step of 20, a span of 40 may shrink to 20, but one of 20 may
// not shrink to 0.
std::int32_t gainSpan(const AxisBoundValues& b) { return b.gainMax - b.gainMin; }
std::int32_t phaseSpan(const AxisBoundValues& b) { return b.phaseMax - b.phaseMin; }

// One button: the bound it moves, its step, and the condition on the limits,
// the bounds before the step and the bound's new value.
struct StepRule {
  AxisButton button;
  std::int32_t AxisBoundValues::*bound;
  std::int32_t (*step)(const AxisLimits& l, std::int32_t value);
  bool (*allowed)(const AxisLimits& l, const AxisBoundValues& b, std::int32_t after);
};

using L = AxisLimits;
using V = AxisBoundValues;

// The lower frequency bound climbs no further than a tenth of freqHigh, the upper descends no
// lower than ten times freqLow. From 10 and 100, raising the lower gives 100: the test 100 >= 1000
// refuses it, unless freqMinMeetsMax makes it 100 >= 100. Lowering the upper gives 10, and 10 < 10
// refuses that whatever the flag.
constexpr StepRule kRules[] = {
    {AxisButton::FreqMinPlus, &V::freqMin, [](const L& l, std::int32_t v) { return decadeUp(v, l.freqLow, l.freqHigh / 10); },
     [](const L& l, const V& b, std::int32_t after) { return b.freqMax >= (l.freqMinMeetsMax ? after : 10 * after); }},
    {AxisButton::FreqMinMinus, &V::freqMin,
     [](const L& l, std::int32_t v) { return decadeDown(v, l.freqLow, l.freqHigh / 10); },
     [](const L&, const V&, std::int32_t) { return true; }},
    {AxisButton::FreqMaxPlus, &V::freqMax,
     [](const L& l, std::int32_t v) { return decadeUp(v, l.freqLow * 10, l.freqHigh); },
     [](const L&, const V&, std::int32_t) { return true; }},
    {AxisButton::FreqMaxMinus, &V::freqMax,
     [](const L& l, std::int32_t v) { return decadeDown(v, l.freqLow * 10, l.freqHigh); },
     [](const L&, const V& b, std::int32_t after) { return b.freqMin < after; }},
    {AxisButton::GainMaxPlus, &V::gainMax, [](const L& l, std::int32_t v) { return v + l.gainStep; },
     [](const L& l, const V& b, std::int32_t) { return b.gainMax <= l.gainHigh - l.gainStep; }},
    {AxisButton::GainMaxMinus, &V::gainMax, [](const L& l, std::int32_t v) { return v - l.gainStep; },
     [](const L& l, const V& b, std::int32_t) { return b.gainMax >= l.gainLow + l.gainStep && gainSpan(b) > l.gainStep; }},
    {AxisButton::GainMinPlus, &V::gainMin, [](const L& l, std::int32_t v) { return v + l.gainStep; },
     [](const L& l, const V& b, std::int32_t) { return b.gainMin <= l.gainHigh - l.gainStep && gainSpan(b) > l.gainStep; }},
    {AxisButton::GainMinMinus, &V::gainMin, [](const L& l, std::int32_t v) { return v - l.gainStep; },
     [](const L& l, const V& b, std::int32_t) { return b.gainMin >= l.gainLow + l.gainStep; }},
    {AxisButton::PhaseMaxPlus, &V::phaseMax, [](const L& l, std::int32_t v) { return v + l.phaseStep; },
     [](const L& l, const V& b, std::int32_t) { return b.phaseMax <= l.phaseHigh - l.phaseStep; }},
    {AxisButton::PhaseMaxMinus, &V::phaseMax, [](const L& l, std::int32_t v) { return v - l.phaseStep; },
     [](const L& l, const V& b, std::int32_t) {
       // With phaseLow -180, a step of 90 and bounds of -180 and 0, the maximum may fall to -90;
       // the next press finds a span of 90 and is refused.
       return b.phaseMax >= l.phaseLow + l.phaseStep && phaseSpan(b) > l.phaseStep;
     }},
    {AxisButton::PhaseMinPlus, &V::phaseMin, [](const L& l, std::int32_t v) { return v + l.phaseStep; },
     [](const L& l, const V& b, std::int32_t) {
       return b.phaseMin <= l.phaseHigh - l.phaseStep && phaseSpan(b) > l.phaseStep;
     }},
    {AxisButton::PhaseMinMinus, &V::phaseMin, [](const L& l, std::int32_t v) { return v - l.phaseStep; },
     [](const L& l, const V& b, std::int32_t) { return b.phaseMin >= l.phaseLow + l.phaseStep; }},
};

}  // namespace

AxisSteps::AxisSteps(const AxisLimits& limits)
    : limits_(limits),
      controls_{{
          {AxisButton::FreqMinPlus, "cmdX1", limits.freqMinPlusIndex, "+"},
          {AxisButton::FreqMinMinus, "cmdX1", 5 - limits.freqMinPlusIndex, "-"},
          {AxisButton::FreqMaxPlus, "cmdX2", 3, "+"},
          {AxisButton::FreqMaxMinus, "cmdX2", 2, "-"},
          {AxisButton::GainMaxPlus, "cmdY2", 0, "+"},
          {AxisButton::GainMaxMinus, "cmdY2", 1, "-"},
          {AxisButton::GainMinPlus, "cmdY1", 0, "+"},
          {AxisButton::GainMinMinus, "cmdY1", 1, "-"},
          {AxisButton::PhaseMaxPlus, "cmdY2", 2, "+"},
          {AxisButton::PhaseMaxMinus, "cmdY2", 3, "-"},
          {AxisButton::PhaseMinPlus, "cmdY1", 2, "+"},
          {AxisButton::PhaseMinMinus, "cmdY1", 3, "-"},
      }} {}

// The reference points into this object's own array, so it must not outlive the AxisSteps.
const AxisButtonControl& AxisSteps::control(AxisButton button) const {
  for (const AxisButtonControl& control : controls_) {
    if (control.button == button) return control;
  }
  throw std::out_of_range("unknown axis button");
}

bool AxisSteps::step(AxisBoundValues& bounds, AxisButton button) const {
  for (const StepRule& rule : kRules) {
    if (rule.button != button) continue;
    const std::int32_t before = bounds.*rule.bound;
    const std::int32_t after = rule.step(limits_, before);
    // An unchanged frequency means the bound is at its end or off the decades. Either refusal
    // comes before the write, so the bounds stay as they were.
    if (after == before || !rule.allowed(limits_, bounds, after)) return false;
    bounds.*rule.bound = after;
    return true;
  }
  return false;
}

std::string frequencyBoundText(std::int32_t hz) {
  // Integer division is exact for decades from 1000 up, so 10000 gives "10k", but 1500 would give
  // "1k".
  if (hz >= 1000) return std::to_string(hz / 1000) + "k";
  return std::to_string(hz);
}

AxisRangeTexts axisRangeTexts(const AxisBoundValues& bounds) {
  return {
      .freqMin = frequencyBoundText(bounds.freqMin),
      .freqMax = frequencyBoundText(bounds.freqMax),
      .gainMin = std::to_string(bounds.gainMin),
      .gainMax = std::to_string(bounds.gainMax),
      .phaseMin = std::to_string(bounds.phaseMin),
      .phaseMax = std::to_string(bounds.phaseMax),
  };
}

}  // namespace tev::ui::chart
