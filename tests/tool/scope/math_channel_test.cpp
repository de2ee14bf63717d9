// The math channel: the operator on given values, and MATH's trace in the
// plot with the operand values the pipeline carries from slot to slot.
#include "tool/scope/math_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/tool/scope/plot_harness.h"

namespace tev::scope::testing {
namespace {

// Checks MATH at two levels. One table of operands and operators drives both wMathCalc, which
// picks its operands from an array by the channel numbers in the record, and wApplyMathOperator,
// which is handed the two values; the two report errors differently. InThePlot then feeds samples
// through a plot harness and reads MATH's points and empty marks by slot. mathRecord builds the
// record for the direct calls, with channel numbers counted from 0.
ScopeChannelSetting mathRecord(std::int32_t first, std::int32_t op, std::int32_t second) {
  ScopeChannelSetting math;
  math.boMath = kFlagOn;
  math.wSource = first;
  math.wOperator = op;
  math.wParam2 = second;
  return math;
}

// The largest finite double: adding it to itself or dividing it by 0.5 leaves the finite range.
constexpr double kBig = std::numeric_limits<double>::max();
// No row has this as its result, so finding it after a call shows that the output was not written.
constexpr double kUntouched = 42.0;

// error and unknown are never both set, and value is compared only when both are false.
struct OperatorRow {
  const char* name;
  std::int32_t op;
  double a;
  double b;
  bool error;
  bool unknown;
  double value;  // on success
};

// The last row pairs an unknown operator with a zero second operand: it counts as unknown, not as
// a division error.
const OperatorRow kOperatorRows[] = {
    {"500 + 200", kMathAdd, 500, 200, false, false, 700},
    {"500 - 200: first minus second", kMathSubtract, 500, 200, false, false, 300},
    {"500 * 200", kMathMultiply, 500, 200, false, false, 100000},
    {"500 / 200", kMathDivide, 500, 200, false, false, 2.5},
    {"500 / 0", kMathDivide, 500, 0, true, false, 0},
    {"0 / 0", kMathDivide, 0, 0, true, false, 0},
    {"-0 divisor", kMathDivide, 1, -0.0, true, false, 0},
    {"overflowing product", kMathMultiply, 1e200, 1e200, true, false, 0},
    {"overflowing sum", kMathAdd, kBig, kBig, true, false, 0},
    {"overflowing quotient", kMathDivide, kBig, 0.5, true, false, 0},
    {"an operand that is not a number", kMathAdd, std::numeric_limits<double>::quiet_NaN(), 1, true, false, 0},
    {"unknown operator 4", 4, 500, 200, false, true, 0},
    {"unknown operator -1", -1, 500, 0, false, true, 0},
};

TEST(MathChannel, MathCalc) {
  for (const OperatorRow& row : kOperatorRows) {
    SCOPED_TRACE(row.name);
    MathOperands operands{};
    // The first operand sits at the higher index, so code that took operands in channel order
    // would give 200 - 500 = -300 where 300 is expected.
    operands[2] = row.a;  // first operand CH3, second CH1
    operands[0] = row.b;
    double dVal = kUntouched;
    const std::int32_t result = wMathCalc(mathRecord(2, row.op, 0), operands, dVal);
    // An unknown operator returns 0 just as a success does; only the untouched dVal tells them
    // apart. An error returns 1 and sets dVal to 0.
    EXPECT_EQ(result, row.error ? 1 : 0);
    EXPECT_EQ(dVal, row.unknown ? kUntouched : row.error ? 0.0 : row.value);
  }
}

// The same rows with the other contract: 2 for an error and 1 otherwise, and an error leaves the
// result alone where wMathCalc zeroes it.
TEST(MathChannel, ApplyMathOperator) {
  for (const OperatorRow& row : kOperatorRows) {
    SCOPED_TRACE(row.name);
    double result = kUntouched;
    const std::int32_t code = wApplyMathOperator(mathRecord(0, row.op, 1), row.a, row.b, result);
    EXPECT_EQ(code, row.error ? 2 : 1);
    EXPECT_EQ(result, row.unknown || row.error ? kUntouched : row.value);
  }
}

TEST(MathChannel, OperandOutsideTheSignalChannelsIsAnError) {
  // Index 4 holds a readable value, 5, yet is refused as an operand: the limit is the four signal
  // channels, not the length of the array.
  MathOperands operands{1, 2, 3, 4, 5};
  for (auto [first, second] : {std::pair{4, 0}, std::pair{0, 4}, std::pair{-1, 0}, std::pair{0, 9}}) {
    SCOPED_TRACE(std::to_string(first) + " " + std::to_string(second));
    double dVal = kUntouched;
    EXPECT_EQ(wMathCalc(mathRecord(first, kMathAdd, second), operands, dVal), 1);
    EXPECT_EQ(dVal, 0.0);
  }
}

// MATH at UNIT/DIV 1, POSITION 5: 5e8 per unit from 2.5e9.
constexpr double kBase = 2.5e9;
// A result r is expected at kBase + kGain * r, so 5 lies at 2.5e9 + 5 * 5e8 = 5e9 and a result of
// 0 lies on kBase.
constexpr double kGain = 5e8;

TEST(MathChannel, InThePlot) {
  struct Row {
    const char* name;
    std::function<void(PlotHarness&)> body;
  } rows[] = {
      {"\"/\" with a zero second operand in one slot: that slot on the zero line and empty, neighbours drawn",
       [](PlotHarness& h) {
         // The arguments are the channel, its UNIT/DIV and its POSITION, with OFFSET as an
         // optional fourth. At UNIT/DIV 100 one unit is 5e6 in the chart.
         h.analog(0, 100, 5);
         h.analog(1, 100, 5);
         h.math(0, kMathDivide, 1, 1, 5);
         // The newest sample lands in slot 99 and pushes earlier ones left, so these three end in
         // slots 97, 98 and 99 with the quotients 5, error and 2.5.
         h.feedNext(1000, 200);
         h.feedNext(1000, 0);
         h.feedNext(1000, 400);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 97), kBase + kGain * 5);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 98), kBase);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 2.5);
         // The point on the zero line looks like a result of 0; the empty mark is what tells the
         // error apart.
         EXPECT_NE(h.shown(kMathChannel).empty[98], 0);
         // The operands themselves are drawn.
         EXPECT_EQ(h.chartAtSlot(1, 98), 1000 * 5e6 + 2.5e9);
       }},
      {"\"-\" of 500 and 200 gives 300",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.analog(1, 100, 5);
         h.math(0, kMathSubtract, 1, 1, 5);
         h.feedNext(500, 200);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 300);
       }},
      {"MATH's OFFSET is added to the result",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.analog(1, 100, 5);
         h.math(0, kMathAdd, 1, 1, 5, 4.0);
         h.feedNext(1, 2);
         // 1 + 2 + OFFSET 4 = 7.
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 7);
       }},
      {"CH2 OFFSET 100 with \"+\": raw + 100 in the plot, raw values in wApplyMathOperator",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.analog(1, 100, 5, 100.0);
         h.math(0, kMathAdd, 1, 1, 5);
         h.feedNext(500, 200);
         // 500 + (200 + 100) = 800: the operand's own OFFSET counts in the plot.
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 800);
         double peak = 0.0;
         // The raw samples carry no OFFSET, so the same record gives 500 + 200 = 700 here.
         EXPECT_EQ(wApplyMathOperator(h.scope.udScopeChannels[kMathChannel], h.shown(0).raw[99], h.shown(1).raw[99],
                                      peak),
                   1);
         EXPECT_EQ(peak, 700.0);
       }},
      {"a converted operand counts raw x multiplier",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         ScopeChannelSetting& ch2 = h.analog(1, 100, 5);
         ch2.boConverted = kFlagOn;
         ch2.udConvert.dMultiplier = 0.5;
         h.math(0, kMathAdd, 1, 1, 5);
         h.feedNext(500, 200);
         // 500 + 200 * 0.5 = 600.
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 600);
       }},
      {"a digital operand carries its previous value: 0 from the first slot",
       [](PlotHarness& h) {
         h.digital(0, 2, {{0, 3}});
         h.analog(1, 100, 5);
         h.math(0, kMathAdd, 1, 1, 5);
         // The raw words 12345 and 8 must not reach MATH: the sums are 0 + 30 and 0 + 40.
         h.feedNext(12345, 30);
         h.feedNext(8, 40);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 98), kBase + kGain * 30);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 40);
       }},
      {"an empty slot carries the operands of the slot before",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.analog(1, 100, 5);
         h.math(0, kMathAdd, 1, 1, 5);
         h.feed(1, 100, 1);
         // Number 3 after number 1 makes slot 98 a gap. Its 999s reach neither trace, and MATH
         // repeats 100 + 1 = 101. Number 4 follows 3, so slot 99 shows 300 + 1 = 301.
         h.feed(3, 999, 999);  // a jump: a gap
         h.feed(4, 300, 1);
         EXPECT_EQ(h.chartAtSlot(1, 98), kNoPoint);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 97), kBase + kGain * 101);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 98), kBase + kGain * 101);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 301);
       }},
      {"an overflowing product is an error",
       [](PlotHarness& h) {
         for (std::size_t c : {0u, 1u}) {
           ScopeChannelSetting& ch = h.analog(c, 100, 5);
           ch.boConverted = kFlagOn;
           // Each operand becomes 1000 * 1e160 = 1e163, still finite, but the product 1e326 is
           // beyond the largest double, about 1.8e308.
           ch.udConvert.dMultiplier = 1e160;
         }
         h.math(0, kMathMultiply, 1, 1, 5);
         h.feedNext(1000, 1000);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase);
         EXPECT_NE(h.shown(kMathChannel).empty[99], 0);
       }},
      {"an unknown operator keeps MATH's value (0 from the first slot)",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.analog(1, 100, 5);
         // No operator has the number 9. The kept value is 0, and OFFSET is still added, which
         // puts the point at 3.
         h.math(0, 9, 1, 1, 5, 3.0);
         h.feedNext(500, 200);
         EXPECT_EQ(h.chartAtSlot(kMathSeries, 99), kBase + kGain * 3);
       }},
      {"MATH not in use draws nothing",
       [](PlotHarness& h) {
         h.analog(0, 100, 5);
         h.analog(1, 100, 5);
         h.math(0, kMathAdd, 1, 1, 5);
         // Switched off after h.math has set the channel up, so only the in-use flag differs from
         // a MATH that draws.
         h.scope.udScopeChannels[kMathChannel].boOn = 0;
         h.feedNext(500, 200);
         EXPECT_FALSE(h.chart.drawable(static_cast<int>(kMathSeries) - 1, 297));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new harness for each row, so that no channel setting or carried operand passes from one
    // row to the next.
    PlotHarness h;
    h.roll(1);
    row.body(h);
  }
}

}  // namespace
}  // namespace tev::scope::testing
