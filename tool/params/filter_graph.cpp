/*
 * Turns the filter inputs into the two plotted curves. The first activation fills the response
 * table; vPlotResponse then copies the part of the chosen column that lies within the frequency
 * bounds into a chart. An axis press changes the bounds and plots again from that table, so
 * firstActivate has to come before a press for the curves to show computed data.
 */
#include "tool/params/filter_graph.h"

#include <cmath>

#include "tool/services/lang/text_table.h"

namespace tev::params {
namespace {

using ui::chart::AxisScale;
using ui::chart::AxisType;

// Sets a flag for the length of a scope.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  // Clears the flag rather than restoring it, so a scope must not be opened while the flag is
  // already set.
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

FilterGraph::FilterGraph() : texts_(vShowAxisRanges(bounds_)), boGraphPending_(true) {}

bool FilterGraph::captionInEnglish(std::int32_t wLanguage) {
  return wLanguage == services::kLanguageSimplifiedChinese;
}

bool FilterGraph::firstActivate() {
  if (!boGraphPending_) return false;
  response_.computeAll(inputs_);
  vPlotResponse(kGainChart);
  vPlotResponse(kPhaseChart);
  boGraphPending_ = false;
  return true;
}

bool FilterGraph::pressAxisButton(AxisButton button) {
  if (boAxisBusy_) return false;
  // Held until the return, so a press arriving through the sink during the plots is dropped.
  FlagScope busy(boAxisBusy_);
  if (!stepAxis(bounds_, button)) return false;
  texts_ = vShowAxisRanges(bounds_);
  vPlotResponse(kGainChart);
  vPlotResponse(kPhaseChart);
  return true;
}

AxisScale FilterGraph::xAxis() const {
  return {static_cast<double>(bounds_.wFreqMin), static_cast<double>(bounds_.wFreqMax), AxisType::Log};
}

AxisScale FilterGraph::yAxis(int chart) const {
  if (chart == kGainChart) return {static_cast<double>(bounds_.wGainMin), static_cast<double>(bounds_.wGainMax)};
  return {static_cast<double>(bounds_.wPhaseMin), static_cast<double>(bounds_.wPhaseMax)};
}

int FilterGraph::plottedPoints(int chart) const {
  const ui::chart::ChartData& data = this->chart(chart);
  if (data.seriesCount() == 0) return 0;
  return data.lastPoint(0) - data.firstPoint(0) + 1;
}

void FilterGraph::vPlotResponse(int chart) {
  // Checked first because chart() throws for an index outside its array.
  if (chart != kGainChart && chart != kPhaseChart) return;
  ui::chart::ChartData& data = this->chart(chart);
  data.beginBatch();
  data.reset(1, kResponseSlots);
  data.setColor(0, chart == kGainChart ? kGainColor : kPhaseColor);
  data.setLineWidth(0, kResponseLineWidth);
  if (sink_) sink_->setChartAxes(chart, xAxis(), yAxis(chart));

  // Counts the points kept, not the slots: with bounds of 10 to 1000 Hz, slots at 5, 20 and 50 Hz
  // give points 0 and 1 for the last two.
  int n = 0;
  const int hMode = inputs_.hMode;
  if (hMode >= 0 && hMode < kResponseColumns) {
    for (const FilterResponsePoint& slot : response_.column(hMode)) {
      if (slot.dFreq == 0.0) break;
      if (slot.dFreq < bounds_.wFreqMin || slot.dFreq > bounds_.wFreqMax) continue;
      const double value = chart == kGainChart ? slot.dGain : slot.dPhase;
      data.setX(0, n, slot.dFreq);
      // A value that is not finite stays unwritten: the line breaks there.
      if (std::isfinite(value)) data.setY(0, n, value);
      ++n;
    }
  }
  data.setRange(0, 0, n - 1);
  data.endBatch();
}

}  // namespace tev::params
