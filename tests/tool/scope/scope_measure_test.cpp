// The MEASURE dialog's rules without widgets: the slot range and time texts
// from the cursors, the statistics over the acquisition buffer (every slot of
// the range counts, converted channels in their units, never with OFFSET),
// and MATH computed slot by slot from its operands.

#include "tool/scope/scope_measure.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

#include "tool/scope/math_channel.h"

namespace tev::scope {
namespace {

// Builds the trigger record that measureRange and vMeasure take their slot range from. Cursor
// positions are screen units, three to a slot, so cursors 0 and 12 select slots 0 to 4. Mode 0
// means time cursors, the only kind that narrows the range.
ScopeTriggerSetting trigger(std::int32_t timeDiv, bool cursor, std::int32_t mode, std::int32_t c1, std::int32_t c2) {
  ScopeTriggerSetting t;
  t.wTimeDiv = timeDiv;
  t.boCursor = cursor ? kFlagOn : kFlagOff;
  t.wCursorMode = mode;
  t.wCursor1 = c1;
  t.wCursor2 = c2;
  return t;
}

// from and to stay in cursor order, not sorted: cursor 1 at 300 and cursor 2 at 0 give 100 and 0,
// and the time texts follow the same order.
struct RangeCase {
  const char* name;
  ScopeTriggerSetting trigger;
  std::int32_t from;
  std::int32_t to;
  const char* timeFrom;
  const char* timeTo;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class MeasureRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MeasureRangeTest, SlotsAndTimes) {
  const RangeCase& c = GetParam();
  const MeasureRange r = measureRange(c.trigger);
  EXPECT_EQ(r.from, c.from);
  EXPECT_EQ(r.to, c.to);
  // Zeroed channels and a fresh buffer are enough, since the time texts depend on the trigger
  // record alone.
  ScopeChannels channels{};
  ScopeDisplayBuffer buffer;
  const MeasureResult m = vMeasure(buffer, channels, c.trigger, 0);
  EXPECT_EQ(m.txtTimeFrom, c.timeFrom);
  EXPECT_EQ(m.txtTimeTo, c.timeTo);
}

// A division holds ten slots, so 5000 ms/div is 500 ms a slot and slot 99 reads 49500.0ms. Cursor
// units divide by three with truncation (200 gives 66) after being kept within 0 to 300. The case
// names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasureRangeTest,
    ::testing::Values(
        RangeCase{"NoCursors", trigger(100, false, 0, 30, 60), 0, 99, "0.0ms", "990.0ms"},
        RangeCase{"ValueCursors", trigger(100, true, 1, 30, 60), 0, 99, "0.0ms", "990.0ms"},
        RangeCase{"TimeCursorsReversed", trigger(100, true, 0, 300, 0), 100, 0, "1000.0ms", "0.0ms"},
        RangeCase{"CursorAt200IsSlot66", trigger(100, true, 0, 200, 0), 66, 0, "660.0ms", "0.0ms"},
        RangeCase{"OneMsPerDivision", trigger(1, true, 0, 99, 150), 33, 50, "3.3ms", "5.0ms"},
        RangeCase{"FiveSecondsPerDivision", trigger(5000, false, 0, 0, 0), 0, 99, "0.0ms", "49500.0ms"},
        RangeCase{"CursorOutsideTheScreenIsKeptInside", trigger(100, true, 0, -5, 400), 0, 100, "0.0ms",
                  "1000.0ms"}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(MeasureTime, TenthsOfAMillisecondStayExact) {
  // 2 ms/div: 0.2 ms per slot; the two-decimal rounding keeps the steps exact.
  EXPECT_EQ(measureTimeText(7, 2), "1.4ms");
  // 1 ms/div: 0.1 ms per slot; slot 5 is 0.5 ms.
  EXPECT_EQ(measureTimeText(5, 1), "0.5ms");
}

struct Fixture {
  ScopeChannels channels{};
  ScopeDisplayBuffer buffer;
  // Clearing the empty flag is what makes the slot count as sampled for MATH; writing raw alone
  // would not.
  void sample(std::size_t ch, std::size_t slot, std::int32_t value) {
    buffer.channels[ch].raw[slot] = value;
    buffer.channels[ch].empty[slot] = kFlagOff;
  }
};

// The squares 1 + 4 + 9 + 16 + 25 add up to 55; over 5 slots the root of 11 is 3.316625, shown
// with six decimals.
TEST(Measure, RampGivesItsStatistics) {
  Fixture f;
  // Time cursors at slots 0 and 4: values 1 to 5.
  const ScopeTriggerSetting t = trigger(100, true, 0, 0, 12);
  for (std::size_t k = 0; k < 5; ++k) f.sample(1, k, static_cast<std::int32_t>(k + 1));
  const MeasureResult r = vMeasure(f.buffer, f.channels, t, 1);
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(r.txtMax, "5.0");
  EXPECT_EQ(r.txtMin, "1.0");
  EXPECT_EQ(r.txtAve, "3.0");
  EXPECT_DOUBLE_EQ(r.rms, std::sqrt(55.0 / 5.0));
  EXPECT_EQ(r.txtRMS, "3.316625");
}

// Raw 10 and -30 become 5 and -15 with multiplier 0.5. An applied offset of 1000 would shift each
// expected text.
TEST(Measure, ConvertedChannelUsesTheMultiplierAndNeverTheOffset) {
  Fixture f;
  ScopeChannelSetting& c = f.channels[2];
  c.boConverted = kFlagOn;
  c.udConvert.dMultiplier = 0.5;
  c.dOffset = 1000.0;
  const ScopeTriggerSetting t = trigger(100, true, 0, 0, 3);  // slots 0 and 1
  f.sample(2, 0, 10);
  f.sample(2, 1, -30);
  const MeasureResult r = vMeasure(f.buffer, f.channels, t, 2);
  EXPECT_EQ(r.txtMax, "5.0");
  EXPECT_EQ(r.txtMin, "-15.0");
  EXPECT_EQ(r.txtAve, "-5.0");
  EXPECT_DOUBLE_EQ(r.rms, std::sqrt((25.0 + 225.0) / 2.0));
}

TEST(Measure, HalfFullScreenCountsTheEmptySlotsAsZero) {
  Fixture f;
  // Slots 50 to 99 keep their empty flag yet still enter the divisor: 5000 / 100 gives 50.0, and
  // the RMS is the root of 500000 / 100.
  for (std::size_t k = 0; k < 50; ++k) f.sample(0, k, 100);
  const MeasureResult r = vMeasure(f.buffer, f.channels, trigger(100, false, 0, 0, 0), 0);
  EXPECT_EQ(r.count, 100);
  EXPECT_EQ(r.txtMax, "100.0");
  EXPECT_EQ(r.txtMin, "0.0");
  EXPECT_EQ(r.txtAve, "50.0");
  EXPECT_EQ(r.txtRMS, "70.710678");
}

// MATH has no samples of its own here; 500 - 200 gives 300 in each slot, so the four statistics
// agree.
TEST(Measure, MathIsComputedFromItsOperandsSlotBySlot) {
  Fixture f;
  ScopeChannelSetting& math = f.channels[kMathChannel];
  math.boMath = kFlagOn;
  math.wSource = 0;
  math.wParam2 = 1;
  math.wOperator = kMathSubtract;
  const ScopeTriggerSetting t = trigger(100, true, 0, 0, 6);  // slots 0-2
  for (std::size_t k = 0; k < 3; ++k) {
    f.sample(0, k, 500);
    f.sample(1, k, 200);
  }
  MeasureResult r = vMeasure(f.buffer, f.channels, t, 4);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.txtMax, "300.0");
  EXPECT_EQ(r.txtMin, "300.0");
  EXPECT_EQ(r.txtAve, "300.0");
  EXPECT_EQ(r.txtRMS, "300.0");

  // Division: a slot whose divisor is 0 is left out, as is one without a sample.
  math.wOperator = kMathDivide;
  // Only slot 0 remains computable, 500 / 200 = 2.5. Unlike an empty slot of a plain channel, a
  // slot left out of MATH lowers the count.
  f.sample(1, 1, 0);
  f.buffer.channels[0].empty[2] = kFlagOn;
  r = vMeasure(f.buffer, f.channels, t, 4);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.txtMax, "2.5");
  EXPECT_EQ(r.txtAve, "2.5");
}

// With count 0 there is nothing to divide by, so the statistics stay blank while the time texts
// are still filled.
TEST(Measure, MathWithoutAnyComputableSlotLeavesTheBoxesEmpty) {
  Fixture f;
  ScopeChannelSetting& math = f.channels[kMathChannel];
  math.wSource = 0;
  math.wParam2 = 1;
  const MeasureResult r = vMeasure(f.buffer, f.channels, trigger(100, false, 0, 0, 0), 4);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.txtMax, "");
  EXPECT_EQ(r.txtRMS, "");
  EXPECT_EQ(r.txtTimeTo, "990.0ms");
}

// The display flag alone decides here, as boOn is never set. Labels count from 1 while channel
// keeps the zero-based index that vMeasure takes.
TEST(MeasureEntries, ShownChannelsThenMath) {
  ScopeChannels channels{};
  EXPECT_TRUE(measureEntries(channels).empty());
  channels[1].boDisplay = kFlagOn;
  channels[3].boDisplay = kFlagOn;
  channels[kMathChannel].boDisplay = kFlagOn;
  const std::vector<MeasureEntry> entries = measureEntries(channels);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].label, "CH2");
  EXPECT_EQ(entries[0].channel, 1);
  EXPECT_EQ(entries[1].label, "CH4");
  EXPECT_EQ(entries[1].channel, 3);
  EXPECT_EQ(entries[2].label, "MATH");
  EXPECT_EQ(entries[2].channel, 4);
}

}  // namespace
}  // namespace tev::scope
