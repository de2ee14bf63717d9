// The Bode plot's range buttons as a table over every button, and the range
// texts.
#include <gtest/gtest.h>

#include "tool/tuning/bode_ranges.h"

namespace tev::tuning {
namespace {

// Sets one range and leaves the other two at their defaults, as do the next two helpers. The table
// compares whole BodeRanges, so a button that also moved a foreign limit would fail its row.
BodeRanges freq(std::int32_t min, std::int32_t max) {
  BodeRanges r;
  r.wFreqMin = min;
  r.wFreqMax = max;
  return r;
}
BodeRanges mag(std::int32_t min, std::int32_t max) {
  BodeRanges r;
  r.wMagMin = min;
  r.wMagMax = max;
  return r;
}
BodeRanges phase(std::int32_t min, std::int32_t max) {
  BodeRanges r;
  r.wPhaseMin = min;
  r.wPhaseMax = max;
  return r;
}

TEST(BodeRanges, EveryButtonsRule) {
  struct Case {
    const char* name;
    BodeRanges before;
    AxisButton button;
    BodeRanges after;
  };
  using B = AxisButton;
  // Frequencies step by a factor of 10, magnitudes by 20 dB and phases by 90 degrees. The
  // frequency ends are not symmetrical: the lower limit may rise until it equals the upper (1..10
  // becomes 10..10), but the upper may not come down onto the lower (100..1000 stays). Magnitude
  // and phase keep at least one step between their limits at either end.
  const Case cases[] = {
      {"X1- from 10", freq(10, 10000), B::FreqMinMinus, freq(1, 10000)},
      {"X1- from 1000", freq(1000, 10000), B::FreqMinMinus, freq(100, 10000)},
      {"X1- at 1 refused", freq(1, 10000), B::FreqMinMinus, freq(1, 10000)},
      {"X1+ 10..10000", freq(10, 10000), B::FreqMinPlus, freq(100, 10000)},
      {"X1+ 1..10 reaches the upper limit", freq(1, 10), B::FreqMinPlus, freq(10, 10)},
      {"X1+ 100..1000 reaches the upper limit", freq(100, 1000), B::FreqMinPlus, freq(1000, 1000)},
      {"X1+ 10..10 refused", freq(10, 10), B::FreqMinPlus, freq(10, 10)},
      {"X1+ at 1000 refused", freq(1000, 10000), B::FreqMinPlus, freq(1000, 10000)},
      {"X2- 1..100", freq(1, 100), B::FreqMaxMinus, freq(1, 10)},
      {"X2- 100..1000 refused", freq(100, 1000), B::FreqMaxMinus, freq(100, 1000)},
      {"X2- 10..10000", freq(10, 10000), B::FreqMaxMinus, freq(10, 1000)},
      {"X2- at 10 refused", freq(1, 10), B::FreqMaxMinus, freq(1, 10)},
      {"X2+ from 10", freq(1, 10), B::FreqMaxPlus, freq(1, 100)},
      {"X2+ at 10000 refused", freq(1, 10000), B::FreqMaxPlus, freq(1, 10000)},
      {"Y2(0)+ from 60", mag(-80, 60), B::GainMaxPlus, mag(-80, 80)},
      {"Y2(0)+ at 80 refused", mag(-80, 80), B::GainMaxPlus, mag(-80, 80)},
      {"Y2(1)- from 80", mag(-80, 80), B::GainMaxMinus, mag(-80, 60)},
      {"Y2(1)- down to -60", mag(-80, -40), B::GainMaxMinus, mag(-80, -60)},
      {"Y2(1)- at a 20 dB span refused", mag(-80, -60), B::GainMaxMinus, mag(-80, -60)},
      {"Y1(0)+ up to 60", mag(40, 80), B::GainMinPlus, mag(60, 80)},
      {"Y1(0)+ at a 20 dB span refused", mag(60, 80), B::GainMinPlus, mag(60, 80)},
      {"Y1(1)- from -60", mag(-60, 80), B::GainMinMinus, mag(-80, 80)},
      {"Y1(1)- at -80 refused", mag(-80, 80), B::GainMinMinus, mag(-80, 80)},
      {"Y2(2)+ from 90", phase(-180, 90), B::PhaseMaxPlus, phase(-180, 180)},
      {"Y2(2)+ at 180 refused", phase(-180, 180), B::PhaseMaxPlus, phase(-180, 180)},
      {"Y2(3)- from 180", phase(-180, 180), B::PhaseMaxMinus, phase(-180, 90)},
      {"Y2(3)- at one quadrant refused", phase(-180, -90), B::PhaseMaxMinus, phase(-180, -90)},
      {"Y1(2)+ to one quadrant", phase(0, 180), B::PhaseMinPlus, phase(90, 180)},
      {"Y1(2)+ at one quadrant refused", phase(90, 180), B::PhaseMinPlus, phase(90, 180)},
      {"Y1(3)- from 90", phase(90, 180), B::PhaseMinMinus, phase(0, 180)},
      {"Y1(3)- at -180 refused", phase(-180, 180), B::PhaseMinMinus, phase(-180, 180)},
  };
  for (const Case& c : cases) {
    BodeRanges r = c.before;
    // The expected result is derived from the row: equal ranges before and after mean a refused
    // step, which must return false and leave the ranges untouched.
    EXPECT_EQ(stepBodeRange(r, c.button), !(c.before == c.after)) << c.name;
    EXPECT_EQ(r, c.after) << c.name;
  }
}

TEST(BodeRanges, StepsEndAtTheirLimits) {
  BodeRanges r;
  int steps = 0;
  while (stepBodeRange(r, AxisButton::GainMinPlus)) ++steps;
  EXPECT_EQ(r.wMagMin, 60) << "the lower magnitude limit rises to 60 with the upper at 80";
  // From -80 to 60 in steps of 20 dB is 140 / 20 = 7; an eighth step would leave no span below 80.
  EXPECT_EQ(steps, 7);
  r = BodeRanges{};
  // The step itself is the loop's condition, so the loop ends only when a step is refused. A rule
  // that never refused would hang the test instead of failing it.
  while (stepBodeRange(r, AxisButton::GainMaxMinus)) {
  }
  EXPECT_EQ(r.wMagMax, -60) << "the upper falls to -60, a 20 dB span";
  r = BodeRanges{};
  while (stepBodeRange(r, AxisButton::PhaseMinPlus)) {
  }
  // Three steps of 90 degrees from -180, ending one quadrant below the upper limit.
  EXPECT_EQ(r.wPhaseMin, 90);
  EXPECT_EQ(r.wPhaseMax, 180);
}

TEST(BodeRanges, Texts) {
  // Thousands are shortened with a k, so 10000 reads 10k and 1000 reads 1k, while 100 stays as it
  // is.
  EXPECT_EQ(bodeRangeTexts(BodeRanges{}), (AxisRangeTexts{"1", "10k", "-80", "80", "-180", "180"}));
  EXPECT_EQ(bodeRangeTexts(freq(100, 1000)).freqMin, "100");
  EXPECT_EQ(bodeRangeTexts(freq(100, 1000)).freqMax, "1k");
}

TEST(BodeRanges, TwelveButtonsWithTheirControls) {
  EXPECT_EQ(bodeAxisSteps().controls().size(), 12u);
  EXPECT_EQ(bodeAxisSteps().control(AxisButton::FreqMinPlus).name, "cmdX1");
  EXPECT_EQ(bodeAxisSteps().control(AxisButton::FreqMinPlus).index, 3);
  // The same index as the frequency button above: an index identifies a button only together with
  // the name of its control array.
  EXPECT_EQ(bodeAxisSteps().control(AxisButton::PhaseMinMinus).index, 3);
}

}  // namespace
}  // namespace tev::tuning
