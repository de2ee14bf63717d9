// wOptimizeVelFreq: the velocity-loop frequency that keeps the target gain
// margin, through the export.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "autofilter/autofilter.h"
#include "autofilter/bode_measures.h"
#include "autofilter/response_model.h"
#include "tests/autofilter/exact_curve.h"

namespace tev::autofilter {
namespace {

using testing::allOff;
using testing::defaultSettings;
using testing::ExactCurve;

// 100 points from 10 Hz up by 5 % each; the phase falls by 1.5 degrees per
// point from -100 and wraps; the magnitude falls by 0.5 dB per point and
// stands at `marginDb` below 0 at the phase-crossing index.
ExactCurve openLoop(float marginDb) {
  // The phases are filled in first because they alone fix the crossing index, and the magnitudes
  // are then laid out around that index.
  ExactCurve curve(100);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    curve[i] = {static_cast<float>(10.0 * std::pow(1.05, static_cast<double>(i))), 0.0f,
                fWrapPhase(static_cast<float>(-100.0 - 1.5 * static_cast<double>(i)))};
  }
  const int32_t crossing = wCalcGainMargin(curve.span()).index;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    // At the crossing the magnitude is exactly -marginDb, and it only falls after it, so the
    // measured gain margin is marginDb. The index is cast to a signed type first, as points before
    // the crossing need a negative difference.
    curve[i].fMag = -marginDb - 0.5f * static_cast<float>(static_cast<int32_t>(i) - crossing);
  }
  return curve;
}

struct VelocityCase {
  const char* name;
  float marginDb;
  float lowFreq, highFreq, fbFreq;  // the proposal in rec
  double expectedRatio;             // x / D(x) over V / D(V); the root's effective gain factor
  friend void PrintTo(const VelocityCase& c, std::ostream* os) { *os << c.name; }
};

// The target margin is 10 dB, so a margin of 16 leaves 6 dB to use and the effective gain may grow
// by 10^(6/20), about 2. With no filters on, that takes 50 Hz to nearly 100 Hz.
const VelocityCase kVelocityCases[] = {
    {"margin_on_target_keeps_V", 10.0f, -1.0f, -1.0f, -1.0f, 1.0},
    {"margin_on_target_with_the_settings_pair_keeps_V", 10.0f, 300.0f, 1000.0f, -1.0f, 1.0},
    {"margin_6_dB_above_raises_V", 16.0f, -1.0f, -1.0f, -1.0f, std::pow(10.0, 0.3)},
    {"margin_6_dB_below_lowers_V", 4.0f, -1.0f, -1.0f, -1.0f, std::pow(10.0, -0.3)},
    {"low_pass_and_pair_in_the_effective_gain", 13.0f, 120.0f, 1000.0f, 90.0f, std::pow(10.0, 0.15)},
};

class VelocitySearch : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(VelocitySearch, KeepsTheTargetGainMargin) {
  const VelocityCase& c = GetParam();
  const AutoFilterSettings settings = defaultSettings();
  const FilterSet now = allOff(50.0f);
  FilterSet rec = now;
  rec.fLowFreq = c.lowFreq;
  rec.fHighFreq = c.highFreq;
  rec.fFbFreq = c.fbFreq;
  ExactCurve io = openLoop(c.marginDb);
  // The export overwrites the curve in place, so the input is copied first for the comparisons
  // below.
  const ExactCurve before = ExactCurve(io.copy());
  ASSERT_EQ(wOptimizeVelFreq(&now, &rec, &settings, io.data(), io.count()), 0);

  // The gain grows with x but is divided by the filters' magnitude at x, so with a filter on, the
  // frequency itself does not scale by the expected ratio; only this quotient does.
  const auto effective = [&](float x, float high) {
    double d = 1.0;
    if (c.lowFreq > 0.0f) d *= fLagCompMag(x, c.lowFreq, high);
    if (c.fbFreq > 0.0f) d *= fLowPassMag(x, c.fbFreq);
    return x / d;
  };
  // The new frequency is judged with the upper corner from the settings, the old one with the
  // corner proposed in the row.
  EXPECT_NEAR(effective(rec.fVelFreq, settings.fLagCompFreqHigh) / effective(50.0f, c.highFreq), c.expectedRatio,
              1e-5);
  if (c.expectedRatio == 1.0) {
    EXPECT_NEAR(rec.fVelFreq, 50.0f, 1e-4);
    EXPECT_TRUE(io.sameBytes(before));
  }
  EXPECT_EQ(rec.fVelFreq > 50.0f, c.expectedRatio > 1.0 + 1e-9);
  const float diff = c.marginDb - 10.0f;
  for (std::size_t i = 0; i < io.size(); ++i) {
    // The whole curve moves by the margin left over: 16 dB against a target of 10 raises each
    // point by 6 dB and brings the margin to 10.
    EXPECT_EQ(io[i].fMag, before[i].fMag + diff) << i;
    EXPECT_EQ(io[i].fPhase, before[i].fPhase) << i;
  }
  EXPECT_NEAR(wCalcGainMargin(io.span()).gainMargin, 10.0f, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Margins, VelocitySearch, ::testing::ValuesIn(kVelocityCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  float marginDb;
  bool flatPhase;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// In the second row the margin is already on target, so the failure can come only from the flat
// phase.
const FailureCase kFailureCases[] = {
    {"target_beyond_the_search_range", 30.0f, false},  // needs 500 Hz, the range ends at 200
    {"phase_never_near_minus_180", 10.0f, true},
};

class VelocitySearchFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(VelocitySearchFailure, KeepsVAndTheCurve) {
  const FailureCase& c = GetParam();
  const AutoFilterSettings settings = defaultSettings();
  const FilterSet now = allOff(50.0f);
  // The proposal starts at 77 Hz, different from the current 50, so the test can tell that a
  // failure writes the current frequency back instead of leaving the field alone.
  FilterSet rec = allOff(77.0f);
  ExactCurve io = openLoop(c.marginDb);
  if (c.flatPhase) {
    // A constant -165 degrees neither wraps nor comes close enough to -180 to give a phase
    // crossing.
    for (std::size_t i = 0; i < io.size(); ++i) io[i].fPhase = -165.0f;
  }
  const ExactCurve before = ExactCurve(io.copy());
  EXPECT_EQ(wOptimizeVelFreq(&now, &rec, &settings, io.data(), io.count()), -1);
  EXPECT_EQ(rec.fVelFreq, now.fVelFreq);
  EXPECT_TRUE(io.sameBytes(before));
}

INSTANTIATE_TEST_SUITE_P(Curves, VelocitySearchFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::autofilter
