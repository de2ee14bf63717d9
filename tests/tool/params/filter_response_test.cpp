// The filter response table: the sweep, each filter's gain and phase at known
// slots, clearing, and the total of notch 1, notch 2, the low/high pair and
// the Fb filter.

#include "tool/params/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace tev::params {
namespace {

// The expected values are written with two decimals, so this allows one unit in the last place.
constexpr double kTolerance = 0.01;

TEST(FilterSweep, RunsFromOneHertzByTenthsToExactlyTenKilohertz) {
  FilterInputs inputs;
  inputs.wFo1 = 1000;
  FilterResponse response;
  // Filter number 1 fills the Fb column. The sweep is checked through it, since every computed
  // slot also stores its frequency and angular frequency.
  response.vCalcLowPassResponse(1, inputs);
  const FilterResponseColumn& column = response.column(kFbFilterColumn);

  EXPECT_EQ(column[0].dFreq, 1.0);
  // The expected frequency is built by repeated multiplication, not by a power, because the
  // comparison is exact and the two ways round differently.
  double f = 1.0;
  for (int slot = 1; slot <= 96; ++slot) {
    f *= 1.1;
    EXPECT_EQ(column[static_cast<std::size_t>(slot)].dFreq, f) << "slot " << slot << " is 1.1 times the one before";
  }
  EXPECT_NEAR(column[96].dFreq, 9412.34, kTolerance);
  // One more step would give 9412.34 * 1.1, about 10353.57, which is past the end. The sweep
  // stores 10000 there and stops.
  EXPECT_EQ(column[97].dFreq, 10000.0) << "the first frequency at or above 10000 is exactly 10000";
  for (std::size_t slot = 0; slot <= 97; ++slot) {
    // The equality is exact, so the factor here has to stay the same literal value that the
    // computation uses.
    EXPECT_EQ(column[slot].dOmega, 6.283185308 * column[slot].dFreq) << "slot " << slot;
  }
  // The column has more slots than the sweep fills. The last two keep their default value, and the
  // frequency list holds 0 for them.
  for (std::size_t slot : {98u, 99u}) {
    EXPECT_EQ(column[slot], FilterResponsePoint{}) << "slot " << slot << " is not computed";
  }
  EXPECT_EQ(sweepFrequencies()[97], 10000.0);
  EXPECT_EQ(sweepFrequencies()[98], 0.0);
}

// One filter computed into its column; its gain and phase at one slot.
struct KnownPoint {
  // The row carries a function and not the inputs themselves, so filters with different parameters
  // can share one test. The column tells where the result must appear.
  std::string name;
  std::function<void(FilterResponse&)> compute;
  int column;
  std::size_t slot;
  double freq;
  double gain;
  double phase;
};
void PrintTo(const KnownPoint& row, std::ostream* out) { *out << row.name; }

// Only the chosen notch's centre and Q are set, and the other keeps its defaults. The on/off flags
// are not touched, because calling a filter's computation directly does not depend on them. A q of
// 100 acts as a Q of 1, which gives -28.21 dB at 490.37 Hz for a 500 Hz centre.
void notch(FilterResponse& r, int which, std::int32_t fm, std::int32_t q) {
  FilterInputs inputs;
  (which == 1 ? inputs.wFm1 : inputs.wFm2) = fm;
  (which == 1 ? inputs.wQ1 : inputs.wQ2) = q;
  r.vCalcNotchResponse(which, inputs);
}
// Far above both corners the gain approaches 20 * log10(low / high). For 20 and 80 Hz that is
// -12.04 dB, the value expected at 10 kHz.
void lowHigh(FilterResponse& r, std::int32_t low, std::int32_t high) {
  FilterInputs inputs;
  inputs.wFl = low;
  inputs.wFh = high;
  r.vCalcLowHighResponse(inputs);
}
void lowPass(FilterResponse& r, int which, std::int32_t corner) {
  FilterInputs inputs;
  // The two corners that are not under test get -1, so a computation that read the wrong one would
  // not produce the expected point.
  inputs.wFo1 = inputs.wFo2 = inputs.wFo3 = -1;
  (which == 1 ? inputs.wFo1 : which == 2 ? inputs.wFo2 : inputs.wFo3) = corner;
  r.vCalcLowPassResponse(which, inputs);
}

class FilterKnownPoints : public ::testing::TestWithParam<KnownPoint> {};

TEST_P(FilterKnownPoints, GainAndPhase) {
  const KnownPoint& row = GetParam();
  FilterResponse response;
  row.compute(response);
  const FilterResponsePoint& point = response.column(row.column)[row.slot];
  EXPECT_NEAR(point.dFreq, row.freq, kTolerance);
  EXPECT_NEAR(point.dGain, row.gain, kTolerance);
  EXPECT_NEAR(point.dPhase, row.phase, kTolerance);
  // Each filter may write to its own column only, so the same slot in every other column must
  // still be empty.
  for (int other = 0; other < kResponseColumns; ++other) {
    if (other == row.column) continue;
    EXPECT_EQ(response.column(other)[row.slot], FilterResponsePoint{}) << "column " << other << " is untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterKnownPoints,
    ::testing::Values(
        KnownPoint{"notch1_500Hz_Q1_below", [](auto& r) { notch(r, 1, 500, 100); }, kNotch1Column, 65, 490.37,
                   -28.21, -87.77},
        KnownPoint{"notch1_500Hz_Q1_above", [](auto& r) { notch(r, 1, 500, 100); }, kNotch1Column, 66, 539.41,
                   -16.47, 81.36},
        KnownPoint{"notch2_500Hz_Q1_below", [](auto& r) { notch(r, 2, 500, 100); }, kNotch2Column, 65, 490.37,
                   -28.21, -87.77},
        KnownPoint{"notch2_500Hz_Q1_above", [](auto& r) { notch(r, 2, 500, 100); }, kNotch2Column, 66, 539.41,
                   -16.47, 81.36},
        KnownPoint{"lowHigh_20_80_slot38", [](auto& r) { lowHigh(r, 20, 80); }, kLowHighColumn, 38, 37.40, -5.67,
                   -36.81},
        KnownPoint{"lowHigh_20_80_slot97", [](auto& r) { lowHigh(r, 20, 80); }, kLowHighColumn, 97, 10000.0,
                   -12.04, -0.34},
        KnownPoint{"fbFilter_1000Hz_slot72", [](auto& r) { lowPass(r, 1, 1000); }, kFbFilterColumn, 72, 955.59,
                   -2.82, -43.70},
        KnownPoint{"fbFilter_1000Hz_slot0", [](auto& r) { lowPass(r, 1, 1000); }, kFbFilterColumn, 0, 1.0, 0.0,
                   -0.06},
        KnownPoint{"filter26_1000Hz_slot72", [](auto& r) { lowPass(r, 2, 1000); }, kCorner26Column, 72, 955.59,
                   -2.82, -43.70},
        KnownPoint{"filter28_1000Hz_slot72", [](auto& r) { lowPass(r, 3, 1000); }, kCorner28Column, 72, 955.59,
                   -2.82, -43.70},
        KnownPoint{"filter28_1000Hz_slot0", [](auto& r) { lowPass(r, 3, 1000); }, kCorner28Column, 0, 1.0, 0.0,
                   -0.06}),
    [](const auto& info) { return info.param.name; });

TEST(FilterResponse, NeutralLowHighPairStaysNearZeroOverTheWholeSweep) {
  FilterResponse response;
  // Corners this close nearly cancel each other. The gain can fall no further than 20 * log10(999
  // / 1000), about -0.0087 dB, which is the limit used below.
  lowHigh(response, 999, 1000);
  const FilterResponseColumn& column = response.column(kLowHighColumn);
  for (std::size_t slot = 0; slot <= 97; ++slot) {
    EXPECT_GE(column[slot].dGain, -0.0087) << "slot " << slot;
    EXPECT_LE(column[slot].dGain, 0.0) << "slot " << slot;
    EXPECT_GE(column[slot].dPhase, -0.029) << "slot " << slot;
    EXPECT_LE(column[slot].dPhase, 0.0) << "slot " << slot;
  }
  EXPECT_NEAR(column[97].dGain, -0.0086, 0.0001) << "the lowest gain is at 10 kHz";
}

TEST(FilterResponse, ClearingEmptiesEveryFieldOfEverySlot) {
  FilterResponse response;
  notch(response, 1, 500, 100);
  // The column must hold something first, otherwise the check after clearing would pass without
  // any clearing.
  ASSERT_NE(response.column(kNotch1Column)[10], FilterResponsePoint{});
  response.vClearFilterResponse(kNotch1Column);
  for (const FilterResponsePoint& point : response.column(kNotch1Column)) EXPECT_EQ(point, FilterResponsePoint{});
  // The columns run from 0 to 6, so these are the nearest invalid numbers on either side.
  response.vClearFilterResponse(7);   // not a column: nothing happens
  response.vClearFilterResponse(-1);
}

// The common starting point for the total's tests, which then switch single filters off. The mode
// is left at its default because these tests read the columns directly and do not depend on which
// one is shown.
FilterInputs allFilters() {
  FilterInputs inputs;
  inputs.boMode1 = true;
  inputs.wFm1 = 500;
  inputs.wQ1 = 100;
  inputs.boMode2 = true;
  inputs.wFm2 = 1500;
  inputs.wQ2 = 200;
  inputs.boMode3 = true;
  inputs.wFl = 20;
  inputs.wFh = 80;
  inputs.boMode4 = true;
  inputs.wFo1 = 1000;
  inputs.boMode5 = true;
  inputs.wFo2 = 2000;
  inputs.boMode6 = true;
  inputs.wFo3 = 300;
  return inputs;
}

TEST(FilterTotal, WithOnlyNotch1OnEqualsItsColumnSlotBySlot) {
  FilterInputs inputs = allFilters();
  inputs.boMode2 = inputs.boMode3 = inputs.boMode4 = false;  // #26 and #28 stay on
  FilterResponse response;
  response.computeAll(inputs);
  for (std::size_t slot = 0; slot < kResponseSlots; ++slot) {
    // Whole points are compared, including both frequency fields. A filter that is off leaves
    // zeros in its column, so adding it to the sum changes nothing.
    EXPECT_EQ(response.column(kTotalColumn)[slot], response.column(kNotch1Column)[slot]) << "slot " << slot;
  }
  EXPECT_NE(response.column(kCorner26Column)[50].dGain, 0.0) << "the filter of #26 is computed";
  EXPECT_NE(response.column(kCorner28Column)[50].dGain, 0.0) << "the filter of #28 is computed";
}

TEST(FilterTotal, WithTheFourFiltersOffHasNoPointsWhatever26And28Say) {
  FilterInputs inputs = allFilters();
  inputs.boMode1 = inputs.boMode2 = inputs.boMode3 = inputs.boMode4 = false;
  FilterResponse response;
  response.computeAll(inputs);
  // The loop relies on the columns of the four filters in the total being numbered one after
  // another, from notch 1 to the Fb filter.
  for (int column = kNotch1Column; column <= kFbFilterColumn; ++column) {
    for (const FilterResponsePoint& point : response.column(column)) EXPECT_EQ(point, FilterResponsePoint{});
  }
  for (const FilterResponsePoint& point : response.column(kTotalColumn)) EXPECT_EQ(point, FilterResponsePoint{});
}

TEST(FilterTotal, SumsTheFourColumnsAtTheFirstOnFilterFrequencies) {
  FilterInputs inputs = allFilters();
  // With notch 1 off, its column holds zeros. The total therefore cannot take its frequencies from
  // there and must use the next filter that is on.
  inputs.boMode1 = false;  // notch 2 is the first filter on
  FilterResponse response;
  response.computeAll(inputs);
  for (std::size_t slot = 0; slot < kResponseSlots; ++slot) {
    const FilterResponsePoint& total = response.column(kTotalColumn)[slot];
    const auto& n2 = response.column(kNotch2Column)[slot];
    const auto& lh = response.column(kLowHighColumn)[slot];
    const auto& fb = response.column(kFbFilterColumn)[slot];
    EXPECT_EQ(total.dFreq, n2.dFreq) << "slot " << slot;
    EXPECT_EQ(total.dOmega, n2.dOmega) << "slot " << slot;
    // The terms are added in the same order as in the total, starting from 0.0. Floating-point
    // addition depends on the order, and this comparison allows no difference.
    EXPECT_EQ(total.dGain, 0.0 + n2.dGain + lh.dGain + fb.dGain) << "slot " << slot;
    EXPECT_EQ(total.dPhase, 0.0 + n2.dPhase + lh.dPhase + fb.dPhase) << "slot " << slot;
  }
}

TEST(FilterTotal, SumsThePhasesWithoutWrapping) {
  FilterInputs inputs;
  inputs.boMode1 = inputs.boMode2 = inputs.boMode4 = true;
  inputs.wFm1 = inputs.wFm2 = 500;
  inputs.wQ1 = inputs.wQ2 = 100;
  // At 490.37 Hz a 100 Hz corner gives -atan(4.9037), about -78.47 degrees. Together with the two
  // notches the sum is -254.01, where a phase wrapped into half a turn would read 105.99.
  inputs.wFo1 = 100;
  FilterResponse response;
  response.computeAll(inputs);
  // Just below both notch centres, behind a low pass at 100 Hz: about
  // -87.77 twice and -78.47, past -180 degrees.
  EXPECT_NEAR(response.column(kTotalColumn)[65].dPhase, -87.77 - 87.77 - 78.47, kTolerance);
}

TEST(FilterTotal, OnlyTheLowHighPairOnTakesItsFrequencies) {
  FilterInputs inputs;
  // Neither notch is on, so the pair is the first filter that can supply frequencies. Its column
  // and the total must then agree at slot 38, and the sweep must still reach 10000.
  inputs.boMode3 = true;
  inputs.wFl = 20;
  inputs.wFh = 80;
  FilterResponse response;
  response.computeAll(inputs);
  EXPECT_EQ(response.column(kTotalColumn)[97].dFreq, 10000.0);
  EXPECT_EQ(response.column(kTotalColumn)[38], response.column(kLowHighColumn)[38]);
}

TEST(FilterResponse, FilterNumbersOutsideTheirRangeComputeNothing) {
  const FilterInputs inputs = allFilters();
  FilterResponse response;
  // Notches are numbered 1 and 2 and low passes 1 to 3. Each call uses the nearest number outside
  // its range, and the whole table must stay empty afterwards.
  response.vCalcNotchResponse(0, inputs);
  response.vCalcNotchResponse(3, inputs);
  response.vCalcLowPassResponse(0, inputs);
  response.vCalcLowPassResponse(4, inputs);
  for (const FilterResponseColumn& column : response.table()) {
    for (const FilterResponsePoint& point : column) EXPECT_EQ(point, FilterResponsePoint{});
  }
}

// Inputs that make a formula undefined: which slots come out not finite, and
// that the total is not finite there either.
struct UndefinedInput {
  // The counts are of slots that are not finite, the reverse of the drawn counts in the plot's
  // test: one lost slot here means 97 drawn points there.
  std::string name;
  std::function<void(FilterInputs&)> set;
  int column;
  int nonFiniteGainSlots;   // of the 98 computed ones
  int nonFinitePhaseSlots;
};
void PrintTo(const UndefinedInput& row, std::ostream* out) { *out << row.name; }

class FilterUndefinedInputs : public ::testing::TestWithParam<UndefinedInput> {};

TEST_P(FilterUndefinedInputs, GiveNonFiniteSlotsThatTheTotalShares) {
  const UndefinedInput& row = GetParam();
  FilterInputs inputs;
  inputs.boMode1 = inputs.boMode3 = inputs.boMode4 = true;
  inputs.wFm1 = 500;
  inputs.wQ1 = 100;
  inputs.wFl = 20;
  inputs.wFh = 80;
  inputs.wFo1 = 1000;
  inputs.boMode5 = inputs.boMode6 = true;
  inputs.wFo2 = 2000;
  inputs.wFo3 = 300;
  // The row's change comes last, so it replaces one of the valid values set above and leaves all
  // the others defined.
  row.set(inputs);
  FilterResponse response;
  response.computeAll(inputs);
  int gains = 0;
  int phases = 0;
  for (std::size_t slot = 0; slot <= 97; ++slot) {
    const FilterResponsePoint& point = response.column(row.column)[slot];
    // The frequency never depends on the filter's parameters, so it stays finite and positive even
    // where the gain and phase are undefined.
    EXPECT_TRUE(std::isfinite(point.dFreq) && point.dFreq > 0.0);
    gains += !std::isfinite(point.dGain);
    phases += !std::isfinite(point.dPhase);
    // Only the columns up to the Fb filter go into the total. The two filters after it are checked
    // for their own counts alone.
    if (row.column <= kFbFilterColumn) {
      const FilterResponsePoint& total = response.column(kTotalColumn)[slot];
      // Adding finite numbers to an infinity or a NaN cannot make it finite again, and opposite
      // infinities give NaN. One undefined term is therefore enough to make the total undefined in
      // that slot.
      if (!std::isfinite(point.dGain)) {
        EXPECT_FALSE(std::isfinite(total.dGain)) << "slot " << slot;
      }
      if (!std::isfinite(point.dPhase)) {
        EXPECT_FALSE(std::isfinite(total.dPhase)) << "slot " << slot;
      }
    }
  }
  EXPECT_EQ(gains, row.nonFiniteGainSlots);
  EXPECT_EQ(phases, row.nonFinitePhaseSlots);
}

// A notch centre of 1 Hz coincides with slot 0 only, the one slot at exactly 1 Hz, hence the
// counts of 1. A Q of 0 affects gain and phase in all 98 slots, while a corner of 0 affects all
// gains and no phase.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterUndefinedInputs,
    ::testing::Values(UndefinedInput{"notchQ0", [](auto& in) { in.wQ1 = 0; }, kNotch1Column, 98, 98},
                      UndefinedInput{"notchCentre1Hz", [](auto& in) { in.wFm1 = 1; }, kNotch1Column, 1, 1},
                      UndefinedInput{"lowCorner0", [](auto& in) { in.wFl = 0; }, kLowHighColumn, 98, 0},
                      UndefinedInput{"highCorner0", [](auto& in) { in.wFh = 0; }, kLowHighColumn, 98, 0},
                      UndefinedInput{"fbCorner0", [](auto& in) { in.wFo1 = 0; }, kFbFilterColumn, 98, 0},
                      UndefinedInput{"corner26At0", [](auto& in) { in.wFo2 = 0; }, kCorner26Column, 98, 0},
                      UndefinedInput{"corner28At0", [](auto& in) { in.wFo3 = 0; }, kCorner28Column, 98, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tev::params
