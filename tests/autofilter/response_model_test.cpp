// The filter terms, the phase fold and the three curve exports: worked values,
// edge cases and the inverse property of removal and application.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "autofilter/autofilter.h"
#include "autofilter/response_model.h"
#include "tests/autofilter/exact_curve.h"
#include "tests/autofilter/synthetic_bode.h"

namespace tev::autofilter {
namespace {

using testing::allOff;
using testing::ExactCurve;
using testing::phaseDistance;

// ---- filter terms -----------------------------------------------------------

struct TermCase {
  // Each row is one check. The label serves both as the printed parameter and, once cleaned of
  // punctuation, as the test's name, so two labels must still differ after that cleaning.
  const char* name;
  // A lambda without captures converts to this plain function pointer, so a row carries its own
  // arguments and terms of different signatures fit one table.
  float (*term)();
  double expected;
  // A tolerance of 0 makes EXPECT_NEAR demand the exact value, as in the rows at a notch centre;
  // the other rows allow for single-precision rounding.
  double tolerance;
  // GoogleTest finds this overload by argument-dependent lookup and prints the label instead of
  // the row's raw bytes.
  friend void PrintTo(const TermCase& c, std::ostream* os) { *os << c.name; }
};

// Most expected values are worked out in double from the formula, not taken from the code under
// test. For the notch of Q 1 at 707.1 Hz, (500/f)^2 is 0.5, so the magnitude is 0.5 / sqrt(0.25 +
// 0.5) = 0.577, about -4.77 dB. For the pair at 50 Hz it is sqrt(1.0025 / 1.25) = 0.895.
const TermCase kTermCases[] = {
    {"notch gain at its centre is -100 dB", [] { return fNotchGainDB(500.0f, 500.0f, 2.0f); }, -100.0, 0.0},
    {"notch phase at its centre is 0", [] { return fNotchPhase(500.0f, 500.0f, 2.0f); }, 0.0, 0.0},
    {"notch of Q 1 at half an octave", [] { return fNotchGainDB(707.10678f, 500.0f, 1.0f); },
     20.0 * std::log10(0.5 / std::sqrt(0.25 + 0.5)), 1e-4},
    {"notch gain far from the centre is 0 dB", [] { return fNotchGainDB(50000.0f, 500.0f, 2.0f); }, 0.0, 1e-3},
    {"notch phase far from the centre is 0", [] { return fNotchPhase(0.5f, 500.0f, 2.0f); }, 0.0, 0.05},
    {"low-pass at its corner: -3.01 dB", [] { return fToDecibel(fLowPassMag(400.0f, 400.0f)); },
     -10.0 * std::log10(2.0), 1e-5},
    {"low-pass at its corner: -45 degrees", [] { return fLowPassPhase(400.0f, 400.0f); }, -45.0, 1e-3},
    {"pair 100/1000 at 50 Hz: about -0.96 dB", [] { return fToDecibel(fLagCompMag(50.0f, 100.0f, 1000.0f)); },
     20.0 * std::log10(std::sqrt(1.0 + 0.0025) / std::sqrt(1.0 + 0.25)), 1e-5},
    {"pair 100/1000 far above: -20 dB", [] { return fToDecibel(fLagCompMag(1.0e6f, 100.0f, 1000.0f)); }, -20.0,
     1e-3},
    {"pair phase is negative between its corners", [] { return fLagCompPhase(316.0f, 100.0f, 1000.0f); },
     (std::atan(0.316) - std::atan(3.16)) * 180.0 / 3.141592, 1e-3},
    // 180 / 3.141592 degrees per radian puts the extreme a little above 180.
    {"phase ratio of -1 lies just above 180", [] { return fCalcPhaseRatio(-1.0, 0.0, 1.0, 0.0); },
     180.0 * 3.141592653589793 / 3.141592, 1.6e-5},
    {"magnitude ratio |3+4j| / |5|", [] { return fCalcMagRatio(3.0, 4.0, 5.0, 0.0); }, 1.0, 0.0},
};

// The instantiation's prefix makes this suite Terms/FilterTerm, so the plain TEST cases below can
// use the name FilterTerm without this fixture.
class FilterTerm : public ::testing::TestWithParam<TermCase> {};

TEST_P(FilterTerm, HasItsWorkedValue) {
  const TermCase& c = GetParam();
  EXPECT_NEAR(c.term(), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Terms, FilterTerm, ::testing::ValuesIn(kTermCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so other characters become underscores: "low-pass
                           // at its corner: -3.01 dB" turns into low_pass_at_its_corner___3_01_dB.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // isalnum is undefined for negative arguments other than EOF, and a
                             // plain char may be negative, hence the cast.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// The constant is 2 * 3.141592. It lies about 1.3e-6 below the float nearest to 2 pi, which is a
// few float steps, so replacing it by a more accurate value fails here and would shift computed
// results slightly.
TEST(FilterTerm, TwoPiIsTheSinglePrecisionConstantNotTheNearestFloat) {
  EXPECT_EQ(kTwoPi, 6.283184f);
  EXPECT_NE(kTwoPi, static_cast<float>(2.0 * 3.14159265358979));
}

TEST(FilterTerm, NotchPhaseIsBelowZeroUnderTheCentreAndAboveOverIt) {
  EXPECT_LT(fNotchPhase(450.0f, 500.0f, 2.0f), 0.0f);
  EXPECT_GT(fNotchPhase(550.0f, 500.0f, 2.0f), 0.0f);
}

// The sign of Q drops out of the magnitude but flips the phase. Both comparisons are exact, so a
// negative Q may change nothing but that sign.
TEST(FilterTerm, NotchWithQMinusOneHasTheGainOfQOneAndAMirroredPhase) {
  for (float f : {200.0f, 480.0f, 520.0f, 900.0f}) {
    EXPECT_EQ(fNotchGainDB(f, 500.0f, -1.0f), fNotchGainDB(f, 500.0f, 1.0f)) << f;
    EXPECT_EQ(fNotchPhase(f, 500.0f, -1.0f), -fNotchPhase(f, 500.0f, 1.0f)) << f;
  }
}

// At 500.001 Hz the numerator 1 - (500/f)^2 is about 4e-6 against a damping term of 0.5, which
// gives roughly -102 dB. Clamping the gain at -100 dB would break this.
TEST(FilterTerm, NotchGainCloseToTheCentreMayLieBelowMinus100) {
  // Only an exact zero magnitude gives the -100 dB floor.
  EXPECT_LT(fNotchGainDB(500.001f, 500.0f, 2.0f), -100.0f);
}

// ---- phase fold ---------------------------------------------------------------

struct FoldCase {
  const char* name;
  float in;
  float out;
  friend void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }
};

// Both limits belong to the range, so 180 and -180 stay distinct and -540 stops at -180 after one
// correction. The last row shows the bound on the loop: 102 corrections take 100000 down by 36720
// to 63280, still far outside the range.
const FoldCase kFoldCases[] = {
    {"plus_190_gives_minus_170", 190.0f, -170.0f},
    {"minus_540_gives_minus_180", -540.0f, -180.0f},
    {"plus_180_is_kept", 180.0f, 180.0f},
    {"minus_180_is_kept", -180.0f, -180.0f},
    {"plus_540_gives_180", 540.0f, 180.0f},
    {"inside_is_unchanged", -37.5f, -37.5f},
    {"minus_181_gives_179", -181.0f, 179.0f},
    {"stops_after_102_corrections", 100000.0f, 100000.0f - 102.0f * 360.0f},
};

class PhaseFold : public ::testing::TestWithParam<FoldCase> {};

// The comparison can be exact because the inputs, the multiples of 360 and the results here are
// all representable as floats.
TEST_P(PhaseFold, FoldsIntoTheRange) { EXPECT_EQ(fWrapPhase(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(Fold, PhaseFold, ::testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- curve exports --------------------------------------------------------------

std::vector<BodePoint> resonantLoop(int count = 400) {
  testing::VelocityLoopModel model;
  // A peak of 20 dB at 600 Hz with damping 0.03, so the curves have a steep phase change for the
  // filters to act on.
  model.resonances.push_back({600.0, 20.0, 0.03});
  return testing::velocityLoopBode(model, count);
}

TEST(RawBodeData, AllFiltersOffCopiesTheCurveWithFoldedPhases) {
  ExactCurve in(std::vector<BodePoint>{{10.0f, 3.0f, 190.0f}, {20.0f, -1.0f, -540.0f}, {40.0f, -7.5f, -90.0f}});
  ExactCurve out = ExactCurve::filled(3);
  const FilterSet now = allOff();
  // Even with nothing to remove, the export folds the phases: 190 comes out as -170 and -540 as
  // -180, while -90 passes through.
  ASSERT_EQ(wCalcRawBodeData(&now, in.data(), in.count(), out.data()), 0);
  const float phases[] = {-170.0f, -180.0f, -90.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].fFreq, in[i].fFreq);
    EXPECT_EQ(out[i].fMag, in[i].fMag);
    EXPECT_EQ(out[i].fPhase, phases[i]);
  }
}

TEST(RawBodeData, PointAtANotchCentreGainsExactly100dB) {
  ExactCurve in(std::vector<BodePoint>{{400.0f, -20.0f, -150.0f}, {500.0f, -30.0f, -160.0f}});
  ExactCurve raw(2), applied(2);
  FilterSet set = allOff();
  set.fNotch1Freq = 500.0f;
  set.fNotch1Q = 1.5f;
  ASSERT_EQ(wCalcRawBodeData(&set, in.data(), 2, raw.data()), 0);
  // Removal subtracts the notch's gain, so -30 - (-100) = 70. The phase stays, as the notch's
  // phase at its centre is 0. Application adds the gain instead: -30 - 100 = -130.
  EXPECT_EQ(raw[1].fMag, 70.0f);
  EXPECT_EQ(raw[1].fPhase, -160.0f);
  ASSERT_EQ(wCalcAppliedFilter(&set, in.data(), 2, applied.data()), 0);
  EXPECT_EQ(applied[1].fMag, -130.0f);
}

TEST(RawBodeData, PairAndLowPassLeaveTheMagnitudeAtTheVelocityLoopFrequency) {
  ExactCurve in(std::vector<BodePoint>{{50.0f, -2.0f, -120.0f}, {800.0f, -25.0f, -170.0f}});
  ExactCurve out(2);
  // The velocity-loop frequency is set to the first point's 50 Hz. The gain of the pair and the
  // low-pass is taken relative to that frequency, so it cancels there, but their phase does not.
  FilterSet set = allOff(50.0f);
  set.fLowFreq = 100.0f;
  set.fHighFreq = 1000.0f;
  set.fFbFreq = 300.0f;
  ASSERT_EQ(wCalcRawBodeData(&set, in.data(), 2, out.data()), 0);
  EXPECT_NEAR(out[0].fMag, -2.0f, 1e-5);
  const double phaseTerms = fLagCompPhase(50.0f, 100.0f, 1000.0f) + fLowPassPhase(50.0f, 300.0f);
  // The two phases sum to about -33 degrees here. This guards the next check against passing
  // merely because the terms are close to 0.
  EXPECT_LT(phaseTerms, -5.0);
  EXPECT_NEAR(out[0].fPhase, -120.0 - phaseTerms, 1e-4);
}

TEST(RawBodeData, RemovingThePairFarAboveItsUpperCornerRaisesBy20dBPlusItsGainAtV) {
  ExactCurve in(std::vector<BodePoint>{{1.0e6f, -80.0f, -170.0f}});
  ExactCurve out(1);
  FilterSet set = allOff(50.0f);
  set.fLowFreq = 100.0f;
  set.fHighFreq = 1000.0f;
  ASSERT_EQ(wCalcRawBodeData(&set, in.data(), 1, out.data()), 0);
  // Removal divides by the pair's gain relative to its gain at 50 Hz. That relative gain is -20 +
  // 0.96 dB, so the point ends near -80 + 20 - 0.96 = -60.96 dB.
  const double gainAtV = 20.0 * std::log10(std::sqrt(1.0 + 0.0025) / std::sqrt(1.0 + 0.25));
  EXPECT_NEAR(gainAtV, -0.96, 0.005);
  EXPECT_NEAR(out[0].fMag, -80.0 + 20.0 + gainAtV, 2e-3);
}

TEST(RawBodeData, NotchWithQMinusOneIsNeverRemovedButIsApplied) {
  const std::vector<BodePoint> curve = resonantLoop();
  ExactCurve in(curve), raw(curve.size()), applied(curve.size());
  FilterSet set = allOff();
  set.fNotch1Freq = 500.0f;
  set.fNotch1Q = -1.0f;
  ASSERT_EQ(wCalcRawBodeData(&set, in.data(), in.count(), raw.data()), 0);
  ASSERT_EQ(wCalcAppliedFilter(&set, in.data(), in.count(), applied.data()), 0);
  FilterSet qOne = set;
  qOne.fNotch1Q = 1.0f;
  ExactCurve appliedQOne(curve.size());
  ASSERT_EQ(wCalcAppliedFilter(&qOne, in.data(), in.count(), appliedQOne.data()), 0);
  // Removal must return the input exactly. That works for the phase too because the synthetic
  // curve is already folded. The applied magnitude is compared with that of Q 1, since both have
  // the same gain.
  for (std::size_t i = 0; i < curve.size(); ++i) {
    EXPECT_EQ(raw[i].fMag, curve[i].fMag) << i;
    EXPECT_EQ(raw[i].fPhase, curve[i].fPhase) << i;
    EXPECT_EQ(applied[i].fMag, appliedQOne[i].fMag) << i;
  }
  // The mirrored phase shows below the centre, where Q 1 lags.
  const std::size_t below = testing::nearestIndex(curve, 400.0);
  // The difference of two folded phases can be off by a full turn, so it is folded again before
  // its sign is tested.
  EXPECT_GT(fWrapPhase(applied[below].fPhase - curve[below].fPhase), 1.0f);
  EXPECT_LT(fWrapPhase(appliedQOne[below].fPhase - curve[below].fPhase), -1.0f);
}

TEST(RawBodeData, ApplicationDoesNotTestThePairsUpperCorner) {
  // A pair with upper corner -1 is applied; removal needs both corners above
  // 0 and leaves it out.
  const std::vector<BodePoint> curve = resonantLoop(50);
  ExactCurve in(curve), raw(curve.size()), applied(curve.size());
  FilterSet set = allOff();
  set.fLowFreq = 200.0f;
  set.fHighFreq = -1.0f;
  ASSERT_EQ(wCalcRawBodeData(&set, in.data(), in.count(), raw.data()), 0);
  ASSERT_EQ(wCalcAppliedFilter(&set, in.data(), in.count(), applied.data()), 0);
  // Equality to the byte needs an input whose phases are already within -180 .. 180, which the
  // synthetic curve provides.
  EXPECT_TRUE(raw.sameBytes(in));
  EXPECT_FALSE(applied.sameBytes(in));
}

TEST(AdjustPrameter, SameSetGivesTheInputBack) {
  const std::vector<BodePoint> curve = resonantLoop();
  ExactCurve in(curve), out(curve.size());
  // The values are, in order, notch 1 frequency and Q, notch 2 frequency and Q, the pair's lower
  // and upper corner, the low-pass corner and the velocity-loop frequency. All filters are on, so
  // each one has to cancel.
  FilterSet now{600.0f, 1.2f, 900.0f, 3.0f, 150.0f, 800.0f, 400.0f, 50.0f};
  ASSERT_EQ(wAdjustPrameter(&now, &now, in.data(), in.count(), out.data()), 0);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    EXPECT_NEAR(out[i].fMag, curve[i].fMag, 2e-4) << i;
    // Near the fold a rounding error can turn 180 into almost -180, and a plain difference would
    // then read nearly 360.
    EXPECT_LT(phaseDistance(out[i].fPhase, curve[i].fPhase), 2e-4) << i;
  }
}

TEST(AdjustPrameter, DoubledVelocityLoopFrequencyRaisesTheCurveBy6dB) {
  const std::vector<BodePoint> curve = resonantLoop();
  ExactCurve in(curve), out(curve.size());
  FilterSet now = allOff(40.0f);
  FilterSet next = allOff(80.0f);
  ASSERT_EQ(wAdjustPrameter(&now, &next, in.data(), in.count(), out.data()), 0);
  const double shift = static_cast<float>(20.0 * std::log10(2.0));
  EXPECT_NEAR(shift, 6.02, 0.001);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    EXPECT_NEAR(out[i].fMag, curve[i].fMag + shift, 1e-5) << i;
    // A change of gain alone has no phase, so the phase must match bit for bit.
    EXPECT_EQ(out[i].fPhase, curve[i].fPhase) << i;
  }
}

TEST(AdjustPrameter, PredictsRemovalThenApplicationThenTheGainShift) {
  const std::vector<BodePoint> curve = resonantLoop();
  ExactCurve in(curve), out(curve.size()), raw(curve.size()), applied(curve.size());
  // The old set has the pair and the low-pass at 40 Hz, the new one a notch and another low-pass
  // at 60 Hz. Filters are thus switched off, switched on and changed within one call.
  FilterSet now{-1.0f, 1.0f, -1.0f, 1.0f, 120.0f, 900.0f, 500.0f, 40.0f};
  FilterSet next{600.0f, 2.0f, -1.0f, 1.0f, -1.0f, -1.0f, 300.0f, 60.0f};
  ASSERT_EQ(wAdjustPrameter(&now, &next, in.data(), in.count(), out.data()), 0);
  ASSERT_EQ(wCalcRawBodeData(&now, in.data(), in.count(), raw.data()), 0);
  ASSERT_EQ(wCalcAppliedFilter(&next, raw.data(), raw.count(), applied.data()), 0);
  const auto shift = static_cast<float>(20.0 * std::log10(60.0 / 40.0));
  for (std::size_t i = 0; i < curve.size(); ++i) {
    // The magnitude must equal the three separate steps exactly, with the shift of 20
    // log10(60/40), about 3.52 dB, added last and the sum rounded to float.
    EXPECT_EQ(out[i].fMag, static_cast<float>(static_cast<double>(applied[i].fMag) + shift)) << i;
    EXPECT_EQ(out[i].fPhase, applied[i].fPhase) << i;
  }
}

// ---- removal is the inverse of application ------------------------------------

struct InverseCase {
  // This name is an owning string because it is put together at run time; the other tables point
  // to literals.
  std::string name;
  FilterSet set;
  friend void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }
};

struct FilterSwitch {
  const char* name;
  // Each switch sets only its own filter's fields, so switches can be combined in any order.
  void (*on)(FilterSet&);
};

const FilterSwitch kFilterSwitches[] = {
    {"Notch1", [](FilterSet& s) { s.fNotch1Freq = 610.0f, s.fNotch1Q = 0.8f; }},
    {"Notch2", [](FilterSet& s) { s.fNotch2Freq = 1100.0f, s.fNotch2Q = 3.5f; }},
    {"Pair", [](FilterSet& s) { s.fLowFreq = 120.0f, s.fHighFreq = 950.0f; }},
    {"LowPass", [](FilterSet& s) { s.fFbFreq = 450.0f; }},
};

std::vector<InverseCase> inverseCases() {
  std::vector<InverseCase> cases;
  // Every filter off or on, in all combinations.
  for (unsigned mask = 0; mask < 16; ++mask) {
    // Bit n of the mask turns on switch n and appends its name: mask 5 has bits 0 and 2 set and
    // gives Notch1Pair.
    InverseCase c{"", allOff(50.0f)};
    for (unsigned bit = 0; bit < 4; ++bit) {
      if (mask & (1u << bit)) {
        kFilterSwitches[bit].on(c.set);
        c.name += kFilterSwitches[bit].name;
      }
    }
    // The mask 0 leaves the name empty, which GoogleTest rejects as a parameter name.
    cases.push_back({c.name.empty() ? "AllOff" : c.name, c.set});
  }
  // Both notches sit at 255 Hz, where the test below places a point, so two floors of -100 dB add
  // up to -200 dB there.
  cases.push_back({"WideAndNarrowNotchesOnOnePoint", {255.0f, 0.1f, 255.0f, 5.0f, -1.0f, -1.0f, -1.0f, 50.0f}});
  cases.push_back({"PairWithLowerCornerAboveUpper", {-1.0f, 1.0f, -1.0f, 1.0f, 900.0f, 100.0f, -1.0f, 50.0f}});
  cases.push_back({"EverythingOnAtLowVelocityLoop", {700.0f, 1.0f, 1500.0f, 0.5f, 30.0f, 1000.0f, 60.0f, 5.0f}});
  return cases;
}

class RemovalInvertsApplication : public ::testing::TestWithParam<InverseCase> {};

TEST_P(RemovalInvertsApplication, ToFloatRounding) {
  std::vector<BodePoint> curve = resonantLoop(400);
  // A point exactly on a notch centre checks the -100 dB floor both ways.
  curve[testing::nearestIndex(curve, 255.0)].fFreq = 255.0f;
  ExactCurve in(curve), applied(curve.size()), back(curve.size());
  const FilterSet& set = GetParam().set;
  ASSERT_EQ(wCalcAppliedFilter(&set, in.data(), in.count(), applied.data()), 0);
  ASSERT_EQ(wCalcRawBodeData(&set, applied.data(), applied.count(), back.data()), 0);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    // Each step rounds to a float near the largest value it passes through.
    const double scale = std::fabs(applied[i].fMag) + std::fabs(curve[i].fMag) + 200.0;
    EXPECT_EQ(back[i].fFreq, curve[i].fFreq);
    EXPECT_NEAR(back[i].fMag, curve[i].fMag, scale * 4e-7) << i;
    EXPECT_LT(phaseDistance(back[i].fPhase, curve[i].fPhase), 2e-4) << i;
    EXPECT_GE(back[i].fPhase, -180.0f);
    EXPECT_LE(back[i].fPhase, 180.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(FilterSets, RemovalInvertsApplication, ::testing::ValuesIn(inverseCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tev::autofilter
