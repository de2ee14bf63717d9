// The steps of the automatic filter choice on hand-made curves: the moving
// average, the lag-pair search and the notch search with its quality factor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "autofilter/lag_pair.h"
#include "autofilter/notch_search.h"
#include "autofilter/response_model.h"
#include "autofilter/smoothing.h"
#include "tests/autofilter/exact_curve.h"

namespace tev::autofilter {
namespace {

using testing::ExactCurve;

// ---- moving average -------------------------------------------------------------

ExactCurve ramp(std::size_t count) {
  ExactCurve curve(count);
  for (std::size_t i = 0; i < count; ++i) {
    curve[i] = {static_cast<float>(10 * (i + 1)), static_cast<float>(i), -90.0f};
  }
  return curve;
}

TEST(MovingAverage, DividesByThePointsActuallySummed) {
  const ExactCurve p = ramp(40);
  ExactCurve s(40);
  ASSERT_EQ(wMovingAverage(p.span(), s.span(), 3), 0);
  EXPECT_EQ(s[0].fMag, 1.5f);    // (0+1+2+3) / 4: a + 1 points
  EXPECT_EQ(s[1].fMag, 2.0f);    // (0..4) / 5
  EXPECT_EQ(s[20].fMag, 20.0f);  // 2a + 1 points in the middle
  EXPECT_EQ(s[39].fMag, 37.5f);  // (36..39) / 4
  EXPECT_EQ(s[20].fFreq, p[20].fFreq);
}

TEST(MovingAverage, NeedsTwoAPlusOnePoints) {
  ExactCurve s30(30), s31(31);
  EXPECT_EQ(wMovingAverage(ramp(30).span(), s30.span(), 15), -1);
  EXPECT_EQ(wMovingAverage(ramp(31).span(), s31.span(), 15), 0);
  EXPECT_EQ(s31[15].fMag, 15.0f);
}

TEST(MovingAverage, HalfWidthZeroCopiesAndNegativeFails) {
  const ExactCurve p = ramp(5);
  ExactCurve s(5);
  ASSERT_EQ(wMovingAverage(p.span(), s.span(), 0), 0);
  EXPECT_TRUE(s.sameBytes(p));
  EXPECT_EQ(wMovingAverage(p.span(), s.span(), -1), -1);
}

// ---- lag-pair search ----------------------------------------------------------------

// 60 points at 10 Hz x 1.1^i on the line 40 - 20 log10 f, raised by `step` dB
// from point `stepAt` on, where the points also wiggle by 0.05 dB (so that
// no fit window there ties with one on the line); the phase wraps at point
// `wrapAt` (never when 0).
ExactCurve lagCurve(int stepAt, float step, int wrapAt, int count = 60) {
  ExactCurve curve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double f = 10.0 * std::pow(1.1, i);
    const double raised = step == 0.0f ? 0.0 : step + (i % 2 == 0 ? 0.05 : -0.05);
    const double mag = 40.0 - 20.0 * std::log10(f) + (i >= stepAt ? raised : 0.0);
    const float phase = (wrapAt > 0 && i >= wrapAt) ? 170.0f : -100.0f;
    curve[static_cast<std::size_t>(i)] = {static_cast<float>(f), static_cast<float>(mag), phase};
  }
  return curve;
}

struct LagCase {
  const char* name;
  int stepAt;
  float step;
  int wrapAt;
  bool proposed;
  int lowAt;  // index whose frequency becomes the lower corner
  friend void PrintTo(const LagCase& c, std::ostream* os) { *os << c.name; }
};

const LagCase kLagCases[] = {
    {"rise_after_the_phase_crossing", 35, 3.0f, 30, true, 35},
    {"rise_before_the_crossing_is_found_at_it", 10, 3.0f, 30, true, 25},
    {"rise_below_1_dB_gives_no_pair", 35, 0.9f, 30, false, 0},
    {"no_wrap_fits_window_0_alone", 35, 3.0f, 0, true, 35},
    {"a_straight_line_gives_no_pair", 0, 0.0f, 30, false, 0},
};

class LagPairSearch : public ::testing::TestWithParam<LagCase> {};

TEST_P(LagPairSearch, PutsTheLowerCornerWhereTheCurveRises) {
  const LagCase& c = GetParam();
  const ExactCurve curve = lagCurve(c.stepAt, c.step, c.wrapAt);
  LagPairChoice choice;
  ASSERT_EQ(findLagPair(curve.span(), 0, 1000.7f, choice), 0);
  EXPECT_EQ(choice.proposed, c.proposed);
  if (c.proposed) {
    EXPECT_EQ(choice.lowFreq, std::trunc(curve[static_cast<std::size_t>(c.lowAt)].fFreq));
    EXPECT_EQ(choice.highFreq, 1000.0f);
  } else {
    EXPECT_EQ(choice.lowFreq, -1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Curves, LagPairSearch, ::testing::ValuesIn(kLagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LagPairSearch, AnExcessAtTheFirstPointGivesNoPair) {
  ExactCurve curve = lagCurve(0, 0.0f, 0);
  curve[0].fMag += 5.0f;  // the fit of window 0 sits 0.5 dB higher, point 0 4.5 dB above it
  LagPairChoice choice;
  ASSERT_EQ(findLagPair(curve.span(), 0, 1000.0f, choice), 0);
  EXPECT_FALSE(choice.proposed);
}

TEST(LagPairSearch, TenPointsOrFewerHoldNoFitWindow) {
  for (int count : {1, 5, 10}) {
    const ExactCurve curve = lagCurve(3, 6.0f, 0, count);
    LagPairChoice choice;
    ASSERT_EQ(findLagPair(curve.span(), 0, 1000.0f, choice), 0) << count;
    EXPECT_FALSE(choice.proposed) << count;
  }
  const ExactCurve eleven = lagCurve(3, 6.0f, 0, 11);
  LagPairChoice choice;
  ASSERT_EQ(findLagPair(eleven.span(), 0, 1000.0f, choice), 0);
  EXPECT_TRUE(choice.proposed);
}

TEST(LagPairSearch, ALowerCornerBelow1HzIsNotProposed) {
  ExactCurve curve = lagCurve(2, 6.0f, 0, 30);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    curve[i].fFreq /= 20.0f;  // 0.5 Hz upwards: the rise sits at 0.6 Hz
  }
  LagPairChoice choice;
  ASSERT_EQ(findLagPair(curve.span(), 0, 1000.0f, choice), 0);
  EXPECT_FALSE(choice.proposed);
}

TEST(LagPairSearch, FailsWhenTheSmoothingDoes) {
  LagPairChoice choice;
  EXPECT_EQ(findLagPair(lagCurve(35, 3.0f, 30).span(), 30, 1000.0f, choice), -1);
}

// ---- notch search ---------------------------------------------------------------------

// 60 points at 10 Hz x 1.1^i; the magnitude falls from `top` dB by 1 dB per
// point, with smooth bumps (height, centre index) added.
struct Bump {
  double height;
  int centre;
};

ExactCurve bumpy(double top, std::vector<Bump> bumps) {
  ExactCurve curve(60);
  for (int i = 0; i < 60; ++i) {
    double mag = top - i;
    for (const Bump& b : bumps) {
      const double x = (i - b.centre) / 2.0;
      mag += b.height * std::exp(-x * x);
    }
    curve[static_cast<std::size_t>(i)] = {static_cast<float>(10.0 * std::pow(1.1, i)), static_cast<float>(mag),
                                          -170.0f};
  }
  return curve;
}

struct NotchCase {
  const char* name;
  double top;
  std::vector<Bump> bumps;
  float level;
  int32_t n;
  int expectedAt;  // -1: no notch
  friend void PrintTo(const NotchCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<NotchCase> notchCases() {
  return {
      {"highest_peak_beyond_the_limit", 10.0, {{10.0, 30}, {30.0, 45}}, -40.0f, 20, 45},
      {"a_peak_before_the_limit_is_ignored", 10.0, {{30.0, 30}, {20.0, 45}}, -40.0f, 35, 45},
      {"peaks_under_the_level_are_ignored", 10.0, {{10.0, 30}, {12.0, 45}}, -10.0f, 20, -1},
      {"no_peak_gives_no_notch", 10.0, {}, -60.0f, 5, -1},
      {"peaks_before_the_0_dB_crossing_only", 50.0, {{10.0, 30}, {12.0, 45}}, -40.0f, 5, -1},
      // The search starts at the first peak beyond the crossing, but any higher
      // candidate takes over, even one before the crossing.
      {"a_higher_peak_before_the_crossing_takes_over", 8.0, {{12.0, 6}, {8.0, 40}}, -30.0f, 2, 6},
  };
}

class NotchSearch : public ::testing::TestWithParam<NotchCase> {};

TEST_P(NotchSearch, FindsTheHighestPeak) {
  const NotchCase& c = GetParam();
  const ExactCurve curve = bumpy(c.top, c.bumps);
  float freq = 0.0f;
  float q = 0.75f;
  ASSERT_EQ(wFindNotch(curve.span(), c.level, c.n, 3, freq, q), 0);
  if (c.expectedAt < 0) {
    EXPECT_EQ(freq, -1.0f);
    EXPECT_EQ(q, 0.75f);  // only the frequency is written
    return;
  }
  EXPECT_EQ(freq, std::trunc(curve[static_cast<std::size_t>(c.expectedAt)].fFreq));
  EXPECT_GE(q, 0.01f);
  EXPECT_LE(q, 5.0f);
  // The Q is the search's root cut (not rounded) to two decimals.
  ExactCurve smooth(curve.size());
  ASSERT_EQ(wMovingAverage(curve.span(), smooth.span(), 3), 0);
  const float root = fCalcNotchQ(curve.span(), smooth.span(), c.expectedAt, c.level);
  ASSERT_GT(root, 0.01f);
  EXPECT_EQ(q, static_cast<float>(std::floor(100.0 * root) * 0.01)) << "root " << root;
}

TEST(NotchSearch, TheQIsCutNotRoundedToTwoDecimals) {
  // At least one of these peaks has a root whose third decimal is 5 or more,
  // where cutting and rounding differ.
  bool sawRoundingUp = false;
  for (double height : {18.0, 21.0, 24.0, 27.0, 30.0, 33.0}) {
    const ExactCurve curve = bumpy(10.0, {{height, 40}});
    ExactCurve smooth(curve.size());
    ASSERT_EQ(wMovingAverage(curve.span(), smooth.span(), 3), 0);
    const float root = fCalcNotchQ(curve.span(), smooth.span(), 40, -40.0f);
    ASSERT_GT(root, 0.01f) << height;
    float freq = 0.0f, q = 0.0f;
    ASSERT_EQ(wFindNotch(curve.span(), -40.0f, 20, 3, freq, q), 0) << height;
    EXPECT_EQ(q, static_cast<float>(std::floor(100.0 * root) * 0.01)) << height;
    sawRoundingUp = sawRoundingUp || std::round(100.0 * root) > std::floor(100.0 * root);
  }
  EXPECT_TRUE(sawRoundingUp) << "no case tells cutting from rounding";
}

INSTANTIATE_TEST_SUITE_P(Curves, NotchSearch, ::testing::ValuesIn(notchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NotchSearch, FailsWhenItsSmoothingDoes) {
  float freq = 0.0f, q = 0.0f;
  EXPECT_EQ(wFindNotch(bumpy(10.0, {{20.0, 40}}).span(), -40.0f, 20, 30, freq, q), -1);
}

TEST(NotchQ, TheWiderSideRootBringsBothSidePointsOneDecibelUnderTheLevel) {
  // Peak at 40; nothing below the level on the lower side, so the lower side
  // point is 39; on the upper side point 51 is the first below, so the side
  // point is (51 + 40) / 2 = 45.
  const ExactCurve curve = bumpy(10.0, {{25.0, 40}});
  ExactCurve smooth(curve.size());
  ASSERT_EQ(wMovingAverage(curve.span(), smooth.span(), 3), 0);
  const float level = -40.0f;
  const float q = fCalcNotchQ(curve.span(), smooth.span(), 40, level);
  ASSERT_GT(q, 0.01f);
  ASSERT_LT(q, 5.0f);
  const float centre = curve[40].fFreq;
  const double lower = curve[39].fMag + fNotchGainDB(curve[39].fFreq, centre, q);
  const double upper = curve[45].fMag + fNotchGainDB(curve[45].fFreq, centre, q);
  // The smaller Q (the wider notch) wins: one side lands on level - 1, the
  // other one at or under it.
  EXPECT_NEAR(std::max(lower, upper), level - 1.0, 0.01);
  EXPECT_LE(std::min(lower, upper), level - 1.0 + 0.01);
}

TEST(NotchQ, SidesAlreadyCoveredFallBackToTheNarrowestNotch) {
  // A one-point spike: its neighbours are already more than 1 dB under the level.
  ExactCurve curve = bumpy(10.0, {});
  curve[40].fMag = 0.0f;  // neighbours -29 and -31 dB
  ExactCurve smooth(curve.size());
  ASSERT_EQ(wMovingAverage(curve.span(), smooth.span(), 3), 0);
  EXPECT_EQ(fCalcNotchQ(curve.span(), smooth.span(), 40, -20.0f), 5.0f);
}

TEST(NotchQ, APeakOnAPlateauFarAboveTheLevelGetsNoQ) {
  ExactCurve curve = bumpy(10.0, {});
  for (std::size_t i = 0; i < curve.size(); ++i) {
    curve[i].fMag = 60.0f;
  }
  curve[40].fMag = 61.0f;
  ExactCurve smooth(curve.size());
  ASSERT_EQ(wMovingAverage(curve.span(), smooth.span(), 3), 0);
  EXPECT_EQ(fCalcNotchQ(curve.span(), smooth.span(), 40, 0.0f), -1.0f);
  float freq = 0.0f, q = 0.0f;
  EXPECT_EQ(wFindNotch(curve.span(), 0.0f, 10, 3, freq, q), -1);
  EXPECT_EQ(q, -1.0f);
}

}  // namespace
}  // namespace tev::autofilter
