// The plot cursors without widgets: the readouts as tables (times, frequency,
// values at the cursors, bit patterns, MATH), the mode and channel changes,
// the exclusive toggles, and the chart's mouse moving the cursors.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/tool/scope/plot_settings.h"
#include "tool/scope/math_channel.h"
#include "tool/scope/plot_cursors.h"

namespace tev::scope {
namespace {

using testing::clearScope;
using testing::putSample;
using testing::showAnalog;
using testing::showDigital;
using testing::showMath;

// The plot window's DispInfo, as far as the cursors see it: the readouts.
class CursorWindow : public PlotInfoPanel {
 public:
  // Null until SetUp sets it, because the window has to exist before the cursors that are built on
  // it.
  PlotCursors* cursors = nullptr;
  int dispInfo = 0;
  void DispInfo() override {
    ++dispInfo;
    if (cursors) cursors->DispInfoCursor();
  }
  void DrawHoz() override {}
};

// Wires real cursors to a bare scope state and a window that feeds DispInfo back into
// DispInfoCursor. The helpers write the settings straight into the shared scope state and then
// have the cursors refresh, after which the tests read the controls.
class PlotCursorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearScope(scope);
    window.cursors = &cursors;
  }
  // Time cursors on at c1 and c2.
  void timeCursors(std::int32_t timeDiv, std::int32_t c1, std::int32_t c2) {
    ScopeTriggerSetting& t = scope.udScopeTrigger;
    t.wTimeDiv = timeDiv;
    t.boCursor = kFlagOn;
    t.wCursorMode = kCursorTime;
    t.wCursor1 = c1;
    t.wCursor2 = c2;
    // Must follow the assignments, since the refresh works out the readouts from the settings as
    // they stand at that moment.
    cursors.vDisCursor();
  }
  void valueCursors(std::int32_t ch, std::int32_t c1, std::int32_t c2) {
    ScopeTriggerSetting& t = scope.udScopeTrigger;
    t.boCursor = kFlagOn;
    t.wCursorMode = kCursorValue;
    t.wCursorCh = ch;
    t.wCursor1 = c1;
    t.wCursor2 = c2;
    cursors.vDisCursor();
  }
  // Every slot of channel c holds `raw`.
  void fill(std::size_t c, std::int32_t raw) {
    for (std::size_t s = 0; s < kScreenSlots; ++s) putSample(scope, c, s, raw);
  }
  const CursorControls& ctl() const { return cursors.controls(); }
  std::array<std::string, 3> row(std::size_t i) const {
    return {ctl().txtRows[0][i], ctl().txtRows[1][i], ctl().txtRows[2][i]};
  }
  // Reads the flag in the shown buffer, not the text, so a test can check that the MATH result
  // itself was stored or marked empty.
  bool mathEmpty(std::size_t slot) const {
    return scope.udScopeShownBuf.channels[kMathChannel].empty[slot] != 0;
  }

  // The order of these members matters: scope refers to the object that owned holds, and cursors
  // takes both scope and window, so each must be declared after what it uses.
  std::unique_ptr<Oscillo> owned = std::make_unique<Oscillo>();
  Oscillo& scope = *owned;
  CursorWindow window;
  PlotCursors cursors{scope, window};
};

TEST_F(PlotCursorsTest, TimeReadouts) {
  struct Row {
    std::int32_t timeDiv, c1, c2;
    std::array<const char*, 4> texts;  // T1, T2, dT, Hz
  };
  // A division is 30 pixels, so a cursor stands at c x timeDiv / 30 ms: pixel 90 at 10 ms/DIV is
  // 30.0 ms. dT is T2 - T1 and keeps its sign, while the frequency uses its size. In the fourth
  // row 7 / 30 = 0.2333 ms, yet 4347.826 is 1000 / 0.23: the frequency comes from the difference
  // rounded to two decimals. Equal cursors give 0.0 Hz instead of a division by zero.
  const std::vector<Row> rows = {
      {100, 150, 150, {"500.0 ms", "500.0 ms", "0.0 ms", "0.0 Hz"}},
      {10, 30, 90, {"10.0 ms", "30.0 ms", "20.0 ms", "50.0Hz"}},
      {10, 90, 30, {"30.0 ms", "10.0 ms", "-20.0 ms", "50.0Hz"}},
      {1, 0, 7, {"0.0 ms", "0.2 ms", "0.2 ms", "4347.826Hz"}},
      {5000, 0, 299, {"0.0 ms", "49833.3 ms", "49833.3 ms", "0.02Hz"}},
  };
  for (const Row& r : rows) {
    timeCursors(r.timeDiv, r.c1, r.c2);
    EXPECT_EQ(ctl().lblCursor[2], "dT");
    EXPECT_EQ(ctl().txtCursor[0], r.texts[0]) << r.timeDiv << " " << r.c1;
    EXPECT_EQ(ctl().txtCursor[1], r.texts[1]) << r.timeDiv << " " << r.c2;
    EXPECT_EQ(ctl().txtCursor[2], r.texts[2]) << r.timeDiv;
    EXPECT_EQ(ctl().txtHz, r.texts[3]) << r.timeDiv;
    EXPECT_TRUE(ctl().hzVisible);
    EXPECT_TRUE(ctl().rowsVisible);
  }
}

TEST_F(PlotCursorsTest, ValueReadouts) {
  showAnalog(scope, 0, 1000, 5);
  struct Row {
    std::int32_t c1, c2;
    double unitDiv;
    std::int32_t position;
    double offset;
    std::array<const char*, 3> texts;
  };
  // The zero line is at position x 30 pixels and values grow upwards: (zero - c) / 30 x unitDiv -
  // offset. With position 5, pixel 120 gives 30 / 30 x 1000 = 1000, or 750 with an offset of 250.
  // The third text is V2 - V1, where the offset cancels out. In the last row one pixel below the
  // line is 0.5 / 30, shown as -0.017.
  const std::vector<Row> rows = {
      {150, 120, 1000, 5, 0, {"0.0", "1000.0", "1000.0"}},
      {150, 150, 1000, 5, 0, {"0.0", "0.0", "0.0"}},
      {0, 300, 1000, 5, 0, {"5000.0", "-5000.0", "-10000.0"}},
      {150, 120, 1000, 5, 250, {"-250.0", "750.0", "1000.0"}},
      {61, 60, 0.5, 2, 0, {"-0.017", "0.0", "0.017"}},
  };
  for (const Row& r : rows) {
    showAnalog(scope, 0, r.unitDiv, r.position, r.offset);
    valueCursors(0, r.c1, r.c2);
    EXPECT_EQ(ctl().lblCursor[0], "V1");
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(ctl().txtCursor[k], r.texts[k]) << r.c1 << " " << r.c2 << " " << k;
    EXPECT_TRUE(ctl().cmbVisible);
    EXPECT_FALSE(ctl().hzVisible);
    EXPECT_FALSE(ctl().rowsVisible);
  }
  // A gain of 0 leaves the readouts as they were.
  scope.dScopeGain[0] = 0.0;
  // With a working gain, pixel 10 would read (60 - 10) / 30 x 0.5 = 0.833, so the old text proves
  // that nothing was recalculated.
  scope.udScopeTrigger.wCursor1 = 10;
  cursors.DispInfoCursor();
  EXPECT_EQ(ctl().txtCursor[0], "-0.017") << "kept from the last readout";
}

TEST_F(PlotCursorsTest, ChannelRowsAtTheTimeCursors) {
  showAnalog(scope, 0, 1000, 2);
  showAnalog(scope, 1, 1000, 4);
  // Slot 0 shows bit 3 and slot 1 shows bit 31. The pattern is written from slot 7 down to slot 0,
  // so these two are its last characters and the unused slots are stars.
  showDigital(scope, 2, 6, {{0, 3}, {1, 31}});
  fill(0, 500);
  fill(1, 200);
  putSample(scope, 0, 30, 700);
  putSample(scope, 2, 10, 8);
  putSample(scope, 2, 30, static_cast<std::int32_t>(0x80000008u));
  timeCursors(10, 30, 90);  // slots 10 and 30
  // Unlike dT, the third column is the first cursor minus the second: 500 - 700 = -200.0.
  EXPECT_EQ(row(0), (std::array<std::string, 3>{"500", "700", "-200.0"}));
  EXPECT_EQ(row(1), (std::array<std::string, 3>{"200", "200", "0.0"}));
  EXPECT_EQ(row(2), (std::array<std::string, 3>{"******LH", "******HH", "******LL"}));
  EXPECT_EQ(row(3), (std::array<std::string, 3>{"---", "---", "---"})) << "not shown";
  EXPECT_EQ(row(4), (std::array<std::string, 3>{"---", "---", "---"})) << "MATH not shown";

  // Pixel 300 stands at slot 100, which never holds a sample.
  timeCursors(10, 300, 90);
  // One empty side is enough to blank the difference, while the other cursor still shows its
  // sample.
  EXPECT_EQ(row(0), (std::array<std::string, 3>{"-", "700", "-"}));
  EXPECT_EQ(row(1), (std::array<std::string, 3>{"-", "200", "-"}));
  EXPECT_EQ(row(2), (std::array<std::string, 3>{"-", "******HH", "-"}));

  // A converted channel reads raw x multiplier, and the difference is cut to ten characters.
  ScopeChannelSetting& ch1 = scope.udScopeChannels[0];
  ch1.boConverted = kFlagOn;
  ch1.udConvert.dMultiplier = 1.0 / 3.0;
  // Pixel 0 is slot 0, which still holds the 500 from fill, and pixel 90 is slot 30 with 700; a
  // third of each gives the two texts.
  timeCursors(10, 0, 90);
  EXPECT_EQ(row(0), (std::array<std::string, 3>{"166.666667", "233.333333", "-66.666667"}));
}

// A bit channel has no amplitude to measure, so the word replaces the difference as well as both
// values.
TEST_F(PlotCursorsTest, DigitalChannelUnderValueCursors) {
  showDigital(scope, 1, 3, {{0, 0}});
  valueCursors(1, 10, 20);
  EXPECT_EQ(ctl().txtCursor, (std::array<std::string, 3>{"DIGITAL", "DIGITAL", "DIGITAL"}));
}

TEST_F(PlotCursorsTest, MathAtTheCursors) {
  showAnalog(scope, 0, 1000, 2);
  showAnalog(scope, 1, 1000, 4);
  showDigital(scope, 2, 6, {{0, 0}});
  showMath(scope, 0, kMathDivide, 1);
  fill(0, 600);
  fill(1, 200);
  fill(2, 1);
  // Slot 10 is under pixel 30, as a slot is three pixels wide; the rows with c1 at 30 land here,
  // and those with c1 at 60 land on slot 20.
  putSample(scope, 1, 10, 0);               // "/" by zero at slot 10
  scope.udScopeShownBuf.channels[0].empty[20] = kFlagOn;  // first operand empty at slot 20
  // Every MATH slot starts out empty, so a cleared flag later on can only come from the
  // calculation done for the cursors.
  scope.udScopeShownBuf.channels[kMathChannel].empty.fill(kFlagOn);

  struct Row {
    const char* name;
    std::int32_t first, op, second;
    std::int32_t c1, c2;
    std::array<const char*, 3> texts;
    bool empty1, empty2;
  };
  // The rows share one buffer and their order matters. Slot 1 (pixel 3) is valid in the second and
  // third rows and must become empty again once an operand is digital or hidden; slot 10 is marked
  // empty by the division and must be cleared by the multiplication, where 600 x 0 = 0 is a valid
  // result. The third text is again first minus second: 0 - 120000.
  const std::vector<Row> rows = {
      {"valid", 0, kMathDivide, 1, 0, 3, {"3.0", "3.0", "0.0"}, false, false},
      {"divide by zero", 0, kMathDivide, 1, 30, 3, {"-", "3.0", "-"}, true, false},
      {"empty operand", 0, kMathSubtract, 1, 60, 3, {"-", "400.0", "-"}, true, false},
      {"digital operand", 2, kMathAdd, 0, 3, 90, {"-", "-", "-"}, true, true},
      {"hidden operand", 0, kMathAdd, 3, 3, 90, {"-", "-", "-"}, true, true},
      {"valid again", 0, kMathMultiply, 1, 30, 3, {"0.0", "120000.0", "-120000.0"}, false, false},
  };
  for (const Row& r : rows) {
    showMath(scope, r.first, r.op, r.second);
    timeCursors(10, r.c1, r.c2);
    EXPECT_EQ(row(4), (std::array<std::string, 3>{r.texts[0], r.texts[1], r.texts[2]})) << r.name;
    EXPECT_EQ(mathEmpty(static_cast<std::size_t>(r.c1 / 3)), r.empty1) << r.name;
    EXPECT_EQ(mathEmpty(static_cast<std::size_t>(r.c2 / 3)), r.empty2) << r.name;
  }
}

TEST_F(PlotCursorsTest, ChoosingTheModeMovesCoincidingCursors) {
  showAnalog(scope, 0, 1000, 2);
  showAnalog(scope, 1, 1000, 4);
  ScopeTriggerSetting& t = scope.udScopeTrigger;
  t.boCursor = kFlagOn;
  t.wCursorCh = 1;
  t.wCursor1 = t.wCursor2 = 150;
  cursors.vDisCursor();
  // A toggle is left pressed so that the change of mode can be seen to release it.
  t.wCursorType = 2;
  cursors.optTypeClick(1);
  EXPECT_EQ(t.wCursorMode, kCursorValue);
  EXPECT_EQ(t.wCursorType, 0);
  // Position 4 x 30 pixels = 120. In value mode, coinciding cursors go to the zero line of the
  // chosen channel, not to the middle of the plot.
  EXPECT_EQ(t.wCursor1, 120) << "CH2's zero line at POSITION 4";
  EXPECT_EQ(t.wCursor2, 120);
  EXPECT_EQ(ctl().toggleCaption[2], "V1&V2");
  EXPECT_EQ(ctl().cmbChSelected, 1);

  // Apart, they stay.
  cursors.optTypeClick(0);
  // Set after the switch back to time mode, because that click has just moved the coinciding
  // cursors itself.
  t.wCursor1 = 40;
  t.wCursor2 = 200;
  cursors.optTypeClick(1);
  EXPECT_EQ(t.wCursor1, 40);
  EXPECT_EQ(t.wCursor2, 200);

  // Time cursors: coinciding ones go to the middle, 30 and 90 stay.
  t.wCursor1 = t.wCursor2 = 120;
  cursors.optTypeClick(0);
  EXPECT_EQ(t.wCursorMode, kCursorTime);
  EXPECT_EQ(t.wCursor1, 150);
  EXPECT_EQ(t.wCursor2, 150);
  EXPECT_EQ(ctl().toggleCaption[0], "T1");
  t.wCursor1 = 30;
  t.wCursor2 = 90;
  // Time mode is already on here, so this also covers a click on the current mode.
  cursors.optTypeClick(0);
  EXPECT_EQ(t.wCursor1, 30);
  EXPECT_EQ(t.wCursor2, 90);
}

TEST_F(PlotCursorsTest, ChoosingAChannelMovesBothToItsZeroLine) {
  showAnalog(scope, 0, 1000, 2);
  showAnalog(scope, 2, 1000, 7);
  valueCursors(0, 10, 250);
  // Only shown channels are listed, so entry 1 is CH3 and not CH2. The assertion stops the test
  // before it selects an entry that does not exist.
  ASSERT_EQ(ctl().cmbCh.size(), 2u);
  cursors.selectCmbCh(1);
  EXPECT_EQ(scope.udScopeTrigger.wCursorCh, 2);
  // Position 7 x 30 = 210. Unlike a change of mode, choosing a channel moves the cursors even when
  // they stand apart, here at 10 and 250.
  EXPECT_EQ(scope.udScopeTrigger.wCursor1, 210);
  EXPECT_EQ(scope.udScopeTrigger.wCursor2, 210);
  EXPECT_EQ(ctl().txtCursor[0], "0.0");
}

TEST_F(PlotCursorsTest, ChannelListAndAHiddenCursorChannel) {
  showAnalog(scope, 1, 1000, 2);
  showAnalog(scope, 3, 1000, 2);
  scope.udScopeTrigger.wCursorCh = 0;  // CH1 is not shown
  cursors.MakeCursorChB();
  ASSERT_EQ(ctl().cmbCh.size(), 2u);
  EXPECT_EQ(ctl().cmbCh[0].first, "CH2");
  // An entry pairs the label with the zero-based channel index, so CH4 carries 3.
  EXPECT_EQ(ctl().cmbCh[1].second, 3);
  EXPECT_EQ(ctl().cmbChSelected, 0);
  EXPECT_EQ(scope.udScopeTrigger.wCursorCh, 1) << "the first listed channel";

  valueCursors(3, 10, 20);
  EXPECT_EQ(scope.udScopeTrigger.boCursor, kFlagOn);
  // Hiding the channel changes only the flag; the cursors notice it at the next DispInfoCursor.
  scope.udScopeChannels[3].boDisplay = 0;
  cursors.DispInfoCursor();
  EXPECT_EQ(scope.udScopeTrigger.boCursor, 0) << "a hidden value-cursor channel switches the cursors off";
  EXPECT_FALSE(ctl().controlsVisible);
}

TEST_F(PlotCursorsTest, TogglesAreExclusive) {
  struct Row {
    std::vector<std::int32_t> clicks;
    std::int32_t type;
    std::array<bool, 3> down;
  };
  // A click on button n sets type n + 1 and releases the others, and a click on the pressed button
  // returns to 0. For {2, 0, 2, 2} the type runs 3, 1, 3, 0.
  const std::vector<Row> rows = {
      {{0}, 1, {true, false, false}},
      {{0, 0}, 0, {false, false, false}},
      {{0, 1}, 2, {false, true, false}},
      {{0, 1, 2}, 3, {false, false, true}},
      {{2, 2, 1}, 2, {false, true, false}},
      {{1, 0, 0}, 0, {false, false, false}},
      {{2, 0, 2, 2}, 0, {false, false, false}},
  };
  for (const Row& r : rows) {
    // All rows use one fixture, so the type left by the row before has to be cleared first.
    scope.udScopeTrigger.wCursorType = 0;
    timeCursors(100, 30, 60);
    for (std::int32_t click : r.clicks) cursors.tgbCursorClick(click);
    EXPECT_EQ(scope.udScopeTrigger.wCursorType, r.type) << ::testing::PrintToString(r.clicks);
    EXPECT_EQ(ctl().toggleDown, r.down) << ::testing::PrintToString(r.clicks);
  }
}

TEST_F(PlotCursorsTest, TheChartMouseMovesTheCursors) {
  struct Row {
    const char* name;
    std::int32_t mode, type, button;
    double x, y;
    bool running;
    bool on;
    std::int32_t c1, c2;
  };
  // Type 1 drags cursor 1, type 2 cursor 2 and type 3 both. Time mode reads x and value mode reads
  // y, rounded to a pixel: 12.6 becomes 13, while 250.5 becomes 250. Type 3 puts cursor 1 at 80
  // and keeps the distance of 50, giving 130; at 260 the second would land on 310, off the plot,
  // so neither moves. Pixel 300 is already outside.
  const std::vector<Row> rows = {
      {"type 1 time", kCursorTime, 1, kMouseLeft, 40.4, 7, false, true, 40, 100},
      {"type 2 time", kCursorTime, 2, kMouseLeft, 250.5, 7, false, true, 50, 250},
      {"type 1 value", kCursorValue, 1, kMouseLeft, 7, 12.6, false, true, 13, 100},
      {"type 3 keeps the distance", kCursorTime, 3, kMouseMiddle, 80, 0, false, true, 80, 130},
      {"type 3 off the plot", kCursorTime, 3, kMouseLeft, 260, 0, false, true, 50, 100},
      {"type 0", kCursorTime, 0, kMouseLeft, 10, 0, false, true, 50, 100},
      {"outside", kCursorTime, 1, kMouseLeft, 300, 0, false, true, 50, 100},
      {"running", kCursorTime, 1, kMouseLeft, 10, 0, true, true, 50, 100},
      {"cursors off", kCursorTime, 1, kMouseLeft, 10, 0, false, false, 50, 100},
      {"right button", kCursorTime, 1, 2, 10, 0, false, true, 50, 100},
  };
  showAnalog(scope, 0, 1000, 5);
  for (const Row& r : rows) {
    ScopeTriggerSetting& t = scope.udScopeTrigger;
    t.boCursor = r.on ? kFlagOn : 0;
    t.wCursorMode = r.mode;
    t.wCursorType = r.type;
    // Both start from the same place in every row, so an expected 50 and 100 means the mouse was
    // ignored.
    t.wCursor1 = 50;
    t.wCursor2 = 100;
    scope.boScopeRun = r.running ? kFlagOn : 0;
    cursors.vChartMouse(r.button, r.x, r.y);
    EXPECT_EQ(t.wCursor1, r.c1) << r.name;
    EXPECT_EQ(t.wCursor2, r.c2) << r.name;
  }
}

}  // namespace
}  // namespace tev::scope
