#pragma once
// The Bode plot's widget (bode_plot.h): the magnitude chart cGraph(0) and the
// phase chart cGraph(1) over one logarithmic frequency axis, their titles,
// the six locked limit texts with the twelve step buttons, the unit captions
// and, in the full form, the View switches cbWaveEnable(0..2), chkCursor, the
// readout txtCursolView and the two one-pixel magenta cursor bars (overlay
// lines of the charts). Both frequency-response windows place it; the window
// keeps the model.

#include <QWidget>

#include "tool/tuning/bode_plot.h"
#include "tool/ui/window_builder.h"

namespace tev::ui::chart {
class ChartView;
struct ChartMouse;
}  // namespace tev::ui::chart

namespace tev::tuning {

// The cursor bars' colour.
inline constexpr QRgb kCursorColor = 0xffff00ff;

class BodePlotView : public QWidget, private BodeAxesSink {
  Q_OBJECT
 public:
  explicit BodePlotView(BodePlot& plot, QWidget* parent = nullptr);
  ~BodePlotView() override;

  BodePlot& plot() { return plot_; }
  const ui::ControlMap& controls() const { return controls_; }
  // cGraph(0) or cGraph(1).
  ui::chart::ChartView* chartView(int chart) const;
  // The cursor bar over `chart` (picCursorAmp, picCrusorPh) as an overlay id.
  int cursorOverlay(int chart) const { return cursorOverlays_[static_cast<std::size_t>(chart)]; }

  // Shows the model's texts, switches and cursor.
  void refresh();
  // The axis buttons' enable (the measurement's control enables).
  void setAxisButtonsEnabled(bool enabled);

 private:
  void setChartAxes(int chart, const ui::chart::AxisScale& x, const ui::chart::AxisScale& y) override;
  void mouse(const ui::chart::ChartMouse& event);
  void showTexts();
  void showCursor();

  BodePlot& plot_;
  ui::ControlMap controls_;
  std::array<int, 2> cursorOverlays_{-1, -1};
};

}  // namespace tev::tuning
