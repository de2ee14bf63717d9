#include "tool/tuning/bode_ranges.h"

#include <stdexcept>

namespace tev::tuning {
namespace {

using Limit = std::int32_t BodeRanges::*;

// One button: the limit it moves, its step, and when it may take it.
struct StepRule {
  BodeButton button;
  Limit limit;
  bool (*allowed)(const BodeRanges&);
  void (*apply)(BodeRanges&);
};

constexpr StepRule kRules[] = {
    {BodeButton::FreqMinMinus, &BodeRanges::wFreqMin, [](const BodeRanges& r) { return r.wFreqMin > 1; },
     [](BodeRanges& r) { r.wFreqMin /= 10; }},
    {BodeButton::FreqMinPlus, &BodeRanges::wFreqMin,
     [](const BodeRanges& r) { return r.wFreqMin < 1000 && r.wFreqMax >= r.wFreqMin * 10; },
     [](BodeRanges& r) { r.wFreqMin *= 10; }},
    {BodeButton::FreqMaxMinus, &BodeRanges::wFreqMax,
     [](const BodeRanges& r) { return r.wFreqMax > 10 && r.wFreqMin < r.wFreqMax / 10; },
     [](BodeRanges& r) { r.wFreqMax /= 10; }},
    {BodeButton::FreqMaxPlus, &BodeRanges::wFreqMax, [](const BodeRanges& r) { return r.wFreqMax < 10000; },
     [](BodeRanges& r) { r.wFreqMax *= 10; }},
    {BodeButton::MagMaxPlus, &BodeRanges::wMagMax, [](const BodeRanges& r) { return r.wMagMax <= 60; },
     [](BodeRanges& r) { r.wMagMax += 20; }},
    {BodeButton::MagMaxMinus, &BodeRanges::wMagMax,
     [](const BodeRanges& r) { return r.wMagMax >= -60 && r.wMagMax - r.wMagMin > 20; },
     [](BodeRanges& r) { r.wMagMax -= 20; }},
    {BodeButton::MagMinPlus, &BodeRanges::wMagMin,
     [](const BodeRanges& r) { return r.wMagMin <= 60 && r.wMagMax - r.wMagMin > 20; },
     [](BodeRanges& r) { r.wMagMin += 20; }},
    {BodeButton::MagMinMinus, &BodeRanges::wMagMin, [](const BodeRanges& r) { return r.wMagMin >= -60; },
     [](BodeRanges& r) { r.wMagMin -= 20; }},
    {BodeButton::PhaseMaxPlus, &BodeRanges::wPhaseMax, [](const BodeRanges& r) { return r.wPhaseMax <= 90; },
     [](BodeRanges& r) { r.wPhaseMax += 90; }},
    {BodeButton::PhaseMaxMinus, &BodeRanges::wPhaseMax,
     [](const BodeRanges& r) { return r.wPhaseMax >= -90 && r.wPhaseMax - r.wPhaseMin > 90; },
     [](BodeRanges& r) { r.wPhaseMax -= 90; }},
    {BodeButton::PhaseMinPlus, &BodeRanges::wPhaseMin,
     [](const BodeRanges& r) { return r.wPhaseMin <= 90 && r.wPhaseMax - r.wPhaseMin > 90; },
     [](BodeRanges& r) { r.wPhaseMin += 90; }},
    {BodeButton::PhaseMinMinus, &BodeRanges::wPhaseMin, [](const BodeRanges& r) { return r.wPhaseMin >= -90; },
     [](BodeRanges& r) { r.wPhaseMin -= 90; }},
};

constexpr BodeButtonControl kControls[] = {
    {BodeButton::FreqMinMinus, "cmdX1", 2, "-"},  {BodeButton::FreqMinPlus, "cmdX1", 3, "+"},
    {BodeButton::FreqMaxMinus, "cmdX2", 2, "-"},  {BodeButton::FreqMaxPlus, "cmdX2", 3, "+"},
    {BodeButton::MagMaxPlus, "cmdY2", 0, "+"},    {BodeButton::MagMaxMinus, "cmdY2", 1, "-"},
    {BodeButton::MagMinPlus, "cmdY1", 0, "+"},    {BodeButton::MagMinMinus, "cmdY1", 1, "-"},
    {BodeButton::PhaseMaxPlus, "cmdY2", 2, "+"},  {BodeButton::PhaseMaxMinus, "cmdY2", 3, "-"},
    {BodeButton::PhaseMinPlus, "cmdY1", 2, "+"},  {BodeButton::PhaseMinMinus, "cmdY1", 3, "-"},
};

}  // namespace

std::span<const BodeButtonControl> bodeButtonControls() { return kControls; }

const BodeButtonControl& bodeButtonControl(BodeButton button) {
  for (const BodeButtonControl& c : kControls) {
    if (c.button == button) return c;
  }
  throw std::out_of_range("Bode plot button");
}

bool stepBodeRange(BodeRanges& ranges, BodeButton button) {
  for (const StepRule& rule : kRules) {
    if (rule.button != button) continue;
    if (!rule.allowed(ranges)) return false;
    const std::int32_t before = ranges.*rule.limit;
    rule.apply(ranges);
    return ranges.*rule.limit != before;
  }
  return false;
}

std::string frequencyLimitText(std::int32_t hz) {
  if (hz < 1000) return std::to_string(hz);
  return std::to_string(hz / 1000) + "k";
}

BodeRangeTexts bodeRangeTexts(const BodeRanges& r) {
  return {frequencyLimitText(r.wFreqMin), frequencyLimitText(r.wFreqMax), std::to_string(r.wMagMin),
          std::to_string(r.wMagMax),      std::to_string(r.wPhaseMin),    std::to_string(r.wPhaseMax)};
}

}  // namespace tev::tuning
