// The shared scope state: defaults, the trigger and cursor settings derived
// from the channels in use, the three resets, and the scale table.
#include "tool/scope/oscillo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/tool/scope/channel_checks.h"

namespace tev::scope::testing {
namespace {

// Checks the state the scope code shares in one Oscillo: channel, trigger and cursor settings,
// sample buffers, plot points and counters. The tests of defaults, derivation and resets first
// store odd values, then call the methods under test and check both what was set and what was left
// alone. Derivation reads the channels and TIME/DIV, so these are set before the call. The last
// tests cover the series numbers and the scale table.
class OscilloTest : public ::testing::Test {
 protected:
  std::unique_ptr<Oscillo> scope = std::make_unique<Oscillo>();
  // This and trigger refer into *scope, so scope must be declared first and must not be given
  // another object during a test.
  ScopeChannels& channels = scope->udScopeChannels;
  ScopeTriggerSetting& trigger = scope->udScopeTrigger;
};

TEST_F(OscilloTest, ChannelDefaults) {
  // Everything the defaults set holds something else first.
  for (ScopeChannelSetting& c : channels) {
    // Fields that the defaults must bring back hold a value other than their default, so one that
    // is skipped shows up below.
    c.boAssigned = c.boOn = c.boDigital = c.boMath = c.boDisplay = kFlagOn;
    c.boBitOn.fill(kFlagOn);
    c.wBitNo.fill(9);
    c.dOffset = 3.0;
    c.wParam2 = c.wOperator = 2;
    c.wSource = c.wPosition = 1;
    c.dUnitDiv = 0.5;
    c.boConverted = kFlagOn;
    c.udConvert.csName = "kept";
    c.udConvert.dMultiplier = 2.5;
  }
  scope->vDefaultScopeChannels();
  struct Row {
    std::int32_t source;
    double unitDiv;
    std::int32_t position;
    std::uint8_t math;
  };
  // One row per channel in index order. The fifth is MATH, the only one with the math flag set.
  const Row rows[] = {{340, 1000.0, 2, 0}, {342, 1000.0, 4, 0}, {370, 10000.0, 6, 0}, {371, 10000.0, 8, 0},
                      {0, 10000.0, 5, 255}};
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    SCOPED_TRACE(i);
    // Starts as a new record, so the flags, bit rows and offset that are not set below are
    // expected at their initial values.
    ScopeChannelSetting want;
    want.wSource = rows[i].source;
    want.dUnitDiv = rows[i].unitDiv;
    want.wPosition = rows[i].position;
    want.boMath = rows[i].math;
    // The conversion stays as it was.
    want.boConverted = kFlagOn;
    want.udConvert.csName = "kept";
    want.udConvert.dMultiplier = 2.5;
    expectSameChannel(channels[i], want);
  }
}

TEST_F(OscilloTest, TriggerDefaultsLeaveTheChannelModeAlone) {
  // The channel mode must survive with this 1, while the trigger bit and the capture flag must go
  // back to 0.
  trigger.wCapChMode = 1;
  trigger.wTrigBit = 5;
  trigger.boCapture = kFlagOn;
  scope->vDefaultScopeTrigger();
  ScopeTriggerSetting want;
  want.wTimeDiv = 100;
  want.wTrigMode = 2;
  want.wTrigEdge = 1;
  want.wTrigCh = 2;
  want.dTrigLevel = 1900.0;
  want.wTrigPosi = 4;
  want.boCapture = 0;
  want.wCapChMode = 1;
  want.wCapTrigMode = 1;
  want.wCapTrigPos = 40;
  want.wTrigStyle = 1;
  want.wCapCount = 101;
  // Agrees with the derivation's rule of TIME/DIV x 10: 100 x 10 = 1000.
  want.wCapInterval = 1000;
  want.boCursor = 0;
  want.wCursorMode = 0;
  want.wCursorCh = 0;
  want.wCursor1 = 150;
  want.wCursor2 = 150;
  want.wCursorType = 0;
  want.wRefresh = 1;
  want.wTrigBit = 0;
  EXPECT_EQ(trigger, want);
}

// Trigger and cursor settings that the derivation must overwrite.
void setOddTrigger(ScopeTriggerSetting& t) {
  // This one is an input of the derivation: 200 x 10 gives the capture interval of 2000 expected
  // later.
  t.wTimeDiv = 200;
  t.wTrigEdge = 0;
  t.wTrigCh = 3;
  t.dTrigLevel = 55.5;
  t.wTrigPosi = 7;
  t.wCapTrigPos = 71;
  // The analog style, so a digital channel must visibly change it to 0. The test with an analog
  // channel sets 0 first for the same reason.
  t.wTrigStyle = 1;
  t.wCapCount = 5;
  t.wCapInterval = 1;
  t.wTrigBit = 0;
  t.boCursor = kFlagOn;
  t.wCursorMode = 1;
  t.wCursorCh = 3;
  t.wCursor1 = 10;
  t.wCursor2 = 20;
  t.wCursorType = 3;
}

TEST_F(OscilloTest, OnlyCh2DigitalMakesItTriggerAndCursorChannel) {
  scope->vDefaultScopeChannels();
  setOddTrigger(trigger);
  // CH1 carries the reserved flag only: it is not in use.
  channels[0].boAssigned = kFlagOn;
  channels[1].boOn = kFlagOn;
  channels[1].boDigital = kFlagOn;
  // Two rows are on. The lowest row wins, 3 before 5, although row 5 has the smaller source bit.
  // The trigger bit takes the row, 3, and the level takes that row's source bit, 17.
  channels[1].boBitOn[3] = kFlagOn;
  channels[1].wBitNo[3] = 17;
  channels[1].boBitOn[5] = kFlagOn;
  channels[1].wBitNo[5] = 4;
  scope->vResetScopeCursor();
  scope->vDeriveScopeTrigger();
  EXPECT_EQ(trigger.wTrigCh, 1);
  EXPECT_EQ(trigger.wCursorCh, 1);
  EXPECT_EQ(trigger.wTrigStyle, 0) << "digital";
  EXPECT_EQ(trigger.wTrigBit, 3);
  EXPECT_EQ(trigger.dTrigLevel, 17.0);
  EXPECT_EQ(trigger.wTrigPosi, 0);
  EXPECT_EQ(trigger.wCapTrigPos, 0);
  EXPECT_EQ(trigger.wTrigEdge, 1) << "rising";
  EXPECT_EQ(trigger.wCapCount, 101);
  EXPECT_EQ(trigger.wCapInterval, 2000) << "TIME/DIV x 10";
  EXPECT_EQ(trigger.boCursor, 0);
  EXPECT_EQ(trigger.wCursorMode, 0);
  EXPECT_EQ(trigger.wCursorType, 0);
  EXPECT_EQ(trigger.wCursor1, 150);
  EXPECT_EQ(trigger.wCursor2, 150);
}

TEST_F(OscilloTest, AnAnalogChannelTriggersOnLevelZero) {
  scope->vDefaultScopeChannels();
  setOddTrigger(trigger);
  trigger.wTrigStyle = 0;
  // CH3 and CH4 are both in use and the first one is taken. The trigger channel was 3 before, so
  // the 2 expected below cannot be a leftover.
  channels[2].boOn = kFlagOn;
  channels[3].boOn = kFlagOn;
  scope->vDeriveScopeTrigger();
  EXPECT_EQ(trigger.wTrigCh, 2);
  EXPECT_EQ(trigger.wTrigStyle, 1);
  EXPECT_EQ(trigger.dTrigLevel, 0.0);
}

TEST_F(OscilloTest, WithNoChannelInUseTheChannelsStayAndTheRestIsSet) {
  scope->vDefaultScopeChannels();
  setOddTrigger(trigger);
  channels[4].boOn = kFlagOn;  // MATH does not count
  scope->vResetScopeCursor();
  scope->vDeriveScopeTrigger();
  // Without a signal channel in use, the four values that depend on one keep what they held; those
  // below are set all the same.
  EXPECT_EQ(trigger.wTrigCh, 3) << "kept";
  EXPECT_EQ(trigger.wCursorCh, 3) << "kept";
  EXPECT_EQ(trigger.wTrigStyle, 1) << "kept";
  EXPECT_EQ(trigger.dTrigLevel, 55.5) << "kept";
  EXPECT_EQ(trigger.wTrigPosi, 0);
  EXPECT_EQ(trigger.wCapTrigPos, 0);
  EXPECT_EQ(trigger.wTrigEdge, 1);
  EXPECT_EQ(trigger.wCapCount, 101);
  EXPECT_EQ(trigger.wCapInterval, 2000);
  EXPECT_EQ(trigger.wCursor1, 150);
  EXPECT_EQ(trigger.boCursor, 0);
}

TEST_F(OscilloTest, ADigitalChannelWithoutBitsKeepsTheTriggerBitAndLevel) {
  setOddTrigger(trigger);
  // With no bit row on there is nothing to take a bit or level from, so this 6 and the level 55.5
  // stay while the channel and style still change.
  trigger.wTrigBit = 6;
  channels[0].boOn = kFlagOn;
  channels[0].boDigital = kFlagOn;
  scope->vDeriveScopeTrigger();
  EXPECT_EQ(trigger.wTrigCh, 0);
  EXPECT_EQ(trigger.wTrigStyle, 0);
  EXPECT_EQ(trigger.wTrigBit, 6);
  EXPECT_EQ(trigger.dTrigLevel, 55.5);
}

TEST_F(OscilloTest, AHugeTimeDivDoesNotOverflowTheInterval) {
  // Ten times this does not fit in 32 bits; the interval stops at the largest value, and below at
  // the smallest one, instead of wrapping.
  trigger.wTimeDiv = 2147483647;
  scope->vDeriveScopeTrigger();
  EXPECT_EQ(trigger.wCapInterval, 2147483647);
  // Written as a difference because 2147483648 does not fit in an int, so negating that literal
  // would not give an int constant.
  trigger.wTimeDiv = -2147483647 - 1;
  scope->vDeriveScopeTrigger();
  EXPECT_EQ(trigger.wCapInterval, -2147483647 - 1);
}

// A buffer with a sample in every slot.
void fill(ScopeDisplayBuffer& buffer, std::int32_t value) {
  // raw and processed get different values, and empty is 0 because these slots hold samples.
  for (ScopeChannelSamples& c : buffer.channels) {
    c.raw.fill(value);
    c.processed.fill(value + 1);
    c.empty.fill(0);
  }
}

// Compares the whole buffer with one that clear() has emptied, so a single slot left over makes it
// false.
bool isCleared(const ScopeDisplayBuffer& buffer) {
  ScopeDisplayBuffer cleared;
  cleared.clear();
  return buffer == cleared;
}

// Every counter, flag, buffer and point of the pipeline holds something.
void makeBusy(Oscillo& s) {
  fill(s.udScopeAcqBuf, 11);
  fill(s.udScopeViewBuf, 22);
  fill(s.udScopeSaveBuf, 33);
  fill(s.udScopeShownBuf, 44);
  // 0.5 differs from kNoPoint, so a point that a reset clears can be told from one it leaves.
  for (ScopePointSeries& series : s.dScopePoints) series.fill(0.5);
  s.wScopePrevRaw.fill(5);
  s.wScopeSampleCount = 250;
  s.wScopeThinning = 10;
  s.wScopeThinCount = 4;
  s.wScopeLastNo = 1234;
  s.wScopeAcqPos = 42;
  s.wScopeRedrawEvery = 3;
  s.wScopeRedrawCount = 2;
  s.wScopeScreenPos = 126;
  s.boScopeSoftTrigger = kFlagOn;
  s.wScopeTriggerSlot = 41;
  s.boScopeTriggered = kFlagOn;
  s.boScopeFrameDone = kFlagOn;
  s.boScopeFirstSweep = kFlagOn;
}

// The cases fill this by position, so a field added or moved here shifts the values in each of
// them, often without a compile error.
struct Expected {
  bool acqCleared;
  bool screenCleared;  // view and save buffers, points 0-299 of series 1-33
  std::int32_t acqPos;
  std::int32_t screenPos;
  std::int32_t sampleCount, thinCount, lastNo;
  std::uint8_t triggered, frameDone;
  std::int32_t redrawCount;
  std::uint8_t softTrigger;
  std::int32_t thinning, redrawEvery;
};

struct ResetCase {
  const char* name;
  std::uint8_t sweep;
  // A member pointer lets one loop run the three resets on equal terms.
  void (Oscillo::*reset)();
  Expected want;
};

TEST_F(OscilloTest, TheThreeResetsOverSweepAndRoll) {
  // The acquisition reset empties the acquisition buffer, its counts and its flags. The screen
  // reset empties the view and save buffers and the points, and sets the redraw count to 1. The
  // counter reset empties no buffer: it sets both positions and the redraw count, and zeroes the
  // soft trigger, the thinning and the redraw interval. Positions start at the right edge when
  // rolling, slot 99 or point 299, and at 0 when sweeping.
  const ResetCase cases[] = {
      {"acquisition reset, rolling", 0, &Oscillo::vResetScopeAcquisition,
       {true, false, 99, 126, 0, 0, 0, 0, 0, 2, kFlagOn, 10, 3}},
      {"acquisition reset, sweeping", kFlagOn, &Oscillo::vResetScopeAcquisition,
       {true, false, 0, 126, 0, 0, 0, 0, 0, 2, kFlagOn, 10, 3}},
      {"screen reset, rolling", 0, &Oscillo::vResetScopeScreen,
       {false, true, 42, 299, 250, 4, 1234, kFlagOn, kFlagOn, 1, kFlagOn, 10, 3}},
      {"screen reset, sweeping", kFlagOn, &Oscillo::vResetScopeScreen,
       {false, true, 42, 0, 250, 4, 1234, kFlagOn, kFlagOn, 1, kFlagOn, 10, 3}},
      {"counter reset, rolling", 0, &Oscillo::vResetScopeCounters,
       {false, false, 99, 299, 250, 4, 1234, kFlagOn, kFlagOn, 1, 0, 0, 0}},
      {"counter reset, sweeping", kFlagOn, &Oscillo::vResetScopeCounters,
       {false, false, 0, 0, 250, 4, 1234, kFlagOn, kFlagOn, 1, 0, 0, 0}},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case, so that nothing cleared by one reset helps the next one pass.
    auto s = std::make_unique<Oscillo>();
    makeBusy(*s);
    // Set before the reset, which reads it to choose the start positions.
    s->boScopeSweep = c.sweep;
    ((*s).*(c.reset))();
    const Expected& w = c.want;
    EXPECT_EQ(isCleared(s->udScopeAcqBuf), w.acqCleared);
    EXPECT_EQ(isCleared(s->udScopeViewBuf), w.screenCleared);
    EXPECT_EQ(isCleared(s->udScopeSaveBuf), w.screenCleared);
    EXPECT_FALSE(isCleared(s->udScopeShownBuf)) << "the plot window clears the shown frame";
    for (std::size_t series = 1; series <= kScopeSeries; ++series) {
      const ScopePointSeries& points = s->seriesPoints(series);
      // Series above MATH's are not part of the screen reset and keep their points in each case.
      const bool cleared = w.screenCleared && series <= kMathSeries;
      EXPECT_EQ(points[0], cleared ? kNoPoint : 0.5) << "series " << series;
      // 299 is the last point on the screen; with 0 and 300 it pins both ends of the range that is
      // cleared.
      EXPECT_EQ(points[299], cleared ? kNoPoint : 0.5) << "series " << series;
      EXPECT_EQ(points[300], 0.5) << "points past the screen stay, series " << series;
    }
    EXPECT_EQ(s->wScopeAcqPos, w.acqPos);
    EXPECT_EQ(s->wScopeScreenPos, w.screenPos);
    EXPECT_EQ(s->wScopeSampleCount, w.sampleCount);
    EXPECT_EQ(s->wScopeThinCount, w.thinCount);
    EXPECT_EQ(s->wScopeLastNo, w.lastNo);
    EXPECT_EQ(s->boScopeTriggered, w.triggered);
    EXPECT_EQ(s->boScopeFrameDone, w.frameDone);
    EXPECT_EQ(s->wScopeRedrawCount, w.redrawCount);
    EXPECT_EQ(s->boScopeSoftTrigger, w.softTrigger);
    EXPECT_EQ(s->wScopeThinning, w.thinning);
    EXPECT_EQ(s->wScopeRedrawEvery, w.redrawEvery);
    // What no reset touches.
    EXPECT_EQ(s->boScopeSweep, c.sweep);
    EXPECT_EQ(s->wScopeTriggerSlot, 41);
    EXPECT_EQ(s->boScopeFirstSweep, kFlagOn);
    EXPECT_EQ(s->wScopePrevRaw[4], 5);
  }
}

TEST_F(OscilloTest, ANewStateHoldsNoSampleAndNoPoint) {
  EXPECT_TRUE(isCleared(scope->udScopeAcqBuf));
  EXPECT_TRUE(isCleared(scope->udScopeShownBuf));
  EXPECT_TRUE(isCleared(scope->udLoadedBuf));
  // ASSERT ends the test at the first wrong point, where EXPECT would report each of them.
  for (const ScopePointSeries& series : scope->dScopePoints)
    for (double p : series) ASSERT_EQ(p, kNoPoint);
}

TEST(ScopeSeries, SeriesNumbersOfChannelsAndBits) {
  // The number is channel x 8 + bit + 1, so channel 3 with bit 7 gives 24 + 7 + 1 = 32, and MATH
  // takes the next one, 33.
  EXPECT_EQ(scopeSeries(0, 0), 1u);
  EXPECT_EQ(scopeSeries(1, 0), 9u);
  EXPECT_EQ(scopeSeries(3, 7), 32u);
  EXPECT_EQ(kMathSeries, 33u);
}

TEST(ScopeScales, OneTwoFiveInEachDecade) {
  // The table is filled by this call, so it comes before the first read.
  vMakeScaleTable();
  // Twelve decades of three steps each, from 0.001 up to 500000000.
  ASSERT_EQ(dScopeScales.size(), 36u);
  EXPECT_EQ(dScopeScales.front(), 0.001);
  EXPECT_EQ(dScopeScales[9], 1.0);
  EXPECT_EQ(dScopeScales[18], 1000.0);
  EXPECT_EQ(dScopeScales[21], 10000.0);
  EXPECT_EQ(dScopeScales.back(), 500000000.0);
  const double steps[] = {1.0, 2.0, 5.0};
  for (std::size_t i = 0; i < dScopeScales.size(); ++i) {
    SCOPED_TRACE(i);
    double decade = 1.0;
    // Whole-number division gives the decade and the remainder gives the step: index 10 has 10 / 3
    // - 3 = 0 and 10 % 3 = 1, hence 2 x 1 = 2.
    const int exponent = static_cast<int>(i / 3) - 3;
    for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k) decade *= 10.0;
    // Small scales are divided by a power of ten, which a double holds exactly here; multiplying
    // by 0.1 again and again would gather rounding errors.
    const double want = exponent < 0 ? steps[i % 3] / decade : steps[i % 3] * decade;
    EXPECT_DOUBLE_EQ(dScopeScales[i], want);
  }
}

}  // namespace
}  // namespace tev::scope::testing
