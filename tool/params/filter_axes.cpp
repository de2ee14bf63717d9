#include "tool/params/filter_axes.h"

#include <cstdlib>
#include <stdexcept>

namespace tev::params {
namespace {

constexpr AxisButtonControl kButtonControls[] = {
    {AxisButton::FreqMinPlus, "cmdX1", 2, "+"},   {AxisButton::FreqMinMinus, "cmdX1", 3, "-"},
    {AxisButton::FreqMaxPlus, "cmdX2", 3, "+"},   {AxisButton::FreqMaxMinus, "cmdX2", 2, "-"},
    {AxisButton::GainMaxPlus, "cmdY2", 0, "+"},   {AxisButton::GainMaxMinus, "cmdY2", 1, "-"},
    {AxisButton::GainMinPlus, "cmdY1", 0, "+"},   {AxisButton::GainMinMinus, "cmdY1", 1, "-"},
    {AxisButton::PhaseMaxPlus, "cmdY2", 2, "+"},  {AxisButton::PhaseMaxMinus, "cmdY2", 3, "-"},
    {AxisButton::PhaseMinPlus, "cmdY1", 2, "+"},  {AxisButton::PhaseMinMinus, "cmdY1", 3, "-"},
};

// A decade up or down between `low` and `high`; a value without such a step
// stays as it is.
template <std::int32_t Low, std::int32_t High>
std::int32_t decadeUp(std::int32_t value) {
  for (std::int32_t decade = Low; decade < High; decade *= 10) {
    if (value == decade) return decade * 10;
  }
  return value;
}
template <std::int32_t Low, std::int32_t High>
std::int32_t decadeDown(std::int32_t value) {
  for (std::int32_t decade = Low * 10; decade <= High; decade *= 10) {
    if (value == decade) return decade / 10;
  }
  return value;
}
template <std::int32_t Step>
std::int32_t add(std::int32_t value) {
  return value + Step;
}

std::int32_t gainSpan(const AxisBounds& b) { return std::abs(b.wGainMax - b.wGainMin); }
std::int32_t phaseSpan(const AxisBounds& b) { return std::abs(b.wPhaseMax - b.wPhaseMin); }

// One button: the bound it moves, its step, and the condition on the bounds
// before the step, the bound's old value and its new one.
struct AxisRule {
  AxisButton button;
  std::int32_t AxisBounds::*bound;
  std::int32_t (*step)(std::int32_t);
  bool (*allowed)(const AxisBounds& bounds, std::int32_t before, std::int32_t after);
};

constexpr AxisRule kRules[] = {
    {AxisButton::FreqMinPlus, &AxisBounds::wFreqMin, decadeUp<1, 1000>,
     [](const AxisBounds& b, std::int32_t, std::int32_t after) { return b.wFreqMax >= 10 * after; }},
    {AxisButton::FreqMinMinus, &AxisBounds::wFreqMin, decadeDown<1, 1000>,
     [](const AxisBounds& b, std::int32_t before, std::int32_t) { return b.wFreqMax >= 10 * before; }},
    {AxisButton::FreqMaxPlus, &AxisBounds::wFreqMax, decadeUp<10, 10000>,
     [](const AxisBounds& b, std::int32_t, std::int32_t after) { return b.wFreqMin < after; }},
    {AxisButton::FreqMaxMinus, &AxisBounds::wFreqMax, decadeDown<10, 10000>,
     [](const AxisBounds& b, std::int32_t, std::int32_t after) { return b.wFreqMin < after; }},
    {AxisButton::GainMaxPlus, &AxisBounds::wGainMax, add<20>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wGainMax <= 0; }},
    {AxisButton::GainMaxMinus, &AxisBounds::wGainMax, add<-20>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wGainMax >= -40 && gainSpan(b) > 20; }},
    {AxisButton::GainMinPlus, &AxisBounds::wGainMin, add<20>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wGainMin <= 20 && gainSpan(b) > 20; }},
    {AxisButton::GainMinMinus, &AxisBounds::wGainMin, add<-20>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wGainMin >= -40; }},
    {AxisButton::PhaseMaxPlus, &AxisBounds::wPhaseMax, add<90>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wPhaseMax <= 0; }},
    {AxisButton::PhaseMaxMinus, &AxisBounds::wPhaseMax, add<-90>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wPhaseMax >= -90 && phaseSpan(b) > 90; }},
    {AxisButton::PhaseMinPlus, &AxisBounds::wPhaseMin, add<90>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wPhaseMin <= 90 && phaseSpan(b) > 90; }},
    {AxisButton::PhaseMinMinus, &AxisBounds::wPhaseMin, add<-90>,
     [](const AxisBounds& b, std::int32_t, std::int32_t) { return b.wPhaseMin >= -90; }},
};

}  // namespace

std::span<const AxisButtonControl> axisButtonControls() { return kButtonControls; }

const AxisButtonControl& axisButtonControl(AxisButton button) {
  for (const AxisButtonControl& control : kButtonControls) {
    if (control.button == button) return control;
  }
  throw std::out_of_range("unknown axis button");
}

bool stepAxis(AxisBounds& bounds, AxisButton button) {
  for (const AxisRule& rule : kRules) {
    if (rule.button != button) continue;
    const std::int32_t before = bounds.*rule.bound;
    const std::int32_t after = rule.step(before);
    if (after == before || !rule.allowed(bounds, before, after)) return false;
    bounds.*rule.bound = after;
    return true;
  }
  return false;
}

std::string frequencyBoundText(std::int32_t hz) {
  if (hz >= 1000) return std::to_string(hz / 1000) + "k";
  return std::to_string(hz);
}

AxisRangeTexts vShowAxisRanges(const AxisBounds& bounds) {
  return {
      .freqMin = frequencyBoundText(bounds.wFreqMin),
      .freqMax = frequencyBoundText(bounds.wFreqMax),
      .gainMin = std::to_string(bounds.wGainMin),
      .gainMax = std::to_string(bounds.wGainMax),
      .phaseMin = std::to_string(bounds.wPhaseMin),
      .phaseMax = std::to_string(bounds.wPhaseMax),
  };
}

}  // namespace tev::params
