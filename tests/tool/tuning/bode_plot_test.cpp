// The Bode plot's model over its two chart data sets: the full and the live
// drawing of the measured series, the computed series, the series switches,
// the axis buttons and the cursor readout.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tool/tuning/bode_plot.h"
#include "tool/tuning/fra_calc.h"

namespace tev::tuning {
namespace {

using ui::chart::ChartData;

// The drawable points of a series as (x, y).
std::vector<std::pair<double, double>> pointsOf(const ChartData& chart, int series) {
  std::vector<std::pair<double, double>> out;
  // Both bounds are inclusive, and points that the chart would not draw are left out. An empty
  // result therefore means that nothing is visible, not that nothing was written.
  for (int p = chart.firstPoint(series); p <= chart.lastPoint(series); ++p) {
    if (chart.drawable(series, p)) out.emplace_back(*chart.x(series, p), *chart.y(series, p));
  }
  return out;
}

// Adds up the notifications that carry a change. The chart is given the listener's address and
// belongs to the fixture, so it outlives a listener local to a test: each test has to remove its
// listener before returning.
class CountingListener : public ui::chart::ChartDataListener {
 public:
  int changes = 0;
  void chartDataChanged(const ChartData&, const ui::chart::ChartChanges& c) override { changes += c.any(); }
  void chartDataDestroyed(const ChartData&) override {}
};

class BodePlotTest : public ::testing::Test {
 protected:
  // A measured point at `hz` with magnitude `mag` and phase `phase`.
  void add(double hz, double mag = -3, double phase = 45) {
    // The frequency is stored as 16.16 fixed point: 10 Hz becomes 655360 exactly, and 9.99 Hz is
    // rounded to 654705, still below the 10 Hz limit. The four readings are placeholders, because
    // magnitude and phase are overwritten below. A failed ASSERT leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(data.storePoint(static_cast<std::int32_t>(std::lround(hz * 65536)), 1, 0, 1, 0));
    FraRecord& r = data[data.wFraCount - 1];
    r.dMag = mag;
    r.dPhase = phase;
  }
  // What the live path of the measurement does after each point.
  void drawLive() {
    plot.vDrawMeasuredWave(kMagChart, true);
    plot.vDrawMeasuredWave(kPhaseChart, true);
    // The count is shared by both charts, so it moves on only after both have drawn the new point.
    data.wDrawnCount = data.wFraCount;
  }
  void drawFull() {
    plot.vDrawMeasuredWave(kMagChart, false);
    plot.vDrawMeasuredWave(kPhaseChart, false);
  }
  void setSim(const std::vector<BodePoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) plot.udSimPoints[i] = points[i];
    // This is the index of the last point, not the number of points: six points give 5. The points
    // must fit into udSimPoints, as nothing here checks it.
    plot.wBodeLastIndex = static_cast<std::int32_t>(points.size()) - 1;
  }

  FraData data;
  // Declared after `data` because it is built on it and sees the records added later. Members are
  // destroyed in reverse order, so the data also outlives the plot.
  BodePlot plot{BodeForm::Full, data};
};

TEST_F(BodePlotTest, RecordsAtTheFrequencyLimitsAreDrawnAndThoseOutsideAreNot) {
  BodeRanges r;
  r.wFreqMin = 10;
  r.wFreqMax = 1000;
  plot.setRanges(r);
  // 10 and 1000 Hz are exact in fixed point, so they test that the limits are inclusive. Magnitude
  // and phase get different scales and signs (500 Hz gives 5 and -50), so a mix-up of the two
  // charts would show.
  for (double hz : {9.99, 10.0, 500.0, 1000.0, 1000.02}) add(hz, hz / 100, -hz / 10);
  drawFull();
  EXPECT_EQ(pointsOf(plot.chart(kMagChart), kMeasuredSeries),
            (std::vector<std::pair<double, double>>{{10, 0.1}, {500, 5}, {1000, 10}}));
  EXPECT_EQ(pointsOf(plot.chart(kPhaseChart), kMeasuredSeries),
            (std::vector<std::pair<double, double>>{{10, -1}, {500, -50}, {1000, -100}}));
  EXPECT_FALSE(plot.boDrawing());
}

TEST_F(BodePlotTest, AFirstRecordWithFrequency0DrawsNothing) {
  add(0);
  // This record lies within the default range and would be drawn on its own. The 0 in the first
  // record suppresses the whole series, in the full and the live drawing alike.
  add(100);
  drawFull();
  EXPECT_TRUE(pointsOf(plot.chart(kMagChart), kMeasuredSeries).empty());
  drawLive();
  EXPECT_TRUE(pointsOf(plot.chart(kMagChart), kMeasuredSeries).empty());
}

TEST_F(BodePlotTest, LiveAppendsGiveTheSamePointsAsAFullRedraw) {
  // Drawn before the listener is attached, so that the changes of this first full drawing are not
  // counted.
  drawFull();
  CountingListener listener;
  plot.chart(kMagChart).addListener(&listener);
  for (int i = 1; i <= 50; ++i) {
    // The frequencies run from 37 to 1850 Hz, inside the default 1 Hz to 10 kHz, so all 50 points
    // are drawable.
    add(i * 37.0, -i * 0.5, 180 - i);
    drawLive();
  }
  EXPECT_EQ(listener.changes, 50) << "one change per appended point";
  plot.chart(kMagChart).removeListener(&listener);
  const auto liveMag = pointsOf(plot.chart(kMagChart), kMeasuredSeries);
  const auto livePhase = pointsOf(plot.chart(kPhaseChart), kMeasuredSeries);
  EXPECT_EQ(liveMag.size(), 50u);
  drawFull();
  EXPECT_EQ(pointsOf(plot.chart(kMagChart), kMeasuredSeries), liveMag);
  EXPECT_EQ(pointsOf(plot.chart(kPhaseChart), kMeasuredSeries), livePhase);
}

TEST_F(BodePlotTest, ComputedSeriesStopAtTheFirstZeroAndSkipPointsOutsideTheFloatLimits) {
  BodeRanges r;
  r.wFreqMin = 10;
  r.wFreqMax = 100;
  plot.setRanges(r);
  // 5 Hz is below the range and skipped, 10 and 50 Hz are kept, and 100.00001f is the next float
  // above 100, so it is skipped too. The frequency 0 ends the series, which is why 60 Hz is
  // missing although it is in range.
  setSim({{5, 1, 2}, {10, 3, 4}, {50, 5, 6}, {100.00001f, 7, 8}, {0, 9, 9}, {60, 1, 1}});
  drawFull();
  plot.vDrawSimWave();
  EXPECT_EQ(pointsOf(plot.chart(kMagChart), kSimSeries),
            (std::vector<std::pair<double, double>>{{10, 3}, {50, 5}}));
  EXPECT_EQ(pointsOf(plot.chart(kPhaseChart), kSimSeries),
            (std::vector<std::pair<double, double>>{{10, 4}, {50, 6}}));
  // wBodeLastIndex serves both computed series, so it has to be lowered from 5 to 2 for these
  // three raw points at 20, 30 and 40 Hz.
  for (std::size_t i = 0; i < 3; ++i) plot.udRawPoints[i] = {static_cast<float>(20 + i * 10), -1.0f * i, 1.0f * i};
  plot.wBodeLastIndex = 2;
  plot.vDrawRawWave();
  EXPECT_EQ(pointsOf(plot.chart(kMagChart), kRawSeries).size(), 3u);
  plot.wBodeLastIndex = 0;
  // With index 0 this new point must not reach the chart: the first value read back is still the 0
  // of the previous curve, not 9. A curve of a single point thus cannot be drawn.
  plot.udRawPoints[0] = {30, 9, 9};
  plot.vDrawRawWave();
  EXPECT_EQ(pointsOf(plot.chart(kMagChart), kRawSeries)[0].second, 0) << "0 in wBodeLastIndex draws nothing";
}

TEST_F(BodePlotTest, UntickingSimulationHidesItAndTheNextSimulationShowsItAgain) {
  drawFull();
  plot.cbWaveEnableClick(1, false);
  EXPECT_FALSE(plot.chart(kMagChart).shown(kSimSeries));
  EXPECT_FALSE(plot.chart(kPhaseChart).shown(kSimSeries));
  setSim({{10, 1, 1}, {20, 2, 2}});
  // Drawing a simulation shows the series without ticking its box, so box and visibility may
  // disagree from here on.
  plot.vDrawSimWave();
  EXPECT_TRUE(plot.chart(kMagChart).shown(kSimSeries));
  EXPECT_TRUE(plot.chart(kPhaseChart).shown(kSimSeries));
  EXPECT_FALSE(plot.cbWaveEnable[1]) << "the box stays unticked";
  plot.vClearSimWave();
  EXPECT_FALSE(plot.chart(kMagChart).shown(kSimSeries));
  EXPECT_EQ(plot.wBodeLastIndex, 0);
  EXPECT_TRUE(plot.chart(kMagChart).shown(kRawSeries)) << "the raw curve is left alone";
}

TEST_F(BodePlotTest, ThePlainFormWritesOnlyTheMeasuredSeries) {
  BodePlot plain(BodeForm::Plain, data);
  add(100);
  plain.vDrawMeasuredWave(kMagChart, false);
  EXPECT_EQ(plain.chart(kMagChart).seriesCount(), 2);
  // Valid points and a last index of 1 would be enough for the full form to draw. Here series 1
  // must stay unwritten, which its last written point of -1 proves.
  for (std::size_t i = 0; i < 2; ++i) plain.udSimPoints[i] = {100.0f, 1, 1};
  plain.wBodeLastIndex = 1;
  plain.vDrawSimWave();
  plain.vDrawRawWave();
  EXPECT_EQ(plain.chart(kMagChart).lastWrittenPoint(1), -1);
  EXPECT_EQ(pointsOf(plain.chart(kMagChart), kMeasuredSeries).size(), 1u);
}

TEST_F(BodePlotTest, AnAxisButtonRedrawsAndARefusedOneChangesNothing) {
  add(5);
  add(50);
  drawFull();
  int texts = 0;
  plot.onDispAxisText = [&texts] { ++texts; };
  // The lower limit goes from 1 to 10 Hz, so the redraw drops the 5 Hz record and keeps the one at
  // 50 Hz.
  EXPECT_TRUE(plot.pressAxisButton(AxisButton::FreqMinPlus));
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(plot.rangeTexts().freqMin, "10");
  EXPECT_EQ(pointsOf(plot.chart(kMagChart), kMeasuredSeries).size(), 1u);
  EXPECT_EQ(plot.xAxis().min, 10);
  CountingListener listener;
  plot.chart(kMagChart).addListener(&listener);
  EXPECT_FALSE(plot.pressAxisButton(AxisButton::FreqMaxPlus));
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(listener.changes, 0);
  plot.chart(kMagChart).removeListener(&listener);
  EXPECT_FALSE(plot.boAxisBusy());
}

TEST_F(BodePlotTest, EqualFrequencyLimitsWidenTheChartsAxisAndFixTheCursorFrequency) {
  BodeRanges r;
  r.wFreqMin = 1;
  r.wFreqMax = 10;
  plot.setRanges(r);
  ASSERT_TRUE(plot.pressAxisButton(AxisButton::FreqMinPlus));
  EXPECT_EQ(plot.ranges().wFreqMin, 10);
  EXPECT_EQ(plot.ranges().wFreqMax, 10);
  EXPECT_LT(plot.xAxis().min, 10);
  EXPECT_GT(plot.xAxis().max, 10);
  // The cursor works with the equal limits themselves and not with the widened axis, so every
  // position reads 10 Hz.
  for (float x : {1.0f, 100.0f, 299.0f}) EXPECT_EQ(plot.dCursorFreq(x, 300), 10.0);
}

TEST_F(BodePlotTest, CursorReadout) {
  add(50, -1, 10);
  // The readout has one decimal and rounds halves away from zero: -3.25 reads -3.3, where rounding
  // to even would give -3.2.
  add(150, -3.25, 45.05);
  plot.chkCursorClick(true);
  plot.chartMouse(1, 150, 300);
  EXPECT_TRUE(plot.cursorBarsShown());
  EXPECT_EQ(plot.cursorX(), 150);
  EXPECT_EQ(plot.readout(), "101Hz\r\nAmp=-3.3\r\nPhase=45.1") << "the first record above 101.15 Hz";
  plot.chartMouse(4, 290, 300);
  EXPECT_EQ(plot.readout(), std::to_string(static_cast<int>(std::lround(plot.dCursorFreq(290, 300) + 0.5))) + "Hz\r\n")
      << "middle button; above the last measured frequency the frequency line alone";

  const std::string before = plot.readout();
  plot.chartMouse(0, 100, 300);
  plot.chartMouse(2, 100, 300);
  EXPECT_EQ(plot.readout(), before) << "no left or middle button";
  EXPECT_EQ(plot.cursorX(), 290);

  // Both edges count as outside: with a width of 300, the positions 0 and 300 hide the bars just
  // as -3 and 301 do. The press at 150 shows them again first, so each position starts from a
  // visible cursor.
  for (double x : {0.0, -3.0, 300.0, 301.0}) {
    plot.chartMouse(1, 150, 300);
    plot.chartMouse(1, x, 300);
    EXPECT_FALSE(plot.cursorBarsShown()) << x;
    EXPECT_EQ(plot.readout(), "") << x;
    EXPECT_EQ(plot.cursorX(), 150) << "hidden bars keep their place";
  }
  plot.chkCursorClick(false);
  EXPECT_FALSE(plot.cursorBarsShown());
  plot.chkCursorClick(true);
  EXPECT_TRUE(plot.cursorBarsShown());
  EXPECT_EQ(plot.cursorX(), 150) << "they come back there";
  plot.chartMouse(1, 150, 300);
  plot.chkCursorClick(false);
  // With the cursor off, a press empties the readout and does not move the stored position.
  plot.chartMouse(1, 200, 300);
  EXPECT_EQ(plot.readout(), "") << "without the cursor the readout is emptied";
  EXPECT_EQ(plot.cursorX(), 150);
}

}  // namespace
}  // namespace tev::tuning
