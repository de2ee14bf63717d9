// The axis bounds of the filter response plot: the buttons as press
// sequences from the defaults, every bound reachable staying within its
// range and span, and the bound boxes' texts.

#include "tool/params/filter_axes.h"

#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tev::params {
namespace {

using B = AxisButton;

// The plot's limits are one plain value of six bounds, and each button press goes through
// stepAxis, which moves a single bound or refuses and reports which it did. The tests first fix
// the default bounds and their texts, then replay written press sequences from those defaults. A
// search over all buttons then visits each state that presses can lead to and checks the limits
// there. The last test ties each button to its control name, index and caption.
TEST(FilterAxes, DefaultsAndTheirTexts) {
  const AxisBounds bounds;
  EXPECT_EQ(bounds.wFreqMin, 1);
  EXPECT_EQ(bounds.wFreqMax, 10000);
  EXPECT_EQ(bounds.wGainMin, -60);
  EXPECT_EQ(bounds.wGainMax, 20);
  EXPECT_EQ(bounds.wPhaseMin, -180);
  EXPECT_EQ(bounds.wPhaseMax, 90);
  EXPECT_EQ(vShowAxisRanges(bounds), (AxisRangeTexts{.freqMin = "1", .freqMax = "10k", .gainMin = "-60",
                                                     .gainMax = "20", .phaseMin = "-180", .phaseMax = "90"}));
}

// One press and what it leaves: whether a bound changed, and the value of
// the bound looked at.
struct Press {
  // The button is pressed on whatever bounds the earlier presses left, so the expected value
  // depends on the row's place in its sequence.
  AxisButton button;
  bool changes;
  // A pointer to member lets each row name the bound to compare, which need not be the one its
  // button moves.
  std::int32_t AxisBounds::*bound;
  std::int32_t value;
};

struct PressSequence {
  std::string name;
  std::vector<Press> presses;
};
// Makes GoogleTest show the sequence name when a case fails.
void PrintTo(const PressSequence& row, std::ostream* out) { *out << row.name; }

class FilterAxisButtons : public ::testing::TestWithParam<PressSequence> {};

TEST_P(FilterAxisButtons, FromTheDefaults) {
  // One set of bounds lives through the whole sequence; it is not reset between presses.
  AxisBounds bounds;
  int number = 0;
  for (const Press& press : GetParam().presses) {
    ++number;
    // The copy is taken before the press so that a refused one can be compared on all six bounds,
    // not just the one the row looks at.
    const AxisBounds before = bounds;
    EXPECT_EQ(stepAxis(bounds, press.button), press.changes) << "press " << number;
    EXPECT_EQ(bounds.*press.bound, press.value) << "press " << number;
    if (!press.changes) {
      EXPECT_EQ(bounds, before) << "press " << number << " changes nothing";
    }
  }
}

constexpr auto kFreqMin = &AxisBounds::wFreqMin;
constexpr auto kFreqMax = &AxisBounds::wFreqMax;
constexpr auto kGainMin = &AxisBounds::wGainMin;
constexpr auto kGainMax = &AxisBounds::wGainMax;
constexpr auto kPhaseMin = &AxisBounds::wPhaseMin;
constexpr auto kPhaseMax = &AxisBounds::wPhaseMax;

// Gain moves by 20, phase by 90 and frequency by a factor of ten, and a press is refused if it
// would leave the range or make the span smaller than one step. With gain minimum -60 the maximum
// goes 20, 0, -20, -40 and stops, as -60 would leave no span. Raising it to -20 then frees the
// minimum to move to -40. A frequency minimum of 1000 likewise blocks the maximum at 10000 until
// the minimum steps back to 100.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterAxisButtons,
    ::testing::Values(
        PressSequence{"gainMinPlus",
                      {{B::GainMinPlus, true, kGainMin, -40},
                       {B::GainMinPlus, true, kGainMin, -20},
                       {B::GainMinPlus, true, kGainMin, 0},
                       {B::GainMinPlus, false, kGainMin, 0}}},
        PressSequence{"gainMinMinusAtTheBottom", {{B::GainMinMinus, false, kGainMin, -60}}},
        PressSequence{"gainMaxPlusAtTheTop", {{B::GainMaxPlus, false, kGainMax, 20}}},
        PressSequence{"gainMaxMinusThenPlus",
                      {{B::GainMaxMinus, true, kGainMax, 0},
                       {B::GainMaxMinus, true, kGainMax, -20},
                       {B::GainMaxMinus, true, kGainMax, -40},
                       {B::GainMaxMinus, false, kGainMax, -40},
                       {B::GainMinMinus, false, kGainMin, -60},
                       {B::GainMaxPlus, true, kGainMax, -20},
                       {B::GainMinPlus, true, kGainMin, -40},
                       {B::GainMinPlus, false, kGainMin, -40}}},
        PressSequence{"phaseMaxMinus",
                      {{B::PhaseMaxMinus, true, kPhaseMax, 0},
                       {B::PhaseMaxMinus, true, kPhaseMax, -90},
                       {B::PhaseMaxMinus, false, kPhaseMax, -90}}},
        PressSequence{"phaseMaxPlusAtTheTop", {{B::PhaseMaxPlus, false, kPhaseMax, 90}}},
        PressSequence{"phaseMinPlusThenMinus",
                      {{B::PhaseMinPlus, true, kPhaseMin, -90},
                       {B::PhaseMinPlus, true, kPhaseMin, 0},
                       {B::PhaseMinPlus, false, kPhaseMin, 0},
                       {B::PhaseMinMinus, true, kPhaseMin, -90},
                       {B::PhaseMinMinus, true, kPhaseMin, -180},
                       {B::PhaseMinMinus, false, kPhaseMin, -180}}},
        PressSequence{"freqMinPlusThenFreqMaxMinus",
                      {{B::FreqMinPlus, true, kFreqMin, 10},
                       {B::FreqMinPlus, true, kFreqMin, 100},
                       {B::FreqMinPlus, true, kFreqMin, 1000},
                       {B::FreqMinPlus, false, kFreqMin, 1000},
                       {B::FreqMaxMinus, false, kFreqMax, 10000},
                       {B::FreqMinMinus, true, kFreqMin, 100},
                       {B::FreqMaxMinus, true, kFreqMax, 1000},
                       {B::FreqMaxMinus, false, kFreqMax, 1000}}},
        PressSequence{"freqMaxMinusThenFreqMinPlus",
                      {{B::FreqMaxMinus, true, kFreqMax, 1000},
                       {B::FreqMaxMinus, true, kFreqMax, 100},
                       {B::FreqMaxMinus, true, kFreqMax, 10},
                       {B::FreqMaxMinus, false, kFreqMax, 10},
                       {B::FreqMinPlus, false, kFreqMin, 1},
                       {B::FreqMaxPlus, true, kFreqMax, 100},
                       {B::FreqMinPlus, true, kFreqMin, 10},
                       {B::FreqMinMinus, true, kFreqMin, 1},
                       {B::FreqMinMinus, false, kFreqMin, 1}}},
        PressSequence{"freqMaxPlusAtTheTop", {{B::FreqMaxPlus, false, kFreqMax, 10000}}}),
    [](const auto& info) { return info.param.name; });

// Accepts both ends of the scale for either bound; the span check beside its use rules out a
// minimum of 10000 or a maximum of 1.
bool isDecade(std::int32_t value) { return value == 1 || value == 10 || value == 100 || value == 1000 || value == 10000; }

TEST(FilterAxes, EveryReachableBoundStaysWithinItsRangeAndSpan) {
  // The six bounds as a tuple give the set an ordering to store states by.
  const auto key = [](const AxisBounds& b) {
    return std::tuple(b.wFreqMin, b.wFreqMax, b.wGainMin, b.wGainMax, b.wPhaseMin, b.wPhaseMax);
  };
  std::set<decltype(key(AxisBounds{}))> seen{key(AxisBounds{})};
  std::vector<AxisBounds> queue{AxisBounds{}};
  // The search starts from the defaults and tries each button on each state found. It ends because
  // the limits make the states finite: 10 frequency, 10 gain and 6 phase pairs fit the rules, so
  // at most 600. States are taken from the back, but the order has no effect on what is found.
  while (!queue.empty()) {
    const AxisBounds from = queue.back();
    queue.pop_back();
    for (const AxisButtonControl& control : filterAxisSteps().controls()) {
      // Each button works on its own copy, so one press does not carry over into the next button's
      // try.
      AxisBounds to = from;
      if (!stepAxis(to, control.button)) continue;
      // Only a state not seen before is queued. Plus followed by minus leads back to an old state
      // and would otherwise keep the loop going forever.
      if (seen.insert(key(to)).second) queue.push_back(to);
    }
  }
  std::set<std::int32_t> freqMins, freqMaxes, gainMins, gainMaxes, phaseMins, phaseMaxes;
  for (const auto& [fMin, fMax, gMin, gMax, pMin, pMax] : seen) {
    // Both ends must be powers of ten at least one decade apart: 1000..10000 passes, 1000..1000
    // does not.
    EXPECT_TRUE(isDecade(fMin) && isDecade(fMax) && fMax >= 10 * fMin) << fMin << ".." << fMax;
    // The remainder test also holds below zero, since -40 % 20 is 0 in C++.
    EXPECT_TRUE(gMin >= -60 && gMax <= 20 && gMax - gMin >= 20 && gMin % 20 == 0 && gMax % 20 == 0)
        << gMin << ".." << gMax;
    EXPECT_TRUE(pMin >= -180 && pMax <= 90 && pMax - pMin >= 90 && pMin % 90 == 0 && pMax % 90 == 0)
        << pMin << ".." << pMax;
    // The checks above would also pass if the buttons refused every press. Collecting the values
    // of each bound shows that they can really be reached.
    freqMins.insert(fMin);
    freqMaxes.insert(fMax);
    gainMins.insert(gMin);
    gainMaxes.insert(gMax);
    phaseMins.insert(pMin);
    phaseMaxes.insert(pMax);
  }
  // Every value each bound may take is reached.
  EXPECT_EQ(freqMins, (std::set<std::int32_t>{1, 10, 100, 1000}));
  // A maximum stays one step above the lowest minimum, so 1 is missing here just as 10000 is
  // missing from the minimums.
  EXPECT_EQ(freqMaxes, (std::set<std::int32_t>{10, 100, 1000, 10000}));
  EXPECT_EQ(gainMins, (std::set<std::int32_t>{-60, -40, -20, 0}));
  EXPECT_EQ(gainMaxes, (std::set<std::int32_t>{-40, -20, 0, 20}));
  EXPECT_EQ(phaseMins, (std::set<std::int32_t>{-180, -90, 0}));
  EXPECT_EQ(phaseMaxes, (std::set<std::int32_t>{-90, 0, 90}));
}

TEST(FilterAxes, ButtonControls) {
  // Controls share names, so only name and index together identify a button. The index order
  // differs between the frequency bounds: plus is 2 on cmdX1 but 3 on cmdX2.
  const std::tuple<AxisButton, const char*, int, const char*> rows[] = {
      {B::FreqMinPlus, "cmdX1", 2, "+"},  {B::FreqMinMinus, "cmdX1", 3, "-"},  {B::FreqMaxPlus, "cmdX2", 3, "+"},
      {B::FreqMaxMinus, "cmdX2", 2, "-"}, {B::GainMaxPlus, "cmdY2", 0, "+"},   {B::GainMaxMinus, "cmdY2", 1, "-"},
      {B::GainMinPlus, "cmdY1", 0, "+"},  {B::GainMinMinus, "cmdY1", 1, "-"},  {B::PhaseMaxPlus, "cmdY2", 2, "+"},
      {B::PhaseMaxMinus, "cmdY2", 3, "-"}, {B::PhaseMinPlus, "cmdY1", 2, "+"}, {B::PhaseMinMinus, "cmdY1", 3, "-"},
  };
  // The loop below looks up only the listed buttons, so the size check is what catches an extra
  // control.
  EXPECT_EQ(filterAxisSteps().controls().size(), std::size(rows));
  for (const auto& [button, name, index, caption] : rows) {
    const AxisButtonControl& control = filterAxisSteps().control(button);
    EXPECT_EQ(control.name, name);
    EXPECT_EQ(control.index, index) << name;
    EXPECT_EQ(control.caption, caption) << name;
  }
}

}  // namespace
}  // namespace tev::params
