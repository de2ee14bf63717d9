// wExecAutoFilter on synthetic measurements of a velocity loop, with and
// without mechanical resonances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "autofilter/autofilter.h"
#include "autofilter/bode_measures.h"
#include "autofilter/smoothing.h"
#include "tests/autofilter/exact_curve.h"
#include "tests/autofilter/synthetic_bode.h"

namespace tev::autofilter {
namespace {

using testing::allOff;
using testing::defaultSettings;
using testing::ExactCurve;
using testing::nearestIndex;
using testing::Resonance;
using testing::VelocityLoopModel;

// Also serves as a smoothing window that is too wide for a curve of this length.
constexpr int kPoints = 1000;

VelocityLoopModel loopWith(std::vector<Resonance> resonances) {
  VelocityLoopModel model;
  model.resonances = std::move(resonances);
  return model;
}

// The index of the highest point of `curve` within 3 % of f.
std::size_t peakNear(const std::vector<BodePoint>& curve, double f) {
  // Starting from the nearest point gives a usable index even when no point lies within the 3 %.
  // For f = 600 the search covers 582 to 618 Hz. The curve must not be empty.
  std::size_t best = nearestIndex(curve, f);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    if (std::fabs(curve[i].fFreq - f) <= 0.03 * f && curve[i].fMag > curve[best].fMag) {
      best = i;
    }
  }
  return best;
}

// What one call gave back: its return code, the proposed filters and the predicted curve.
struct Proposal {
  int32_t result = 0;
  FilterSet rec{};
  std::vector<BodePoint> out;
};

Proposal propose(const std::vector<BodePoint>& curve, const FilterSet& now, const AutoFilterSettings& settings) {
  ExactCurve in(curve);
  // The output has as many points as the input, so out[i] can be compared with curve[i] at the
  // same index.
  ExactCurve out(curve.size());
  Proposal p;
  p.result = wExecAutoFilter(&now, &p.rec, &settings, in.data(), out.data(), in.count());
  // Copied whatever the result was, so tests check `result` before they look at the curve or the
  // filters.
  p.out = out.copy();
  return p;
}

// The level the notch search compares peaks with: the smoothed magnitude, at
// the phase limit, of the raw curve with the proposed pair put in.
float referenceLevel(const std::vector<BodePoint>& curve, const FilterSet& now, const FilterSet& rec,
                     const AutoFilterSettings& settings) {
  ExactCurve in(curve), raw(curve.size()), withPair(curve.size()), smooth(curve.size());
  FilterSet withoutLowPass = now;
  // A frequency of -1 means that the filter is off. With the low-pass marked off here it is not
  // taken out of the measurement and stays part of the raw curve.
  withoutLowPass.fFbFreq = -1.0f;
  EXPECT_EQ(wCalcRawBodeData(&withoutLowPass, in.data(), in.count(), raw.data()), 0);
  // Only the proposed pair goes in: the level is the one the peaks are held against before any new
  // notch lowers them.
  FilterSet pairOnly = allOff(now.fVelFreq);
  pairOnly.fLowFreq = rec.fLowFreq;
  pairOnly.fHighFreq = rec.fHighFreq;
  EXPECT_EQ(wCalcAppliedFilter(&pairOnly, raw.data(), raw.count(), withPair.data()), 0);
  // The limit is looked up on the unsmoothed curve, and the level is then read from the smoothed
  // one at the same index.
  const int32_t limit = wFindPhaseLimit(withPair.span(), settings.fPhaseMargin);
  EXPECT_GE(limit, 0);
  EXPECT_EQ(wMovingAverage(withPair.span(), smooth.span(), settings.wMA_Factor), 0);
  return smooth[static_cast<std::size_t>(limit)].fMag;
}

void expectWellFormed(const FilterSet& rec) {
  // A filter that is off passes too, since -1 is a whole number.
  for (float f : {rec.fNotch1Freq, rec.fNotch2Freq, rec.fLowFreq, rec.fHighFreq}) {
    EXPECT_EQ(f, std::trunc(f)) << "every proposed frequency is whole Hz";
  }
  // Q is checked only for a proposed notch; without one it is carried over from the current
  // filters and may be any value.
  if (rec.fNotch1Freq > 0.0f) {
    EXPECT_GE(rec.fNotch1Q, 0.01f);
    EXPECT_LE(rec.fNotch1Q, 5.0f);
    // A step such as 0.37 has no exact float, hence the tolerance. Near 5 the float is off by at
    // most about 2.4e-7, which times 100 is still well under 1e-4.
    EXPECT_NEAR(rec.fNotch1Q * 100.0, std::round(rec.fNotch1Q * 100.0), 1e-4) << "Q in steps of 0.01";
  }
  if (rec.fNotch2Freq > 0.0f) {
    EXPECT_GE(rec.fNotch2Q, 0.01f);
    EXPECT_LE(rec.fNotch2Q, 5.0f);
    EXPECT_NEAR(rec.fNotch2Q * 100.0, std::round(rec.fNotch2Q * 100.0), 1e-4);
  }
}

// ---- one resonance -----------------------------------------------------------------

// A loop of 1000 points with one resonance, measured without drive filters.
class OneResonance : public ::testing::TestWithParam<double> {
 protected:
  // With the velocity step off, the predicted curve is not shifted as a whole and can be compared
  // directly with a level taken from the measured one.
  static AutoFilterSettings withoutVelocityStep() {
    AutoFilterSettings settings = defaultSettings();
    settings.boIsEnableOptimizeVelFreq = 0;
    return settings;
  }
  // Must stay declared before `curve`: members are initialized in this order and the curve is
  // built from it.
  const double resonance = GetParam();
  const std::vector<BodePoint> curve = testing::velocityLoopBode(loopWith({{resonance, 30.0, 0.02}}), kPoints);
  const FilterSet now = allOff(50.0f);
};

TEST_P(OneResonance, FirstNotchSitsOnItAndPullsItUnderTheReferenceLevel) {
  const AutoFilterSettings settings = withoutVelocityStep();
  const Proposal p = propose(curve, now, settings);
  ASSERT_EQ(p.result, 0);
  // The tolerance is 5 % of the frequency, so 30 Hz either way at 600 Hz.
  EXPECT_NEAR(p.rec.fNotch1Freq, resonance, 0.05 * resonance);
  expectWellFormed(p.rec);
  EXPECT_EQ(p.rec.fVelFreq, now.fVelFreq);

  // Worked out from the proposed pair, so it can only follow the call.
  const float level = referenceLevel(curve, now, p.rec, settings);
  // The peak is looked up in the measured curve and its index used for both, because after the
  // notch the predicted curve may have its highest point elsewhere.
  const std::size_t k = peakNear(curve, resonance);
  EXPECT_GT(curve[k].fMag, level) << "the resonance stands above the level before";
  EXPECT_LT(p.out[k].fMag, level) << "and below it after";
}

TEST_P(OneResonance, VelocityStepRaisesThePredictionToTheTargetMargin) {
  // Both runs get the same curve and filters and differ only in the velocity step, so each
  // difference between them comes from that step.
  const Proposal before = propose(curve, now, withoutVelocityStep());
  const Proposal after = propose(curve, now, defaultSettings());
  ASSERT_EQ(before.result, 0);
  ASSERT_EQ(after.result, 0);

  // The same filters; the curve moved by the gain margin minus the target.
  FilterSet filtersOnly = after.rec;
  // With the velocity frequency made equal, the byte comparison covers all the other fields at
  // once.
  filtersOnly.fVelFreq = before.rec.fVelFreq;
  EXPECT_EQ(std::memcmp(&filtersOnly, &before.rec, sizeof(FilterSet)), 0);
  // A margin of 14 dB gives diff = 4: the curve rises by 4 dB and the margin falls to the target
  // of 10.
  const float diff = static_cast<float>(wCalcGainMargin(before.out).gainMargin - 10.0);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    // The comparison is exact, so the rounding matters: diff is first cut to float, then added in
    // double, and the sum is rounded to float once.
    EXPECT_EQ(after.out[i].fMag, static_cast<float>(static_cast<double>(before.out[i].fMag) + diff)) << i;
    // An unchanged phase keeps the -180 degree crossing in place, which is why the margin moves by
    // just the shift in magnitude.
    EXPECT_EQ(after.out[i].fPhase, before.out[i].fPhase) << i;
  }
  EXPECT_NEAR(wCalcGainMargin(after.out).gainMargin, 10.0f, 1e-4);
  // A margin above the target raises the frequency, one below lowers it.
  EXPECT_EQ(after.rec.fVelFreq > now.fVelFreq, diff > 0.0f);
  EXPECT_GE(after.rec.fVelFreq, 1.0f);
  EXPECT_LE(after.rec.fVelFreq, 200.0f);
}

// Test names may hold only letters, digits and underscores. The cast to int drops the decimal
// point that std::to_string would write for a double, giving "At350Hz".
INSTANTIATE_TEST_SUITE_P(Resonances, OneResonance, ::testing::Values(350.0, 600.0, 1200.0),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param)) + "Hz"; });

// ---- other curves ---------------------------------------------------------------------

TEST(AutoFilter, NoResonanceProposesNoNotchAndKeepsTheQs) {
  const std::vector<BodePoint> curve = testing::velocityLoopBode(loopWith({}), kPoints);
  FilterSet now = allOff(50.0f);
  // Two different values, so that swapped or reset Qs would show.
  now.fNotch1Q = 0.7f;
  now.fNotch2Q = 1.3f;
  const Proposal p = propose(curve, now, defaultSettings());
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.rec.fNotch1Freq, -1.0f);
  EXPECT_EQ(p.rec.fNotch2Freq, -1.0f);
  EXPECT_EQ(p.rec.fNotch1Q, 0.7f);
  EXPECT_EQ(p.rec.fNotch2Q, 1.3f);
  // The curve never rises above the -20 dB per decade line: no pair either.
  EXPECT_EQ(p.rec.fLowFreq, -1.0f);
  // The velocity step still runs.
  EXPECT_NE(p.rec.fVelFreq, now.fVelFreq);
  EXPECT_NEAR(wCalcGainMargin(p.out).gainMargin, 10.0f, 1e-4);
}

TEST(AutoFilter, TwoResonancesGetANotchEachHighestFirst) {
  // The list names 700 Hz first, so a notch 1 at 1100 Hz cannot come from the order of the list.
  const std::vector<BodePoint> curve =
      testing::velocityLoopBode(loopWith({{700.0, 16.0, 0.02}, {1100.0, 36.0, 0.02}}), kPoints);
  const Proposal p = propose(curve, allOff(50.0f), defaultSettings());
  ASSERT_EQ(p.result, 0);
  EXPECT_NEAR(p.rec.fNotch1Freq, 1100.0, 55.0);
  EXPECT_NEAR(p.rec.fNotch2Freq, 700.0, 35.0);
  expectWellFormed(p.rec);
}

TEST(AutoFilter, CurrentFiltersComeOutBeforeTheSearchButTheLowPassStays) {
  // The drive already runs a notch on the resonance, a pair and a low-pass.
  VelocityLoopModel model = loopWith({{600.0, 30.0, 0.02}});
  // These values must match those in `now` below. The search takes the filters of `now` out of the
  // curve, and only equal values uncover the bare resonance again.
  model.notch1Freq = 600.0;
  model.notch1Q = 1.0;
  model.lagLow = 200.0;
  model.lagHigh = 800.0;
  model.fbFreq = 900.0;
  const std::vector<BodePoint> curve = testing::velocityLoopBode(model, kPoints);
  const FilterSet now{600.0f, 1.0f, -1.0f, 1.0f, 200.0f, 800.0f, 900.0f, 50.0f};
  const Proposal p = propose(curve, now, defaultSettings());
  ASSERT_EQ(p.result, 0);
  EXPECT_NEAR(p.rec.fNotch1Freq, 600.0, 30.0);
  // The low-pass is handed on unchanged, not searched for.
  EXPECT_EQ(p.rec.fFbFreq, 900.0f);
  expectWellFormed(p.rec);
}

TEST(AutoFilter, WithoutTheLagPairSearchTheUpperCornerIsKept) {
  const std::vector<BodePoint> curve = testing::velocityLoopBode(loopWith({{600.0, 30.0, 0.02}}), kPoints);
  FilterSet now = allOff(50.0f);
  now.fHighFreq = 750.0f;
  AutoFilterSettings settings = defaultSettings();
  // The control run: it shows that this curve does get a pair, so the missing one further down is
  // due to the switch and not to the curve.
  const Proposal withPair = propose(curve, now, settings);
  ASSERT_EQ(withPair.result, 0);
  ASSERT_GT(withPair.rec.fLowFreq, 0.0f) << "this curve gets a pair when the search is on";
  settings.boIsEnableLagComp = 0;
  const Proposal p = propose(curve, now, settings);
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.rec.fLowFreq, -1.0f);
  EXPECT_EQ(p.rec.fHighFreq, 750.0f);
  EXPECT_NEAR(p.rec.fNotch1Freq, 600.0, 30.0);
}

TEST(AutoFilter, ThirtyPointsFailTheSmoothingAndThirtyOnePass) {
  const std::vector<BodePoint> thirty = testing::velocityLoopBode(loopWith({}), 30, 100.0, 3000.0);
  const std::vector<BodePoint> thirtyOne = testing::velocityLoopBode(loopWith({}), 31, 100.0, 3000.0);
  AutoFilterSettings settings = defaultSettings();
  // Keeps the velocity step from having a say in the result, which leaves the number of points as
  // the difference between the two calls.
  settings.boIsEnableOptimizeVelFreq = 0;
  EXPECT_EQ(propose(thirty, allOff(), settings).result, -1);
  EXPECT_EQ(propose(thirtyOne, allOff(), settings).result, 0);
}

TEST(AutoFilter, TenPointsGetNoPairAndStayInsideTheArrays) {
  const std::vector<BodePoint> curve = testing::velocityLoopBode(loopWith({}), 10, 100.0, 3000.0);
  AutoFilterSettings settings = defaultSettings();
  // The default windows already fail at 30 points, as the test above shows, so ten points need
  // smaller ones to get as far as the pair search.
  settings.wMA_Factor = 2;
  settings.wMA_Factor_atFindNotch = 2;
  settings.boIsEnableOptimizeVelFreq = 0;
  const Proposal p = propose(curve, allOff(), settings);
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.rec.fLowFreq, -1.0f);
}

TEST(AutoFilter, APhaseThatNeverNearsMinus180Fails) {
  // 200 points are more than the 31 that pass with the default smoothing, so the failure is not
  // that of a short curve. Every phase then stays 60 degrees away from -180.
  std::vector<BodePoint> curve = testing::velocityLoopBode(loopWith({}), 200);
  for (BodePoint& p : curve) {
    p.fPhase = -120.0f;
  }
  EXPECT_EQ(propose(curve, allOff(), defaultSettings()).result, -1);
}

TEST(AutoFilter, LeavesNowAloneAndRepeatsItself) {
  const std::vector<BodePoint> curve = testing::velocityLoopBode(loopWith({{600.0, 30.0, 0.02}}), kPoints);
  // A second notch, a pair and a low-pass are on, so the call has current filters to deal with
  // while `now` must stay as it is.
  const FilterSet now{-1.0f, 1.0f, 800.0f, 2.0f, 150.0f, 900.0f, 700.0f, 50.0f};
  FilterSet nowCopy = now;
  const AutoFilterSettings settings = defaultSettings();
  ExactCurve in(curve), out1(curve.size()), out2(curve.size());
  // Separate results for the two calls, so the second cannot pass by finding the first one's
  // values in place.
  FilterSet rec1{}, rec2{};
  ASSERT_EQ(wExecAutoFilter(&nowCopy, &rec1, &settings, in.data(), out1.data(), in.count()), 0);
  EXPECT_EQ(std::memcmp(&nowCopy, &now, sizeof(FilterSet)), 0);
  ASSERT_EQ(wExecAutoFilter(&nowCopy, &rec2, &settings, in.data(), out2.data(), in.count()), 0);
  EXPECT_EQ(std::memcmp(&rec1, &rec2, sizeof(FilterSet)), 0);
  EXPECT_TRUE(out1.sameBytes(out2));
  // A failing call leaves it alone too.
  AutoFilterSettings tooWide = settings;
  // A window as long as the curve makes the call fail, which takes it down an error path with the
  // same `now`.
  tooWide.wMA_Factor = kPoints;
  EXPECT_EQ(wExecAutoFilter(&nowCopy, &rec1, &tooWide, in.data(), out1.data(), in.count()), -1);
  EXPECT_EQ(std::memcmp(&nowCopy, &now, sizeof(FilterSet)), 0);
}

}  // namespace
}  // namespace tev::autofilter
