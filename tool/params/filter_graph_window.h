#pragma once
// frmSetParamGraph, the filter response plot (filter_graph.h): the gain chart
// cGraph(0) in dB and the phase chart cGraph(1) in degrees over a
// logarithmic frequency axis, the six bound boxes with their "+" and "-"
// buttons, and cmdClose. Modal over the parameter editor, centred on it,
// without control box or taskbar entry; it takes no menu slot and keeps no
// position.
//
// The opener sets the inputs (inputs()) and shows the window modally; its
// first activation computes the responses, sets the caption (text 4705 +
// hMode, English for simplified Chinese) and plots both charts.

#include <QString>

#include "tool/params/filter_graph.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::ui::chart {
class ChartView;
}

namespace tev::params {

class FilterGraphWindow : public windows::CommonDialog, private ChartAxesSink {
  Q_OBJECT
 public:
  explicit FilterGraphWindow(QWidget* owner);
  ~FilterGraphWindow() override;

  FilterInputs& inputs() { return graph_.inputs(); }
  const FilterGraph& graph() const { return graph_; }
  // cGraph(0) or cGraph(1).
  ui::chart::ChartView* chartView(int chart) const;
  // The caption of `hMode` in `wLanguage`.
  static QString captionText(std::int32_t hMode, std::int32_t wLanguage);

 protected:
  void firstActivate() override;

 private:
  void setChartAxes(int chart, const ui::chart::AxisScale& x, const ui::chart::AxisScale& y) override;
  void pressAxisButton(AxisButton button);
  void showAxisRanges();

  FilterGraph graph_;
};

// Opens the plot for `inputs`, modal over `owner`, and returns when it closes.
void showFilterGraph(QWidget* owner, const FilterInputs& inputs);

}  // namespace tev::params
