// The plot pipeline: samples fed through the sample carrier as the acquisition
// panel sends them, the chart's data set and the shared scope state read back.
#include "tool/scope/plot_pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/tool/scope/plot_harness.h"

namespace tev::scope::testing {
namespace {

// Sum of this gain and the base for the channel's POSITION is the high level of digital slot 0.
// For POSITION 2 the base is 5e8 x 8 = 4e9, so slot 0 is expected high at 4466666688. The sums are
// compared with exact equality, so the constant must keep its last digits.
constexpr double kDigitalGain = 466666688.0;

bool slotEmpty(const ScopeChannelSamples& samples, std::size_t slot) { return samples.empty[slot] != 0; }

// CH1 analog as the trigger source: rising edge at level 1000.
void triggerOnCh1(PlotHarness& h) {
  // UNIT/DIV 1000 gives a gain of 5e5 per raw unit and POSITION 5 a base of 2.5e9, so a raw 1100
  // is drawn at 3.05e9. Callers may overwrite the channel or the trigger fields afterwards, as the
  // rows of SoftwareTrigger do.
  h.analog(0, 1000, 5);
  ScopeTriggerSetting& t = h.scope.udScopeTrigger;
  t.wTrigCh = 0;
  // Style 1 compares the channel's value with dTrigLevel. With style 0, as in the digital rows
  // below, dTrigLevel holds the number of the bit to watch instead. An edge of 1 means rising and
  // 0 falling.
  t.wTrigStyle = 1;
  t.wTrigEdge = 1;
  t.dTrigLevel = 1000.0;
}

struct EdgeCase {
  const char* name;
  std::function<void(PlotHarness&)> body;  // arranges, feeds and checks
};

TEST(PlotPipeline, EdgeCases) {
  const EdgeCase cases[] = {
      {"records 1, 2, 3, 5, 6 with thinning 1: samples 1, 2, 3, a gap, 6",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.roll(1);
         // Record 5 does not follow 3, so it is stored as an empty slot with raw 0 and its own
         // value 50 is dropped. Record 6 follows 5 and is a normal sample again. New data enters
         // at slot 99, so the five records end in slots 95 to 99, and the gap counts as one of the
         // five.
         for (std::int32_t no : {1, 2, 3, 5, 6}) h.feed(no, no * 10);
         const std::int32_t raw[] = {10, 20, 30, 0, 60};
         const bool empty[] = {false, false, false, true, false};
         for (std::size_t i = 0; i < 5; ++i) {
           SCOPED_TRACE(i);
           EXPECT_EQ(h.acq(0).raw[95 + i], raw[i]);
           EXPECT_EQ(slotEmpty(h.acq(0), 95 + i), empty[i]);
         }
         EXPECT_TRUE(slotEmpty(h.acq(0), 94));
         EXPECT_EQ(h.scope.wScopeSampleCount, 5);
         EXPECT_EQ(h.chartAtSlot(1, 98), kNoPoint);  // the gap is a hole in the trace
         EXPECT_EQ(h.chartAtSlot(1, 99), 60 * 5e6 + 2.5e9);
       }},
      {"a record numbered 0 draws nothing and restarts the numbering",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.roll(1);
         for (std::int32_t no : {1, 2, 3}) h.feed(no, no);
         const int updates = h.updates.count;
         h.feed(0, 77);
         EXPECT_EQ(h.scope.wScopeSampleCount, 3);
         EXPECT_EQ(h.scope.wScopeLastNo, 0);
         EXPECT_EQ(h.updates.count, updates);
         // Record 1 now follows record 0: a sample, not a gap.
         h.feed(1, 11);
         EXPECT_EQ(h.acq(0).raw[99], 11);
         EXPECT_FALSE(slotEmpty(h.acq(0), 99));
         EXPECT_EQ(h.acq(0).raw[98], 3);
         EXPECT_EQ(h.scope.wScopeSampleCount, 4);
       }},
      {"TIME/DIV 1000 (thinning 10) takes every 10th record",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.roll(1, 10);
         // With thinning 10 the records taken are 1, 11 and 21. Thirty records therefore fill
         // three slots, 97 to 99, and the skipped numbers in between leave no gaps.
         for (std::int32_t no = 1; no <= 30; ++no) h.feed(no, no);
         EXPECT_EQ(h.scope.wScopeSampleCount, 3);
         EXPECT_EQ(h.acq(0).raw[97], 1);
         EXPECT_EQ(h.acq(0).raw[98], 11);
         EXPECT_EQ(h.acq(0).raw[99], 21);
         EXPECT_TRUE(slotEmpty(h.acq(0), 96));
       }},
      {"CH1 analog, UNIT/DIV 100, OFFSET 0, POSITION 5: raw 200 at 3.5e9",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.roll(1);
         h.feed(1, 200);
         // A slot spans several chart points with the same value, here 297 to 299 for slot 99. The
         // expected level is 200 x 5e6 + 2.5e9 = 3.5e9. Series count from 0 in the chart but from
         // 1 in chartAtSlot, so both checks read the same trace.
         for (int point = 297; point < 300; ++point) EXPECT_EQ(h.chart.y(0, point), 3.5e9) << point;
         EXPECT_EQ(h.chartAtSlot(1, 98), kNoPoint);
       }},
      {"converted, multiplier 0.5, OFFSET 10: stores raw + 20, draws (raw + 20) x 0.5 x gain + base",
       [](PlotHarness& h) {
         ScopeChannelSetting& ch = h.analog(0, 100, 5, 10.0);
         // OFFSET is given in converted units while samples are kept raw, so it is divided by the
         // multiplier before it is added: 10 / 0.5 = 20 and 100 + 20 = 120. Drawing multiplies
         // back: 120 x 0.5 x 5e6 + 2.5e9 = 2.8e9.
         ch.boConverted = kFlagOn;
         ch.udConvert.dMultiplier = 0.5;
         h.roll(1);
         h.feed(1, 100);
         EXPECT_EQ(h.acq(0).raw[99], 100);
         EXPECT_EQ(h.acq(0).processed[99], 120);
         EXPECT_EQ(h.chartAtSlot(1, 99), 120 * 0.5 * 5e6 + 2.5e9);
       }},
      {"digital, slots 0 and 1 on bits 3 and 31: 0x80000008 draws both high",
       [](PlotHarness& h) {
         // The pairs name a slot and the bit it shows. Neighbouring slots lie 133333334 apart,
         // counted downwards from slot 0. Bit 31 is the sign bit, so the value has to be handled
         // as a bit pattern and not as a negative number.
         h.digital(0, 2, {{0, 3}, {1, 31}});
         h.roll(1);
         h.feed(1, static_cast<std::int32_t>(0x80000008u));
         const double top = kDigitalGain + 5e8 * 8;
         EXPECT_EQ(h.acq(0).processed[99], static_cast<std::int32_t>(0x80000008u));
         EXPECT_EQ(h.chartAtSlot(1, 99), top);
         EXPECT_EQ(h.chartAtSlot(2, 99), top - 133333334.0);
       }},
      {"digital, slots 0 and 1 on bits 3 and 31: 8 draws slot 0 high, slot 1 low",
       [](PlotHarness& h) {
         h.digital(0, 2, {{0, 3}, {1, 31}});
         h.roll(1);
         h.feed(1, 8);
         const double top = kDigitalGain + 5e8 * 8;
         EXPECT_EQ(h.chartAtSlot(1, 99), top);
         // A low slot is drawn 66666667 below its own high level, which is about half the distance
         // to the next slot's high level, so neighbouring traces do not meet.
         EXPECT_EQ(h.chartAtSlot(2, 99), top - 133333334.0 - 66666667.0);
         // Slots not in use lie at their high level, further down.
         EXPECT_EQ(h.chartAtSlot(3, 99), top - 2 * 133333334.0);
         EXPECT_EQ(h.chartAtSlot(8, 99), top - 7 * 133333334.0);
       }},
      {"digital, slot 1 disabled: stays high for 8",
       [](PlotHarness& h) {
         // The third field disables the slot. Bit 31 is clear in the value 8, so an enabled slot
         // would be drawn low here, as the case before shows.
         h.digital(0, 2, {{0, 3}, {1, 31, false}});
         h.roll(1);
         h.feed(1, 8);
         const double top = kDigitalGain + 5e8 * 8;
         EXPECT_EQ(h.chartAtSlot(1, 99), top);
         EXPECT_EQ(h.chartAtSlot(2, 99), top - 133333334.0);
       }},
      {"digital: only the bits of enabled slots are stored",
       [](PlotHarness& h) {
         h.digital(0, 2, {{0, 3}, {1, 31}, {2, 5, false}});
         h.roll(1);
         // The value -1 has all 32 bits set, so what remains in processed is the mask of the
         // enabled slots: bit 3 and bit 31 give 0x80000008. Bit 5 belongs to a disabled slot and
         // drops out, while raw keeps the value as it came.
         h.feed(1, -1);
         EXPECT_EQ(h.acq(0).raw[99], -1);
         EXPECT_EQ(h.acq(0).processed[99], static_cast<std::int32_t>(0x80000008u));
       }},
      {"rising trigger at 1000, POSITION 4, 900 then 1100: frozen one sample after slot 41, crossing at slot 40",
       [](PlotHarness& h) {
         triggerOnCh1(h);
         h.triggered(4, 10);
         // The first 100 samples fill the screen. The 1100 then enters at slot 99 and moves one
         // slot left per sample, so 57 more bring it to slot 42, the next to slot 41 (POSITION 4 x
         // 10 + 1) and the last to slot 40, where the frame is frozen.
         h.feedRun(100, 900);
         h.feedNext(1100);
         h.feedRun(57, 900);  // 1100 now in slot 42
         EXPECT_EQ(h.scope.boScopeTriggered, 0);
         h.feedRun(1, 900);  // slot 41: the trigger sees the edge
         EXPECT_NE(h.scope.boScopeTriggered, 0);
         EXPECT_EQ(h.scope.boScopeFrameDone, 0);
         h.feedRun(1, 900);  // one sample later the frame is complete
         EXPECT_NE(h.scope.boScopeFrameDone, 0);
         EXPECT_NE(h.scope.boScopeSweep, 0);
         EXPECT_EQ(h.scope.boScopeFirstSweep, 0);
         EXPECT_EQ(h.shown(0).raw[40], 1100);
         EXPECT_EQ(h.shown(0).raw[39], 900);
         EXPECT_EQ(h.shown(0).raw[41], 900);
         EXPECT_EQ(h.chartAtSlot(1, 40), 1100 * 5e5 + 2.5e9);
       }},
      {"RedrawGraph with no assigned channel holding data only pushes the points",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.roll(1);
         h.feedRun(5, 100);
         h.pipeline.vClearPrivateSource(0);
         // The marker 1e9 differs from what the raw value 100 would draw (3e9) and from a hole.
         // Finding it in the chart proves that the points were handed over as they stood and not
         // computed again.
         h.scope.seriesPoints(1).fill(1e9);
         const ScopeDisplayBuffer acquisition = h.scope.udScopeAcqBuf;
         const std::int32_t samples = h.scope.wScopeSampleCount;
         const std::int32_t position = h.scope.wScopeAcqPos;
         const int dispInfo = h.info.dispInfo;
         h.pipeline.RedrawGraph();
         for (int point = 0; point < kChartPoints; ++point) ASSERT_EQ(h.chart.y(0, point), 1e9) << point;
         EXPECT_EQ(h.scope.udScopeAcqBuf, acquisition);
         EXPECT_EQ(h.scope.wScopeSampleCount, samples);
         EXPECT_EQ(h.scope.wScopeAcqPos, position);
         EXPECT_EQ(h.info.dispInfo, dispInfo + 1);
       }},
      {"after ResetGraph every point is -1.0 and every slot empty",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.digital(1, 3, {{0, 0}, {1, 1}});
         h.math(0, kMathAdd, 1, 100, 5);
         h.roll(1);
         // Feeding 150 samples is more than the 100 slots on screen, so the reset has to clear
         // buffers that have already begun to scroll, for an analog, a digital and the MATH
         // channel together.
         h.feedRun(150, 3);
         h.pipeline.ResetGraph();
         for (std::size_t series = 1; series <= kScopeSeries; ++series) {
           for (std::size_t point = 0; point < kScreenPoints; ++point) {
             ASSERT_EQ(h.scope.seriesPoints(series)[point], kNoPoint) << series << " " << point;
           }
         }
         const ScopeDisplayBuffer empty;
         EXPECT_EQ(h.scope.udScopeAcqBuf, empty);
         EXPECT_EQ(h.scope.udScopeViewBuf, empty);
         EXPECT_EQ(h.scope.udScopeSaveBuf, empty);
         for (int series = 0; series < kChartSeries; ++series) {
           for (int point = 0; point < kChartPoints; ++point) ASSERT_FALSE(h.chart.drawable(series, point));
         }
         EXPECT_EQ(h.scope.wScopeSampleCount, 0);
         EXPECT_EQ(h.scope.wScopeAcqPos, 99);
         EXPECT_EQ(h.scope.wScopeScreenPos, 299);
         EXPECT_EQ(h.info.dispInfo, 151);  // one per sample, then the reset's
         EXPECT_EQ(h.info.drawHoz, 1);
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case keeps counters, flags and buffers of one case from reaching the
    // next. The same holds for the row loops in the tests below.
    PlotHarness h;
    c.body(h);
  }
}

// One take: a sample of `value` for all four channels, or a gap (a record
// number that jumps).
struct Take {
  bool gap = false;
  std::int32_t value = 0;
};

std::vector<Take> samples(int count, std::int32_t value) { return std::vector<Take>(count, Take{false, value}); }
std::vector<Take> gaps(int count) { return std::vector<Take>(count, Take{true, 0}); }
// The two operators let a row spell its takes or expected updates as a sum of runs. The left
// operand is taken by value because the result is built in it.
std::vector<Take> operator+(std::vector<Take> a, const std::vector<Take>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> everyNth(int n, int last) {
  std::vector<int> takes;
  for (int i = n; i <= last; i += n) takes.push_back(i);
  return takes;
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Checks after which takes the chart is written in each mode. The two roll rows with interval 4
// fit a counter that starts at 1 and goes up with each take: a sample restarts it on passing 4, at
// takes 4 and 8, a gap already on reaching 4, at takes 3 and 6. The write at the 100th sample
// leaves the counter alone, so with interval 30 the next one comes at 120 and not at 130.
TEST(PlotPipeline, WhenTheChartIsUpdated) {
  // The trigger frame: 1100 reaches slot 41 at take 159, the frame is done at 160.
  const std::vector<Take> triggerFrame = samples(100, 900) + samples(1, 1100) + samples(59, 900);
  struct Row {
    const char* name;
    std::function<void(PlotHarness&)> pace;
    std::vector<Take> takes;
    std::vector<int> updates;  // takes (from 1) after which the chart was written
  } rows[] = {
      {"roll: samples restart the counter when they exceed the interval", [](PlotHarness& h) { h.roll(4); },
       samples(8, 5), {4, 8}},
      {"roll: gaps restart it when they reach the interval", [](PlotHarness& h) { h.roll(4); },
       samples(1, 5) + gaps(7), {3, 6}},
      {"roll: every 30th sample, and the 100th", [](PlotHarness& h) { h.roll(30); }, samples(130, 5),
       {30, 60, 90, 100, 120}},
      {"sweep: at the 100th and the 200th sample only", [](PlotHarness& h) { h.sweep(10); }, samples(200, 5),
       {100, 200}},
      {"triggered, first sweep: rolls every 7 samples, then the complete frame",
       [](PlotHarness& h) { h.triggered(4, 7, true); }, triggerFrame, everyNth(7, 159) + std::vector<int>{160}},
      {"triggered after the first frame: only the complete frame", [](PlotHarness& h) { h.triggered(4, 7, false); },
       triggerFrame, {160}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlotHarness h;
    triggerOnCh1(h);
    row.pace(h);
    std::vector<int> updates;
    std::int32_t no = 0;
    for (std::size_t i = 0; i < row.takes.size(); ++i) {
      const int before = h.updates.count;
      // Adding 2 skips one record number, which the pipeline stores as a gap. The gap's own number
      // becomes the last one seen, so a following step of 1 is a normal sample again.
      no += row.takes[i].gap ? 2 : 1;
      h.feed(no, row.takes[i].value);
      if (h.updates.count != before) updates.push_back(static_cast<int>(i) + 1);
      // One take may write the chart at most once, even where two reasons to update could fall on
      // the same take. The list of takes alone would not show a second write.
      ASSERT_LE(h.updates.count, before + 1);
    }
    EXPECT_EQ(updates, row.updates);
  }
}

// In each row a single sample that differs from its neighbours is moved into the slot the trigger
// watches, and the flags are read before, at and one sample after that moment. The sample must not
// fire earlier or later, and the frame must not be complete before the sample after the trigger.
TEST(PlotPipeline, SoftwareTrigger) {
  struct Row {
    const char* name;
    std::function<void(PlotHarness&)> arrange;
    std::int32_t position;
    std::int32_t before;
    std::int32_t after;
    bool fires;
  } rows[] = {
      {"analog rising", [](PlotHarness&) {}, 4, 900, 1100, true},
      {"analog rising, level not reached", [](PlotHarness&) {}, 4, 900, 999, false},
      {"analog rising, already above", [](PlotHarness&) {}, 4, 1100, 1200, false},
      {"analog falling", [](PlotHarness& h) { h.scope.udScopeTrigger.wTrigEdge = 0; }, 4, 1100, 900, true},
      {"analog falling on a rising edge", [](PlotHarness& h) { h.scope.udScopeTrigger.wTrigEdge = 0; }, 4, 900, 1100,
       false},
      {"POSITION 0: slot 1 against the value that left slot 0", [](PlotHarness&) {}, 0, 900, 1100, true},
      {"POSITION 9", [](PlotHarness&) {}, 9, 900, 1100, true},
      {"converted channel: the level in raw units (500 / 0.5)",
       [](PlotHarness& h) {
         ScopeChannelSetting& ch = h.scope.udScopeChannels[0];
         // The level is given in converted units, so 500 with multiplier 0.5 means raw 1000, and
         // the step from raw 900 to 1100 still crosses it.
         ch.boConverted = kFlagOn;
         ch.udConvert.dMultiplier = 0.5;
         h.scope.udScopeTrigger.dTrigLevel = 500.0;
       },
       4, 900, 1100, true},
      {"the trigger reads raw values, before the OFFSET",
       [](PlotHarness& h) { h.scope.udScopeChannels[0].dOffset = 500.0; }, 4, 600, 900, false},
      {"digital rising on bit 3",
       [](PlotHarness& h) {
         // This replaces the analog set-up that triggerOnCh1 made for the channel. The value 8 has
         // just bit 3 set, so the step from 0 to 8 is a rising edge of that bit.
         h.digital(0, 5, {{0, 3}});
         h.scope.udScopeTrigger.wTrigStyle = 0;
         h.scope.udScopeTrigger.dTrigLevel = 3.0;
       },
       4, 0, 8, true},
      {"digital falling on bit 3",
       [](PlotHarness& h) {
         h.digital(0, 5, {{0, 3}});
         h.scope.udScopeTrigger.wTrigStyle = 0;
         h.scope.udScopeTrigger.wTrigEdge = 0;
         h.scope.udScopeTrigger.dTrigLevel = 3.0;
       },
       4, 8, 0, true},
      {"digital rising, another bit changes",
       [](PlotHarness& h) {
         // The value 4 sets bit 2 and leaves the watched bit 3 clear, so a change of the whole
         // value must not count as an edge.
         h.digital(0, 5, {{0, 3}});
         h.scope.udScopeTrigger.wTrigStyle = 0;
         h.scope.udScopeTrigger.dTrigLevel = 3.0;
       },
       4, 0, 4, false},
      {"digital rising on the sign bit 31",
       [](PlotHarness& h) {
         h.digital(0, 5, {{0, 31}});
         h.scope.udScopeTrigger.wTrigStyle = 0;
         h.scope.udScopeTrigger.dTrigLevel = 31.0;
       },
       4, 0, std::numeric_limits<std::int32_t>::min(), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlotHarness h;
    triggerOnCh1(h);
    row.arrange(h);
    // A row feeds at most 200 samples, so the interval of 1000 is not reached and the update
    // counted below can come from the completed frame alone.
    h.triggered(row.position, 1000);
    // The watched slot is one to the right of the POSITION mark: slot 1, 41 or 91 for POSITION 0,
    // 4 or 9. For 41 the run below is 98 - 41 = 57 samples, which leaves `after` in slot 42, one
    // step short.
    const std::int32_t slot = row.position * 10 + 1;
    h.feedRun(100, row.before);
    h.feedNext(row.after);  // enters at slot 99
    h.feedRun(98 - slot, row.before);
    // This also covers the start of the run. In the row that is already above the level, 1100
    // follows empty slots on its way through the watched slot, and that must not pass for a rising
    // edge.
    EXPECT_EQ(h.scope.boScopeTriggered, 0);
    h.feedRun(1, row.before);  // `after` in the trigger's slot
    EXPECT_EQ(h.scope.boScopeTriggered != 0, row.fires);
    EXPECT_EQ(h.scope.boScopeFrameDone, 0);
    const int updates = h.updates.count;
    h.feedRun(1, row.before);
    // For a row that does not fire, the frame flag is checked here and not boScopeTriggered. In
    // the falling row fed 900, 1100, 900 this last sample puts a real falling edge in the watched
    // slot, so the trigger flag may change at this point.
    EXPECT_EQ(h.scope.boScopeFrameDone != 0, row.fires);
    if (!row.fires) continue;
    EXPECT_EQ(h.updates.count, updates + 1);
    const auto crossing = static_cast<std::size_t>(slot - 1);
    EXPECT_EQ(h.shown(0).raw[crossing], row.after);
    EXPECT_EQ(h.shown(0).raw[crossing + 1], row.before);
    // With POSITION 0 the crossing is in slot 0 and has no slot to its left. The index is
    // unsigned, so subtracting 1 from it would wrap round to a huge value.
    if (crossing > 0) {
      EXPECT_EQ(h.shown(0).raw[crossing - 1], row.before);
    }
  }
}

// Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2. Rounding away
// from zero would give 3 and -3 for the first and last. When the step is skipped, processed equals
// raw and the slot still counts as filled.
TEST(PlotPipeline, OffsetRoundsHalvesToEven) {
  struct Case {
    const char* name;
    double offset;
    bool converted;
    double multiplier;
    std::int32_t raw;
    std::int32_t processed;
  } cases[] = {
      {"2 + 0.5 -> 2", 0.5, false, 0, 2, 2},
      {"3 + 0.5 -> 4", 0.5, false, 0, 3, 4},
      {"-3 + 0.5 -> -2", 0.5, false, 0, -3, -2},
      {"-3 - 0.5 -> -4", -0.5, false, 0, -3, -4},
      {"2 + 0.75 -> 3", 0.75, false, 0, 2, 3},
      // A result beyond 32 bits: the step is skipped, the sample still stored.
      {"beyond 32 bits: OFFSET skipped", 1.0, false, 0, std::numeric_limits<std::int32_t>::max(),
       std::numeric_limits<std::int32_t>::max()},
      {"below 32 bits: OFFSET skipped", -1.0, false, 0, std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::min()},
      // Converted: OFFSET / multiplier; a zero multiplier skips the step.
      {"converted: 2 + 1 / 2 -> 2", 1.0, true, 2.0, 2, 2},
      {"converted: 3 + 1 / 2 -> 4", 1.0, true, 2.0, 3, 4},
      {"converted, multiplier 0: OFFSET skipped", 10.0, true, 0.0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotHarness h;
    ScopeChannelSetting& ch = h.analog(0, 100, 5, c.offset);
    ch.boConverted = c.converted ? kFlagOn : 0;
    ch.udConvert.dMultiplier = c.multiplier;
    h.roll(1);
    h.feed(1, c.raw);
    EXPECT_EQ(h.acq(0).raw[99], c.raw);
    EXPECT_EQ(h.acq(0).processed[99], c.processed);
    EXPECT_FALSE(slotEmpty(h.acq(0), 99));
  }
}

// The counter runs from 1 to 2147483646 and then starts again at 1, so it does not reach the
// 32-bit limit, where one more step would overflow.
TEST(PlotPipeline, SampleCountStartsAgainAtOne) {
  struct Row {
    const char* name;
    std::int32_t start;
    bool gap;
    std::int32_t next;
  } rows[] = {
      {"sample: 2147483645 -> 2147483646", 2147483645, false, 2147483646},
      {"sample: 2147483646 -> 1", 2147483646, false, 1},
      {"gap: 2147483646 -> 1", 2147483646, true, 1},
      {"a state beyond the range also starts again", std::numeric_limits<std::int32_t>::max(), false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlotHarness h;
    h.analog(0, 100, 5);
    h.roll(1);
    h.feed(1, 5);
    // Record 1 is fed first so that the next number decides between sample and gap: 2 follows it,
    // 3 does not. The count is then overwritten directly, which spares the test two thousand
    // million records.
    h.scope.wScopeSampleCount = row.start;
    h.feed(row.gap ? 3 : 2, 5);
    EXPECT_EQ(h.scope.wScopeSampleCount, row.next);
  }
}

TEST(PlotPipeline, SampleFedWhileOneIsHandledIsQueued) {
  PlotHarness h;
  h.analog(0, 100, 5);
  h.roll(1);  // every sample writes the chart
  constexpr std::int32_t kLast = 150;
  std::vector<std::int32_t> handledInside;
  int nested = 0;
  // A chart sink that hands on the next record while the chart is written.
  h.updates.onChange = [&] {
    // Slots 0 to 99 are on screen and slot 100 lies just past them. A write position beyond 100 or
    // data in slot 100 at this point would mean that a sample was let in before the scroll of the
    // previous one was finished.
    EXPECT_LE(h.scope.wScopeAcqPos, 100);
    EXPECT_TRUE(slotEmpty(h.scope.udScopeViewBuf.channels[0], 100));
    if (h.next >= kLast) return;
    const std::int32_t count = h.scope.wScopeSampleCount;
    ++nested;
    h.feedNext(h.next + 1);
    // Not handled inside the update: it waits for the sample being handled.
    handledInside.push_back(h.scope.wScopeSampleCount - count);
  };
  h.feedNext(1);  // the whole chain runs before this returns
  EXPECT_EQ(nested, kLast - 1);
  EXPECT_EQ(handledInside, std::vector<std::int32_t>(kLast - 1, 0));
  EXPECT_EQ(h.scope.wScopeSampleCount, kLast);
  EXPECT_EQ(h.scope.wScopeLastNo, kLast);
  EXPECT_EQ(h.scope.wScopeAcqPos, 100);
  // In order: the frame holds records 51 to 150, and no gap.
  for (std::size_t s = 0; s < kScreenSlots; ++s) {
    // The value fed equals the record number, so 150 records leave 51 in slot 0 and 150 in slot
    // 99. A lost, doubled or swapped record would break the sequence.
    ASSERT_EQ(h.shown(0).raw[s], static_cast<std::int32_t>(s) + 51) << s;
    ASSERT_FALSE(slotEmpty(h.shown(0), s)) << s;
  }
  EXPECT_TRUE(slotEmpty(h.shown(0), 100));
  EXPECT_TRUE(slotEmpty(h.acq(0), 100));
  EXPECT_EQ(h.updates.count, kLast);
}

TEST(PlotPipeline, RedrawAndResetAskedForDuringASampleComeAfterIt) {
  PlotHarness h;
  h.analog(0, 100, 5);
  h.roll(1);
  h.feedRun(3, 7);
  bool asked = false;
  std::int32_t countSeen = -1;
  h.info.onDispInfo = [&] {
    // The reset reports display information itself, so this hook is called again while it runs.
    // Without the guard it would ask for another reset each time.
    if (asked) return;
    asked = true;
    h.pipeline.ResetGraph();
    // The three samples before and the one being handled make 4. The start value -1 would remain
    // if the hook were not called at all.
    countSeen = h.scope.wScopeSampleCount;  // the sample's state, not yet reset
  };
  h.feedNext(8);
  EXPECT_EQ(countSeen, 4);
  EXPECT_EQ(h.scope.wScopeSampleCount, 0);  // reset once the sample was done
  EXPECT_EQ(h.info.drawHoz, 1);
}

TEST(PlotPipeline, DispGraphColoursAndVisibility) {
  using ui::chart::Rgb;
  const Rgb grey{222, 222, 222};
  struct Row {
    const char* name;
    std::function<void(PlotHarness&)> arrange;
    std::int32_t channel;
    std::vector<bool> shown;  // the channel's series, first to last
    std::vector<Rgb> colors;  // of the shown ones
  } rows[] = {
      {"CH1 analog: its first series in (204, 0, 0)", [](PlotHarness& h) { h.analog(0, 100, 5); }, 0,
       {true, false, false, false, false, false, false, false}, {{204, 0, 0}}},
      {"CH2 digital, slots 0 and 2 in use: all eight, the others grey",
       [](PlotHarness& h) { h.digital(1, 5, {{0, 1}, {2, 4}}); }, 1,
       {true, true, true, true, true, true, true, true},
       {{0, 0, 255}, grey, {0, 0, 255}, grey, grey, grey, grey, grey}},
      {"CH3 analog in (204, 204, 0)", [](PlotHarness& h) { h.analog(2, 100, 5); }, 2,
       {true, false, false, false, false, false, false, false}, {{204, 204, 0}}},
      {"CH4 analog in (0, 255, 0)", [](PlotHarness& h) { h.analog(3, 100, 5); }, 3,
       {true, false, false, false, false, false, false, false}, {{0, 255, 0}}},
      {"CH4 digital, not shown: all hidden",
       [](PlotHarness& h) {
         h.digital(3, 5, {{0, 1}});
         h.scope.udScopeChannels[3].boDisplay = 0;
       },
       3, {false, false, false, false, false, false, false, false}, {}},
      {"MATH shown in (255, 0, 255)", [](PlotHarness& h) { h.math(0, kMathAdd, 1, 100, 5); }, 4, {true},
       {{255, 0, 255}}},
      {"MATH not shown",
       [](PlotHarness& h) {
         h.math(0, kMathAdd, 1, 100, 5);
         h.scope.udScopeChannels[kMathChannel].boDisplay = 0;
       },
       4, {false}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlotHarness h;
    row.arrange(h);
    const int notices = h.updates.count;
    h.pipeline.DispGraph(row.channel);
    // A digital channel changes visibility and colour of eight series, yet listeners are told
    // once.
    EXPECT_EQ(h.updates.count, notices + 1);  // one batch
    const auto c = static_cast<std::size_t>(row.channel);
    std::size_t color = 0;
    for (std::size_t k = 0; k < row.shown.size(); ++k) {
      SCOPED_TRACE(k);
      // scopeSeries and kMathSeries count from 1, the chart from 0. MATH has a single series, so
      // its rows list one entry instead of eight.
      const int s = static_cast<int>(c == kMathChannel ? kMathSeries : scopeSeries(c, k)) - 1;
      EXPECT_EQ(h.chart.shown(s), row.shown[k]);
      if (row.shown[k]) {
        // The colour index moves on for shown series alone, so a row lists no colour for hidden
        // ones. at() throws if a row has fewer colours than shown series.
        EXPECT_EQ(h.chart.color(s), row.colors.at(color++));
      }
    }
  }
  EXPECT_EQ(scopeChannelColor(5), (Rgb{0, 0, 0}));
  EXPECT_EQ(scopeChannelColor(-1), (Rgb{0, 0, 0}));
}

TEST(PlotPipeline, ChartLayout) {
  PlotHarness h;
  EXPECT_EQ(h.chart.seriesCount(), 34);
  EXPECT_EQ(h.chart.pointCount(), 300);
  EXPECT_EQ(h.chart.xValues(), ui::chart::XValues::Shared);
  EXPECT_EQ(h.chart.holeValue(), -1.0);
  EXPECT_EQ(kScopeYAxis.min, 0.0);
  EXPECT_EQ(kScopeYAxis.max, 5e9);
  h.analog(0, 100, 5);
  h.roll(1);
  h.feed(1, 1);
  for (int j = 0; j < 300; ++j) ASSERT_EQ(h.chart.x(0, j), j + 1.0);
  // Slot 99 writes point 300, which the chart never shows.
  EXPECT_EQ(h.scope.seriesPoints(1)[300], 5e6 + 2.5e9);
}

// What the chart shows is what a save stores, also while a condition file's
// frame is being applied.
TEST(PlotPipeline, TheSavedFrameIsTheShownFrameAlsoWhileAFileIsApplied) {
  for (bool applying : {false, true}) {
    SCOPED_TRACE(applying ? "applying" : "not applying");
    PlotHarness h;
    h.analog(0, 100, 5);
    h.roll(1);
    ScopeDisplayBuffer marked;
    // The mark sits in a channel that the sample does not fill. If the save buffer were left as it
    // was while a file is applied, the 4242 would survive and the comparison with the shown frame
    // would fail.
    marked.channels[3].raw[7] = 4242;
    h.scope.udScopeSaveBuf = marked;
    h.scope.boScopeApplying = applying ? kFlagOn : 0;
    h.feed(1, 55);
    EXPECT_EQ(h.scope.udScopeShownBuf, h.scope.udScopeViewBuf);
    EXPECT_EQ(h.shown(0).raw[99], 55);
    EXPECT_EQ(h.scope.udScopeSaveBuf, h.scope.udScopeShownBuf);
  }
}

// A frame as a condition file leaves it in the shown buffer: CH1 raw s x 10 in
// slot s, CH2 raw 7, except the empty slots given.
ScopeDisplayBuffer shownFrame(std::initializer_list<std::size_t> emptySlots) {
  ScopeDisplayBuffer frame;
  for (std::size_t s = 0; s < kScreenSlots; ++s) {
    frame.channels[0].raw[s] = static_cast<std::int32_t>(s) * 10;
    frame.channels[0].empty[s] = 0;
    frame.channels[1].raw[s] = 7;
    frame.channels[1].empty[s] = 0;
  }
  for (std::size_t s : emptySlots) {
    for (std::size_t c : {0u, 1u}) {
      // An empty slot has raw 0 as well as the flag, the same form a gap takes in the pipeline, so
      // whole arrays can be compared after a replay.
      frame.channels[c].raw[s] = 0;
      frame.channels[c].empty[s] = kFlagOn;
    }
  }
  return frame;
}

TEST(PlotPipeline, RedrawGraphReplaysTheShownFrameWithTheCurrentSettings) {
  PlotHarness h;
  h.analog(0, 100, 5);
  h.analog(1, 10, 8);
  h.triggered(4, 10);  // the flags the replay must give back
  h.scope.boScopeSweep = 0;
  const ScopeDisplayBuffer frame = shownFrame({20});
  h.scope.udScopeShownBuf = frame;
  // New settings: CH1 OFFSET 50 and POSITION 3.
  h.scope.udScopeChannels[0].dOffset = 50.0;
  h.scope.udScopeChannels[0].wPosition = 3;
  h.setUnits();
  h.pipeline.RedrawGraph();
  for (std::size_t s = 0; s < kScreenSlots; ++s) {
    SCOPED_TRACE(s);
    if (s == 20) {
      EXPECT_EQ(h.chartAtSlot(1, s), kNoPoint);
      continue;
    }
    // For slot 5 this gives (50 + 50) x 5e6 + 3.5e9 = 4e9, with the new OFFSET and POSITION
    // applied to the old raw values. Series 9 is the first of CH2, as CH1 owns 1 to 8; its level
    // is 7 x 5e7 + 1e9 = 1.35e9.
    EXPECT_EQ(h.chartAtSlot(1, s), (static_cast<double>(s) * 10 + 50) * 5e6 + 3.5e9);
    EXPECT_EQ(h.chartAtSlot(9, s), 7 * 5e7 + 1e9);
  }
  // The replay runs the stored frame through the pipeline again, and the mode flags must
  // afterwards be as they were before it, or the next live sample would be handled in the wrong
  // mode.
  EXPECT_EQ(h.scope.boScopeSweep, 0);
  EXPECT_NE(h.scope.boScopeSoftTrigger, 0);
  for (std::size_t c : {0u, 1u}) {
    EXPECT_EQ(h.shown(c).raw, frame.channels[c].raw);
    EXPECT_EQ(h.shown(c).empty, frame.channels[c].empty);
  }
  EXPECT_EQ(h.shown(0).processed[5], 100);
  EXPECT_EQ(h.pipeline.privateFrame().channels[0], frame.channels[0]);
}

// A frame that ends in a gap after samples that the redraw interval leaves
// behind the last rebuild (interval 10, gaps at 8 and 17 move the rebuilds to
// slots 8, 17, 27 ... 97; slot 98 follows) is replayed whole.
TEST(PlotPipeline, RedrawGraphKeepsTheSamplesAfterTheLastRebuild) {
  PlotHarness h;
  h.analog(0, 100, 5);
  h.analog(1, 10, 8);
  h.sweep(10);
  const ScopeDisplayBuffer frame = shownFrame({8, 17, 99});
  h.scope.udScopeShownBuf = frame;
  h.pipeline.RedrawGraph();
  for (std::size_t c : {0u, 1u}) {
    EXPECT_EQ(h.shown(c).raw, frame.channels[c].raw);
    EXPECT_EQ(h.shown(c).empty, frame.channels[c].empty);
  }
  // The expected value is 7.4e9, above the axis maximum of 5e9: points are not limited to the
  // visible range. Slot 98 comes after the last rebuild at slot 97, so it appears just if the
  // replay ends with one more.
  EXPECT_EQ(h.chartAtSlot(1, 98), 980 * 5e6 + 2.5e9);
  EXPECT_EQ(h.chartAtSlot(1, 99), kNoPoint);
}

TEST(PlotPipeline, ClearPrivateSourceEmptiesOneChannelOfTheShownAndTheSavedFrame) {
  PlotHarness h;
  h.analog(0, 100, 5);
  h.analog(1, 10, 8);
  h.scope.udScopeShownBuf = shownFrame({});
  // The redraw comes first so that the private and the saved frame hold data too. Without it the
  // checks on channel 0 could pass on frames that had been empty from the start.
  h.pipeline.RedrawGraph();
  h.pipeline.vClearPrivateSource(0);
  h.pipeline.vClearPrivateSource(5);  // no such channel: nothing
  h.pipeline.vClearPrivateSource(-1);
  // std::as_const gives the three pointers the same type, which the braced list needs to be usable
  // in a range for.
  for (const ScopeDisplayBuffer* frame : {&std::as_const(h.scope.udScopeShownBuf), &h.pipeline.privateFrame(),
                                          &std::as_const(h.scope.udScopeSaveBuf)}) {
    for (std::size_t s = 0; s < kScreenSlots; ++s) {
      ASSERT_TRUE(slotEmpty(frame->channels[0], s)) << s;
      ASSERT_EQ(frame->channels[0].raw[s], 0) << s;
      ASSERT_FALSE(slotEmpty(frame->channels[1], s)) << s;
      ASSERT_EQ(frame->channels[1].raw[s], 7) << s;
    }
  }
}

}  // namespace
}  // namespace tev::scope::testing
