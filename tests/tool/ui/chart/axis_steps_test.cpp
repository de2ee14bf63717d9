// The axis-step buttons of a frequency-response plot over limits given as
// data: the frequency texts, the bound boxes' texts, the controls and where
// the steps stop.

#include "tool/ui/chart/axis_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace tev::ui::chart {
namespace {

using B = AxisButton;

// The spans are small enough to count steps by hand: two decades of frequency, 60 of gain in steps
// of 10, 180 of phase in steps of 45. The press counts and end values expected below follow from
// these numbers.
constexpr AxisLimits kNarrow{
    .freqLow = 10,
    .freqHigh = 1000,
    .freqMinMeetsMax = false,
    .gainLow = -30,
    .gainHigh = 30,
    .gainStep = 10,
    .phaseLow = -90,
    .phaseHigh = 90,
    .phaseStep = 45,
    .freqMinPlusIndex = 2,
};

AxisBoundValues outerBounds(const AxisLimits& l) {
  return {l.freqLow, l.freqHigh, l.gainLow, l.gainHigh, l.phaseLow, l.phaseHigh};
}

TEST(AxisSteps, FrequencyTexts) {
  // 999 and 1000 stand on either side of the change to "k": the first keeps its digits, the second
  // is shortened.
  const std::pair<std::int32_t, const char*> rows[] = {
      {1, "1"}, {10, "10"}, {100, "100"}, {999, "999"}, {1000, "1k"}, {10000, "10k"}};
  for (const auto& [hz, text] : rows) EXPECT_EQ(frequencyBoundText(hz), text) << hz;
}

TEST(AxisSteps, RangeTexts) {
  EXPECT_EQ(axisRangeTexts({1, 10000, -60, 20, -180, 90}),
            (AxisRangeTexts{.freqMin = "1", .freqMax = "10k", .gainMin = "-60", .gainMax = "20", .phaseMin = "-180",
                            .phaseMax = "90"}));
}

TEST(AxisSteps, TheLowerFrequencyButtonsTakeTheIndexesTheLimitsSay) {
  for (std::int32_t plusIndex : {2, 3}) {
    AxisLimits limits = kNarrow;
    limits.freqMinPlusIndex = plusIndex;
    const AxisSteps steps(limits);
    EXPECT_EQ(steps.controls().size(), 12u);
    EXPECT_EQ(steps.control(B::FreqMinPlus).name, "cmdX1");
    EXPECT_EQ(steps.control(B::FreqMinPlus).index, plusIndex);
    EXPECT_EQ(steps.control(B::FreqMinPlus).caption, "+");
    // The two lower frequency buttons share the indexes 2 and 3, so the minus button has whichever
    // the plus button leaves: plus 2 gives minus 3, plus 3 gives minus 2.
    EXPECT_EQ(steps.control(B::FreqMinMinus).index, 5 - plusIndex);
    EXPECT_EQ(steps.control(B::FreqMinMinus).caption, "-");
    EXPECT_EQ(steps.control(B::FreqMaxPlus).index, 3);
    EXPECT_EQ(steps.control(B::PhaseMinMinus).name, "cmdY1");
    EXPECT_EQ(steps.control(B::PhaseMinMinus).index, 3);
  }
}

TEST(AxisSteps, StepsStopAtTheLimitsTheyAreGiven) {
  const AxisSteps steps(kNarrow);
  AxisBoundValues b = outerBounds(kNarrow);
  // All six bounds start on their outer limits, so each outward step is refused. The comparison
  // after them checks that a refused step also leaves the values untouched.
  EXPECT_FALSE(steps.step(b, B::FreqMinMinus));
  EXPECT_FALSE(steps.step(b, B::FreqMaxPlus));
  EXPECT_FALSE(steps.step(b, B::GainMaxPlus));
  EXPECT_FALSE(steps.step(b, B::GainMinMinus));
  EXPECT_FALSE(steps.step(b, B::PhaseMaxPlus));
  EXPECT_FALSE(steps.step(b, B::PhaseMinMinus));
  EXPECT_EQ(b, outerBounds(kNarrow));

  // The lower gain goes from -30 through -20, -10, 0 and 10 to 20. A sixth press would land on the
  // upper bound 30 and is refused, which is what ends the loop.
  int presses = 0;
  while (steps.step(b, B::GainMinPlus)) ++presses;
  EXPECT_EQ(presses, 5);
  EXPECT_EQ(b.gainMin, 20) << "one step below the upper bound";
  // The upper phase goes 90, 45, 0, -45. The next step would reach the lower bound -90.
  presses = 0;
  while (steps.step(b, B::PhaseMaxMinus)) ++presses;
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(b.phaseMax, -45);
}

TEST(AxisSteps, TheLowerFrequencyBoundMeetsTheUpperOnlyWhenTheLimitsLetIt) {
  for (bool meets : {false, true}) {
    AxisLimits limits = kNarrow;
    limits.freqMinMeetsMax = meets;
    const AxisSteps steps(limits);
    AxisBoundValues b = outerBounds(limits);
    // One step takes the upper bound down a decade, from 1000 to 100. Another would put it on the
    // lower bound 10, which is refused whatever the flag says.
    EXPECT_TRUE(steps.step(b, B::FreqMaxMinus));
    EXPECT_EQ(b.freqMax, 100);
    EXPECT_FALSE(steps.step(b, B::FreqMaxMinus)) << "the upper bound never comes down onto the lower";
    // With the upper bound now at 100, a step up from 10 makes both bounds equal, so the flag
    // alone decides whether it is taken.
    EXPECT_EQ(steps.step(b, B::FreqMinPlus), meets);
    EXPECT_EQ(b.freqMin, meets ? 100 : 10);
  }
}

}  // namespace
}  // namespace tev::ui::chart
