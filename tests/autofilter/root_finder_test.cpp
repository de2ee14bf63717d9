// Brent's root finder and the two measures of a Bode curve.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "autofilter/bode_measures.h"
#include "autofilter/root_finder.h"

namespace tev::autofilter {
namespace {

constexpr float kUntouched = 1234.5f;

TEST(FindRoot, FindsTheRootOfALineWithinHalfTheTolerance) {
  float root = kUntouched;
  ASSERT_EQ(wFindRoot([](float x) { return x - 2.0f; }, 1.0f, 5.0f, 0.0001f, root), 0);
  EXPECT_NEAR(root, 2.0f, 0.00005f);
}

TEST(FindRoot, FindsTheRootOfACurveFromEitherEnd) {
  const Objective cubic = [](float x) { return static_cast<float>(std::pow(x, 3.0) - 10.0); };
  float up = 0.0f, down = 0.0f;
  ASSERT_EQ(wFindRoot(cubic, 0.0f, 5.0f, 0.0001f, up), 0);
  ASSERT_EQ(wFindRoot(cubic, 5.0f, 0.0f, 0.0001f, down), 0);
  EXPECT_NEAR(up, std::cbrt(10.0), 0.0001);
  EXPECT_NEAR(down, std::cbrt(10.0), 0.0001);
}

TEST(FindRoot, AnEndOnTheRootIsTheRoot) {
  float root = kUntouched;
  ASSERT_EQ(wFindRoot([](float x) { return x - 5.0f; }, 1.0f, 5.0f, 0.0001f, root), 0);
  EXPECT_EQ(root, 5.0f);
}

TEST(FindRoot, UnbracketedRootFailsAndLeavesTheResult) {
  float root = kUntouched;
  EXPECT_EQ(wFindRoot([](float x) { return x - 2.0f; }, 3.0f, 5.0f, 0.0001f, root), -1);
  EXPECT_EQ(root, kUntouched);
}

TEST(FindRoot, GivesUpAfter100EvaluationsBeyondTheFirstTwo) {
  // A negative tolerance never converges; a step never hits 0 exactly.
  int evaluations = 0;
  const Objective step = [&](float x) {
    ++evaluations;
    return x < 3.3f ? -1.0f : 1.0f;
  };
  float root = kUntouched;
  EXPECT_EQ(wFindRoot(step, 1.0f, 5.0f, -1.0f, root), -1);
  EXPECT_EQ(evaluations, 102);
  EXPECT_EQ(root, kUntouched);
}

TEST(FindRoot, NotANumberIsNoRoot) {
  float root = kUntouched;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(wFindRoot([&](float) { return nan; }, 1.0f, 5.0f, 0.0001f, root), -1);
  EXPECT_EQ(wFindRoot([&](float x) { return x < 2.5f ? -1.0f : nan; }, 1.0f, 5.0f, 0.0001f, root), -1);
  // Defined at both ends, not a number inside.
  EXPECT_EQ(wFindRoot([&](float x) { return x == 1.0f ? -1.0f : (x == 5.0f ? 1.0f : nan); }, 1.0f, 5.0f, 0.0001f,
                      root),
            -1);
  EXPECT_EQ(root, kUntouched);
}

// ---- measures ------------------------------------------------------------------

// A curve with the given phases; magnitude i falls by 1 dB per point from 0.
std::vector<BodePoint> withPhases(const std::vector<float>& phases) {
  std::vector<BodePoint> curve;
  for (std::size_t i = 0; i < phases.size(); ++i) {
    curve.push_back({10.0f * static_cast<float>(i + 1), -static_cast<float>(i), phases[i]});
  }
  return curve;
}

// Phases falling from -100 by `drop` degrees per point, folded, over n points.
std::vector<float> falling(int n, float drop) {
  std::vector<float> phases;
  for (int i = 0; i < n; ++i) {
    float p = -100.0f - drop * static_cast<float>(i);
    if (p < -180.0f) p += 360.0f;
    phases.push_back(p);
  }
  return phases;
}

struct MeasureCase {
  const char* name;
  std::vector<float> phases;
  int32_t crossingIndex;  // wCalcGainMargin
  int32_t phaseLimit;     // wFindPhaseLimit with threshold 10
  friend void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<MeasureCase> measureCases() {
  std::vector<float> earlyJump(30, -5.0f);
  earlyJump[0] = earlyJump[1] = earlyJump[2] = -100.0f;  // a step of 95 at point 3, then flat
  std::vector<float> earlyAndLate = earlyJump;
  earlyAndLate[20] = 20.0f;  // above 10 at point 20
  std::vector<float> flat(30, -120.0f);
  return {
      // -100 - 4i first goes below -170 at i = 18 and wraps at i = 21.
      {"falls_below_the_margin_then_wraps", falling(30, 4.0f), 16, 13},
      // -100 - 10i: below -170 at i = 8, wraps at i = 9.
      {"steep_fall", falling(30, 10.0f), 4, 3},
      {"wrap_at_point_3_gives_index_0", earlyJump, 0, 2},
      {"a_later_wrap_sets_the_index", earlyAndLate, 15, 2},
      {"never_close_to_minus_180", flat, 0, -1},
      {"below_the_margin_at_point_2", {-100.0f, -150.0f, -175.0f, -178.0f}, 0, 0},
  };
}

class CurveMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(CurveMeasure, FindsItsIndices) {
  const MeasureCase& c = GetParam();
  const std::vector<BodePoint> curve = withPhases(c.phases);
  const GainMargin margin = wCalcGainMargin(curve);
  EXPECT_EQ(margin.index, c.crossingIndex);
  // Magnitudes fall by 1 dB per point, so the largest from the index on is at it.
  EXPECT_EQ(margin.gainMargin, static_cast<float>(c.crossingIndex));
  EXPECT_EQ(wFindPhaseLimit(curve, 10.0f), c.phaseLimit);
}

INSTANTIATE_TEST_SUITE_P(Measures, CurveMeasure, ::testing::ValuesIn(measureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveMeasure, GainMarginIsTheLargestMagnitudeFromTheIndexOn) {
  std::vector<BodePoint> curve = withPhases(falling(30, 4.0f));
  curve[25].fMag = -3.0f;  // beyond the crossing index 16, above its -16 dB
  curve[10].fMag = 5.0f;   // before the index: not counted
  EXPECT_EQ(wCalcGainMargin(curve).gainMargin, 3.0f);
}

TEST(CurveMeasure, ShortAndEmptyCurves) {
  EXPECT_EQ(wCalcGainMargin({}).index, 0);
  EXPECT_EQ(wFindPhaseLimit({}, 10.0f), -1);
  const std::vector<BodePoint> one{{10.0f, -4.0f, -179.0f}};
  EXPECT_EQ(wCalcGainMargin(one).gainMargin, 4.0f);
  EXPECT_EQ(wFindPhaseLimit(one, 10.0f), -1);
}

}  // namespace
}  // namespace tev::autofilter
