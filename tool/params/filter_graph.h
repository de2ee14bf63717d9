#pragma once
// The filter response plot's behaviour without widgets: what the window does
// from its load to its close. It keeps the inputs the opener hands over, the
// response table, the axis bounds with their box texts, and the data sets of
// the gain chart (0) and the phase chart (1), which the window's chart views
// draw.
//
//   load              default bounds, box texts, boGraphPending set
//   first activation  every column computed or cleared, the total, both
//                     charts plotted, boGraphPending cleared
//   axis button       a bound moved: box texts and both charts plotted again
//                     from the same table, nothing computed
//
// A slot whose plotted value (gain or phase) is not finite is written as a
// point without a Y value: the chart leaves a gap there and draws the others.
// UI thread only.

#include <array>
#include <cstdint>

#include "tool/params/filter_axes.h"
#include "tool/params/filter_response.h"
#include "tool/ui/chart/axis_scale.h"
#include "tool/ui/chart/chart_data.h"

namespace tev::params {

inline constexpr int kGainChart = 0;
inline constexpr int kPhaseChart = 1;

// The series' look.
inline constexpr ui::chart::Rgb kGainColor{0, 0, 224};
inline constexpr ui::chart::Rgb kPhaseColor{208, 0, 0};
inline constexpr double kResponseLineWidth = 2.0;

// The caption's text id: 4705 + hMode.
inline constexpr std::int32_t kFilterCaptionBase = 4705;

// Where a plot sets its chart's axes (the window's chart views). Called
// while the chart's data set is in a batch, so that a view draws once.
class ChartAxesSink {
 public:
  virtual void setChartAxes(int chart, const ui::chart::AxisScale& x, const ui::chart::AxisScale& y) = 0;

 protected:
  ~ChartAxesSink() = default;
};

class FilterGraph {
 public:
  // The load: default bounds and their texts, boGraphPending set, both
  // charts empty.
  FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // The inputs; the opener sets them before the first activation.
  FilterInputs& inputs() { return inputs_; }
  const FilterInputs& inputs() const { return inputs_; }

  // The first activation: computes, then plots both charts. Only while
  // boGraphPending is set; false when it was not.
  bool firstActivate();

  // A click of an axis button: ignored while boAxisBusy is set; otherwise
  // the step is taken when its condition holds, and then the box texts and
  // both charts are drawn again. True when a bound changed.
  bool pressAxisButton(AxisButton button);

  // Writes `hMode`'s column into chart 0 (gain) or 1 (phase): the slots in
  // wFreqMin .. wFreqMax up to the first with no frequency. An `hMode`
  // outside 0 to 6 plots no points.
  void vPlotResponse(int chart);

  // The caption's text id (4705 + hMode), and whether it is shown in English
  // for the language: only for simplified Chinese (2).
  std::int32_t captionTextId() const { return kFilterCaptionBase + inputs_.hMode; }
  static bool captionInEnglish(std::int32_t wLanguage);

  const FilterResponse& response() const { return response_; }
  const AxisBounds& bounds() const { return bounds_; }
  const AxisRangeTexts& rangeTexts() const { return texts_; }
  bool boGraphPending() const { return boGraphPending_; }
  bool boAxisBusy() const { return boAxisBusy_; }

  ui::chart::ChartData& chart(int chart) { return charts_.at(static_cast<std::size_t>(chart)); }
  const ui::chart::ChartData& chart(int chart) const { return charts_.at(static_cast<std::size_t>(chart)); }
  // The axes the last plot of the chart set: logarithmic frequency, linear
  // gain or phase.
  ui::chart::AxisScale xAxis() const;
  ui::chart::AxisScale yAxis(int chart) const;
  // The number of points the last plot of the chart wrote, gaps included.
  int plottedPoints(int chart) const;

  void setAxesSink(ChartAxesSink* sink) { sink_ = sink; }

 private:
  FilterInputs inputs_;
  FilterResponse response_;
  AxisBounds bounds_;
  AxisRangeTexts texts_;
  bool boGraphPending_ = false;
  bool boAxisBusy_ = false;
  std::array<ui::chart::ChartData, 2> charts_;
  ChartAxesSink* sink_ = nullptr;
};

}  // namespace tev::params
