// The filter response plot's behaviour without widgets: the load, the first
// activation, the points each chart gets for the frequency bounds, the axis
// buttons that plot again without computing, and the undefined inputs that
// leave gaps instead of non-finite values in the charts' data sets.

#include "tool/params/filter_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tool/params/filter_inputs_fixture.h"

namespace tev::params {
namespace {

using ui::chart::AxisScale;
using ui::chart::AxisType;
using ui::chart::ChartData;

// Records the axes each plot sets, and whether the chart's data set was in
// a batch then.
class RecordingAxes : public ChartAxesSink {
 public:
  // Each entry is a copy taken at the moment of the call, so later plots add entries and leave
  // earlier ones as they were. A plot of both charts adds two entries, the gain chart first.
  struct Call {
    int chart;
    AxisScale x;
    AxisScale y;
    bool inBatch;
  };
  // The recorder keeps a reference to the graph it reads from, so the graph has to outlive it. The
  // tests declare the graph first and the recorder second for that reason.
  explicit RecordingAxes(FilterGraph& graph) : graph_(graph) {}
  void setChartAxes(int chart, const AxisScale& x, const AxisScale& y) override {
    // The batch state is read here, inside the callback, because the plot may have closed the
    // batch by the time a test looks at the record. The entry is stored before the hook runs, so
    // nothing the hook does can alter it.
    calls.push_back({chart, x, y, graph_.chart(chart).inBatch()});
    if (onCall) onCall();
  }
  std::vector<Call> calls;
  // An optional hook that runs in the middle of a plot, while the press or activation that caused
  // it is still being handled. An empty function counts as false in the check above, so assigning
  // nullptr detaches it.
  std::function<void()> onCall;

 private:
  FilterGraph& graph_;
};

// The points of chart `chart` as (x, y); y is NaN where the point has none.
std::vector<std::pair<double, double>> plotted(const FilterGraph& graph, int chart) {
  // Only series 0 is read, and both ends of the point range are included. When the last point lies
  // before the first, the result is empty. NaN never equals itself, so exact comparisons of these
  // pairs suit only inputs that give finite values; tests with gaps read the data set directly.
  std::vector<std::pair<double, double>> points;
  const ChartData& data = graph.chart(chart);
  for (int point = data.firstPoint(0); point <= data.lastPoint(0); ++point) {
    points.emplace_back(data.x(0, point).value_or(NAN), data.y(0, point).value_or(NAN));
  }
  return points;
}

TEST(FilterGraph, LoadSetsDefaultsAndWaitsForTheFirstActivation) {
  // Nothing is activated here. The charts have no series yet, while the bounds, range texts and
  // axes already answer from the default bounds.
  FilterGraph graph;
  EXPECT_TRUE(graph.boGraphPending());
  EXPECT_FALSE(graph.boAxisBusy());
  EXPECT_EQ(graph.bounds(), AxisBounds{});
  EXPECT_EQ(graph.rangeTexts(), vShowAxisRanges(AxisBounds{}));
  EXPECT_EQ(graph.chart(kGainChart).seriesCount(), 0);
  EXPECT_EQ(graph.chart(kPhaseChart).seriesCount(), 0);
  EXPECT_EQ(graph.xAxis(), (AxisScale{1.0, 10000.0, AxisType::Log}));
  EXPECT_EQ(graph.yAxis(kGainChart), (AxisScale{-60.0, 20.0, AxisType::Linear}));
  EXPECT_EQ(graph.yAxis(kPhaseChart), (AxisScale{-180.0, 90.0, AxisType::Linear}));
}

TEST(FilterGraph, FirstActivationComputesAndPlotsOnceLaterOnesChangeNothing) {
  FilterGraph graph;
  RecordingAxes axes(graph);
  // The sink is attached and the inputs are set before the activation, because the first
  // activation is the one that reads the inputs and reports the axes.
  graph.setAxesSink(&axes);
  graph.inputs() = allFilters(kNotch1Column);
  ASSERT_TRUE(graph.firstActivate());
  EXPECT_FALSE(graph.boGraphPending());

  const auto& notch = graph.response().column(kNotch1Column);
  // Slot 65 lies at 490.37 Hz, just below the notch centre of 500 Hz, so a gain of about -28 dB
  // shows that the response was computed from these inputs.
  EXPECT_NEAR(notch[65].dGain, -28.21, 0.01);
  const auto gain = plotted(graph, kGainChart);
  const auto phase = plotted(graph, kPhaseChart);
  // Both frequency bounds are inclusive: slot 0 is exactly 1 Hz and slot 97 exactly 10000 Hz,
  // which gives 97 - 0 + 1 = 98 points.
  ASSERT_EQ(gain.size(), 98u) << "slots 0 to 97 at the default bounds";
  ASSERT_EQ(phase.size(), 98u);
  for (std::size_t slot = 0; slot < gain.size(); ++slot) {
    // The comparison is exact because the charts must hold the computed numbers unchanged, with
    // the same frequency for gain and phase.
    EXPECT_EQ(gain[slot], std::pair(notch[slot].dFreq, notch[slot].dGain)) << "slot " << slot;
    EXPECT_EQ(phase[slot], std::pair(notch[slot].dFreq, notch[slot].dPhase)) << "slot " << slot;
  }
  EXPECT_EQ(graph.chart(kGainChart).color(0), kGainColor);
  EXPECT_EQ(graph.chart(kPhaseChart).color(0), kPhaseColor);
  ASSERT_EQ(axes.calls.size(), 2u);
  EXPECT_EQ(axes.calls[0].chart, kGainChart);
  EXPECT_EQ(axes.calls[0].x, (AxisScale{1.0, 10000.0, AxisType::Log}));
  EXPECT_EQ(axes.calls[0].y, (AxisScale{-60.0, 20.0, AxisType::Linear}));
  EXPECT_TRUE(axes.calls[0].inBatch) << "the axes change with the data, drawn once";
  EXPECT_EQ(axes.calls[1].chart, kPhaseChart);
  EXPECT_EQ(axes.calls[1].y, (AxisScale{-180.0, 90.0, AxisType::Linear}));

  // A later activation with other inputs neither computes nor plots.
  graph.inputs() = allFilters(kLowHighColumn);
  // Both the shown column and the notch centre now differ from what was plotted, so either a new
  // plot or a new computation would have something different to show.
  graph.inputs().wFm1 = 800;
  EXPECT_FALSE(graph.firstActivate());
  EXPECT_EQ(graph.response().column(kNotch1Column), notch);
  // These points were copied before the inputs changed. A second plot would have put the low/high
  // column in the chart and broken the equality.
  EXPECT_EQ(plotted(graph, kGainChart), gain);
  EXPECT_EQ(axes.calls.size(), 2u);
}

// The frequency bounds set by presses from the defaults, and the slots
// plotted.
struct FrequencyWindow {
  // The name also becomes the suffix of the generated test's name, so it may hold only letters,
  // digits and underscores. Both slots are inclusive.
  std::string name;
  std::vector<AxisButton> presses;
  std::int32_t min;
  std::int32_t max;
  std::size_t firstSlot;
  std::size_t lastSlot;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// test fails, instead of the raw bytes of the struct.
void PrintTo(const FrequencyWindow& row, std::ostream* out) { *out << row.name; }

class FilterGraphFrequencyWindow : public ::testing::TestWithParam<FrequencyWindow> {};

TEST_P(FilterGraphFrequencyWindow, PlotsTheSlotsWithinTheBounds) {
  const FrequencyWindow& row = GetParam();
  // Every column is tried with the same presses, since the choice of slots depends on the
  // frequency bounds and not on which response is shown. Each round needs a new graph because a
  // graph computes only on its first activation.
  for (std::int32_t hMode = 0; hMode < kResponseColumns; ++hMode) {
    FilterGraph graph;
    graph.inputs() = allFilters(hMode);
    graph.firstActivate();
    // Each press has to be accepted. A refused one would leave the bounds a step short, and the
    // checks below would then compare the wrong window.
    for (AxisButton button : row.presses) ASSERT_TRUE(graph.pressAxisButton(button));
    EXPECT_EQ(graph.bounds().wFreqMin, row.min);
    EXPECT_EQ(graph.bounds().wFreqMax, row.max);
    const auto& column = graph.response().column(hMode);
    for (int chart : {kGainChart, kPhaseChart}) {
      const auto points = plotted(graph, chart);
      ASSERT_EQ(points.size(), row.lastSlot - row.firstSlot + 1) << "hMode " << hMode << " chart " << chart;
      EXPECT_EQ(graph.plottedPoints(chart), static_cast<int>(points.size()));
      for (std::size_t n = 0; n < points.size(); ++n) {
        // Points are numbered from the first slot inside the window. With bounds 100 to 1000,
        // point 0 is slot 49 and point 23 is slot 72.
        const FilterResponsePoint& slot = column[row.firstSlot + n];
        EXPECT_EQ(points[n], std::pair(slot.dFreq, chart == kGainChart ? slot.dGain : slot.dPhase));
      }
      EXPECT_EQ(graph.xAxis(), (AxisScale{double(row.min), double(row.max), AxisType::Log}));
    }
  }
}

// Each frequency press moves a bound by one decade, so two presses of the minimum go 1, 10, 100.
// Slot 48 at 97.02 Hz then falls outside and slot 49 at 106.72 Hz is the first inside; at the top,
// slot 72 at 955.59 Hz is inside 1000 and slot 73 at 1051.15 Hz is not. The "defaults" row presses
// a gain button, which plots again with the frequency window unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterGraphFrequencyWindow,
    ::testing::Values(
        FrequencyWindow{"defaults", {AxisButton::GainMinPlus}, 1, 10000, 0, 97},
        FrequencyWindow{"hundredToThousand",
                        {AxisButton::FreqMinPlus, AxisButton::FreqMinPlus, AxisButton::FreqMaxMinus}, 100, 1000, 49,
                        72},
        FrequencyWindow{"thousandToTenThousand",
                        {AxisButton::FreqMinPlus, AxisButton::FreqMinPlus, AxisButton::FreqMinPlus}, 1000, 10000, 73,
                        97},
        FrequencyWindow{"oneToTen",
                        {AxisButton::FreqMaxMinus, AxisButton::FreqMaxMinus, AxisButton::FreqMaxMinus}, 1, 10, 0,
                        24}),
    [](const auto& info) { return info.param.name; });

TEST(FilterGraph, PointCountsForTheTwoUpperDecades) {
  FilterGraph graph;
  graph.inputs() = allFilters(kTotalColumn);
  graph.firstActivate();
  graph.pressAxisButton(AxisButton::FreqMinPlus);
  graph.pressAxisButton(AxisButton::FreqMinPlus);
  graph.pressAxisButton(AxisButton::FreqMaxMinus);
  EXPECT_EQ(graph.plottedPoints(kGainChart), 24);
  EXPECT_NEAR(plotted(graph, kGainChart).front().first, 106.72, 0.01);
  EXPECT_NEAR(plotted(graph, kGainChart).back().first, 955.59, 0.01);
  // The maximum goes back to 10000 first, so the minimum can step from 100 to 1000 without meeting
  // it. The window is then slots 73 to 97, which is 25 points.
  graph.pressAxisButton(AxisButton::FreqMaxPlus);
  graph.pressAxisButton(AxisButton::FreqMinPlus);
  EXPECT_EQ(graph.plottedPoints(kPhaseChart), 25);
  EXPECT_NEAR(plotted(graph, kPhaseChart).front().first, 1051.15, 0.01);
  // The last frequency is compared exactly because the sweep ends on 10000 itself, whereas the
  // other expected values are rounded to two decimals.
  EXPECT_EQ(plotted(graph, kPhaseChart).back().first, 10000.0);
}

TEST(FilterGraph, AnAxisButtonPlotsAgainWithoutComputing) {
  FilterGraph graph;
  RecordingAxes axes(graph);
  graph.setAxesSink(&axes);
  graph.inputs() = allFilters(kNotch1Column);
  graph.firstActivate();
  // This is a copy, so the comparison after the press sets the old numbers against whatever the
  // graph holds then.
  const FilterResponseTable table = graph.response().table();
  graph.inputs().wFm1 = 800;  // would move the notch if computed again
  // The first activation has already recorded two calls. Dropping them makes the counts below
  // belong to the press alone.
  axes.calls.clear();

  EXPECT_TRUE(graph.pressAxisButton(AxisButton::GainMaxMinus));
  EXPECT_EQ(graph.response().table(), table);
  EXPECT_EQ(graph.rangeTexts().gainMax, "0");
  // Only the gain maximum moved, from 20 to 0, yet the phase chart is plotted as well and reports
  // its unchanged range.
  ASSERT_EQ(axes.calls.size(), 2u) << "both charts plotted";
  EXPECT_EQ(axes.calls[0].y, (AxisScale{-60.0, 0.0, AxisType::Linear}));
  EXPECT_EQ(axes.calls[1].y, (AxisScale{-180.0, 90.0, AxisType::Linear}));
  // The minimum is still 1 Hz, so point number and slot number agree here.
  EXPECT_EQ(plotted(graph, kGainChart)[65].second, table[kNotch1Column][65].dGain);

  // A press whose condition fails plots nothing.
  axes.calls.clear();
  // The phase maximum still has its default of 90, from which this button takes no step. A refused
  // press returns false and never reaches the axes sink.
  EXPECT_FALSE(graph.pressAxisButton(AxisButton::PhaseMaxPlus));
  EXPECT_TRUE(axes.calls.empty());
}

TEST(FilterGraph, APressWhileAnotherIsHandledIsIgnored) {
  FilterGraph graph;
  RecordingAxes axes(graph);
  graph.setAxesSink(&axes);
  graph.inputs() = allFilters(kNotch1Column);
  graph.firstActivate();
  // Starting from true makes the later check meaningful: it can become false only if the hook ran
  // and the press inside it was refused.
  bool nested = true;
  // The hook runs once for each chart of the outer press. Refusing the nested press also ends the
  // recursion, since an accepted one would plot and call this hook again.
  axes.onCall = [&] {
    EXPECT_TRUE(graph.boAxisBusy());
    nested = graph.pressAxisButton(AxisButton::GainMinPlus);
  };
  EXPECT_TRUE(graph.pressAxisButton(AxisButton::GainMaxMinus));
  EXPECT_FALSE(nested);
  EXPECT_EQ(graph.bounds().wGainMin, -60) << "the nested press took no step";
  EXPECT_FALSE(graph.boAxisBusy());
  axes.onCall = nullptr;
  // The same button works once the first press is finished, so the refusal above came from the
  // busy state and not from the button's own condition.
  EXPECT_TRUE(graph.pressAxisButton(AxisButton::GainMinPlus));
}

TEST(FilterGraph, TheTotalWithTheFourFiltersOffShowsNoPoints) {
  FilterGraph graph;
  graph.inputs() = allFilters(kTotalColumn);
  // The other two filters stay on, which shows that they add nothing to the total.
  graph.inputs().boMode1 = graph.inputs().boMode2 = graph.inputs().boMode3 = graph.inputs().boMode4 = false;
  graph.firstActivate();
  EXPECT_EQ(graph.plottedPoints(kGainChart), 0);
  EXPECT_EQ(graph.plottedPoints(kPhaseChart), 0);
  // The series exists although it has no points. Before the first activation there is no series at
  // all.
  EXPECT_EQ(graph.chart(kGainChart).seriesCount(), 1);
}

TEST(FilterGraph, AModeOutsideTheColumnsPlotsNothing) {
  // The valid columns are 0 to 6, so -1 and 7 are the nearest values outside on either side.
  // Activation still has to run through without plotting a point.
  for (std::int32_t hMode : {-1, 7, 100}) {
    FilterGraph graph;
    graph.inputs() = allFilters(hMode);
    graph.firstActivate();
    EXPECT_EQ(graph.plottedPoints(kGainChart), 0) << hMode;
    EXPECT_EQ(graph.plottedPoints(kPhaseChart), 0) << hMode;
  }
}

TEST(FilterGraph, CaptionIdAndLanguage) {
  FilterGraph graph;
  for (std::int32_t hMode = 0; hMode <= 6; ++hMode) {
    // The id follows the mode directly, without an activation: mode 0 gives 4705 and mode 6 gives
    // 4711.
    graph.inputs().hMode = hMode;
    EXPECT_EQ(graph.captionTextId(), 4705 + hMode);
  }
  EXPECT_FALSE(FilterGraph::captionInEnglish(0));
  EXPECT_FALSE(FilterGraph::captionInEnglish(1));
  EXPECT_TRUE(FilterGraph::captionInEnglish(2));
  EXPECT_FALSE(FilterGraph::captionInEnglish(3)) << "traditional Chinese keeps its own caption here";
}

// Inputs for which the formulas are undefined: no value that is not finite
// reaches a chart; such slots are points without a value (gaps), the others
// are drawn.
struct UndefinedPlot {
  std::string name;
  std::function<void(FilterInputs&)> set;
  std::int32_t hMode;
  int gainDrawn;   // of the 98 points
  int phaseDrawn;
};
void PrintTo(const UndefinedPlot& row, std::ostream* out) { *out << row.name; }

class FilterGraphUndefinedInputs : public ::testing::TestWithParam<UndefinedPlot> {};

TEST_P(FilterGraphUndefinedInputs, LeaveGapsAndDrawTheFiniteSlots) {
  const UndefinedPlot& row = GetParam();
  FilterGraph graph;
  graph.inputs() = allFilters(row.hMode);
  // The row's change comes after the common inputs, so it overrides one of them, and before the
  // activation, which reads the inputs once.
  row.set(graph.inputs());
  ASSERT_TRUE(graph.firstActivate());
  const auto& column = graph.response().column(row.hMode);
  for (int chart : {kGainChart, kPhaseChart}) {
    const ChartData& data = graph.chart(chart);
    // A gap still counts as a plotted point, so the number stays 98 even when nothing can be
    // drawn.
    ASSERT_EQ(graph.plottedPoints(chart), 98) << "chart " << chart;
    int drawn = 0;
    for (int point = 0; point < data.pointCount(); ++point) {
      const std::optional<double> x = data.x(0, point);
      const std::optional<double> y = data.y(0, point);
      if (x) {
        EXPECT_TRUE(std::isfinite(*x)) << "chart " << chart << " point " << point;
      }
      if (y) {
        EXPECT_TRUE(std::isfinite(*y)) << "chart " << chart << " point " << point;
      }
      // The finite checks above cover every point the data set holds, while the comparison with
      // the response is limited to the 98 computed slots. At the default bounds, point and slot
      // numbers are the same.
      if (point > 97) continue;
      const FilterResponsePoint& slot = column[static_cast<std::size_t>(point)];
      const double value = chart == kGainChart ? slot.dGain : slot.dPhase;
      EXPECT_EQ(data.drawable(0, point), std::isfinite(value)) << "chart " << chart << " point " << point;
      drawn += data.drawable(0, point);
    }
    EXPECT_EQ(drawn, chart == kGainChart ? row.gainDrawn : row.phaseDrawn) << "chart " << chart;
  }
}

// A notch Q of 0 loses gain and phase in every slot. A notch centre of 1 Hz hits only slot 0,
// whose frequency is exactly 1, so 97 points remain. A corner of 0 loses every gain but leaves all
// 98 phases finite. The total has the same gaps as the filter that caused them.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterGraphUndefinedInputs,
    ::testing::Values(UndefinedPlot{"notchQ0", [](auto& in) { in.wQ1 = 0; }, kNotch1Column, 0, 0},
                      UndefinedPlot{"notchQ0Total", [](auto& in) { in.wQ1 = 0; }, kTotalColumn, 0, 0},
                      UndefinedPlot{"notch2Q0", [](auto& in) { in.wQ2 = 0; }, kNotch2Column, 0, 0},
                      UndefinedPlot{"notchCentre1Hz", [](auto& in) { in.wFm1 = 1; }, kNotch1Column, 97, 97},
                      UndefinedPlot{"notchCentre1HzTotal", [](auto& in) { in.wFm1 = 1; }, kTotalColumn, 97, 97},
                      UndefinedPlot{"lowCorner0", [](auto& in) { in.wFl = 0; }, kLowHighColumn, 0, 98},
                      UndefinedPlot{"highCorner0", [](auto& in) { in.wFh = 0; }, kLowHighColumn, 0, 98},
                      UndefinedPlot{"highCorner0Total", [](auto& in) { in.wFh = 0; }, kTotalColumn, 0, 98},
                      UndefinedPlot{"fbCorner0", [](auto& in) { in.wFo1 = 0; }, kFbFilterColumn, 0, 98},
                      UndefinedPlot{"corner26At0", [](auto& in) { in.wFo2 = 0; }, kCorner26Column, 0, 98},
                      UndefinedPlot{"corner28At0", [](auto& in) { in.wFo3 = 0; }, kCorner28Column, 0, 98}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tev::params
