#pragma once
// The chart control of the tool's windows: a widget that draws one chart data
// set (chart_data.h) over an X and a Y axis, with overlay lines on top. The
// scope, the Bode plot and the filter plot draw through it; none of them
// touches the plotting library underneath.
//
// Geometry is in device-independent pixels: the plot area is a rectangle of
// the widget, which a window can fix to an exact size (the scope's 300 by 300),
// and the value-to-pixel mappings count from its top left corner. A device
// pixel ratio of 2 changes nothing a window sees. The X maximum lies on the
// plot area's right edge line (pixel `width`), the Y minimum on its bottom
// edge line (pixel `height`); traces and overlays are clipped to the plot area
// and these two edge lines.
//
// The chart shows no legend and no tick labels (the windows show their bounds
// in boxes beside it), and the mouse neither zooms nor pans: it belongs to the
// windows' cursors, which get its press, move and release as signals.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "tool/ui/chart/axis_scale.h"
#include "tool/ui/chart/chart_data.h"

class QPainter;

namespace tev::ui::chart {

// Button mask: the buttons that take part in a mouse event (the one pressed or
// released, and those held).
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
// Modifier mask.
inline constexpr int kShiftKey = 1;
inline constexpr int kCtrlKey = 2;
inline constexpr int kAltKey = 4;

struct ChartMouse {
  int button = 0;  // button mask
  int shift = 0;   // modifier mask
  QPointF chart;   // pixels from the chart's top left corner
  QPointF plot;    // pixels from the plot area's top left corner
};

enum class LineOrientation { Vertical, Horizontal };
enum class LinePlace {
  Pixel,  // `position` counts pixels from the plot area's left (vertical) or top edge
  Value,  // `position` is a value of the X (vertical) or Y axis
};
enum class LineStyle { Solid, Dashed };

// A one-pixel line across the plot area, drawn over the traces.
struct OverlayLine {
  LineOrientation orientation = LineOrientation::Vertical;
  LinePlace place = LinePlace::Pixel;
  double position = 0.0;
  QColor color = Qt::black;
  LineStyle style = LineStyle::Solid;
  bool shown = true;
};

class ChartView : public QWidget, private ChartDataListener {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  // The data set drawn: the view's own one, or one attached from a model.
  ChartData& data() { return *data_; }
  const ChartData& data() const { return *data_; }
  // Draws `data` from now on. The view forgets it when it is destroyed first.
  void attach(ChartData& data);
  // Draws the view's own data set again.
  void detach();

  // Axes. Bounds that cannot be drawn (not finite, or not above 0 on a log
  // axis) are refused: the call returns false and the axis stays. Equal bounds
  // are drawn as an axis on which only that value has a place, at its start.
  bool setXAxis(const AxisScale& axis);
  bool setYAxis(const AxisScale& axis);
  const AxisScale& xAxis() const { return xAxis_; }
  const AxisScale& yAxis() const { return yAxis_; }
  // Grid of a linear axis: `x` by `y` divisions (10 by 10 by default). A log
  // axis draws a line at each decade and fainter ones at 2 to 9 times it.
  void setDivisions(int x, int y);
  // Tick labels beside the axes: off by default.
  void setTickLabelsShown(bool shown);

  // The plot area, in pixels of the widget.
  QRect plotArea() const;
  // Fixes the plot area to `size`, centred in the widget; an empty size lets
  // it fill the widget but for the right and bottom edge lines.
  void setPlotAreaSize(QSize size);
  // Pixels from the plot area's left (X) or top (Y) edge, and back.
  double xToPixel(double x) const;
  double pixelToX(double pixel) const;
  double yToPixel(double y) const;
  double pixelToY(double pixel) const;

  // Overlay lines, by the id addOverlay gives. Changing one repaints the
  // overlays alone; the traces are not drawn again.
  int addOverlay(const OverlayLine& line);
  void setOverlay(int id, const OverlayLine& line);
  void moveOverlay(int id, double position);
  void showOverlay(int id, bool shown);
  const OverlayLine& overlay(int id) const;

  // Draws the chart, as the widget shows it, into `target` of any painter
  // (a printer's, a picture's, an image's), scaled to fit.
  void paintTo(QPainter& painter, const QRectF& target) const;
  // The chart drawn into an image of `size` device-independent pixels.
  QImage toImage(QSize size, qreal devicePixelRatio = 1.0) const;

  // Counters, for tests and benchmarks: replots (everything, or the traces
  // alone after a change of the data), repaints of the overlays alone, series
  // drawn anew from their data, and appends of new points.
  std::uint64_t replotCount() const { return replots_; }
  std::uint64_t overlayRepaintCount() const { return overlayRepaints_; }
  std::uint64_t seriesBuildCount() const { return seriesBuilds_; }
  std::uint64_t appendCount() const { return appends_; }
  // Draws of appended points alone over the traces already drawn.
  std::uint64_t appendDrawCount() const { return appendDraws_; }

 signals:
  void mousePressed(const tev::ui::chart::ChartMouse& event);
  void mouseMoved(const tev::ui::chart::ChartMouse& event);
  void mouseReleased(const tev::ui::chart::ChartMouse& event);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Plot;

  void chartDataChanged(const ChartData& data, const ChartChanges& changes) override;
  void chartDataDestroyed(const ChartData& data) override;
  void applyChanges(const ChartChanges& changes);
  void rebuildAll();
  void applyAxes();
  void applyLayout();
  // What a redraw draws again: the overlay lines, the traces, or everything
  // (axes, geometry or the data set drawn changed).
  static constexpr unsigned kOverlays = 1;
  static constexpr unsigned kTraces = 2;
  static constexpr unsigned kWhole = 4;
  // Only points appended after the drawn ones: they alone are drawn over the
  // traces' buffer (the rest of the traces stays as drawn).
  static constexpr unsigned kAppends = 8;
  static constexpr int kRedrawAll = -2;
  bool appendsOnly(const ChartChanges& changes) const;
  // Draws the appended points alone; false when the traces must be drawn anew.
  bool drawAppends();
  // Draws `parts` and what is pending now, or after the data set's batch.
  void draw(unsigned parts);
  void replot();
  void repaintOverlays();
  OverlayLine& overlayAt(int id);

  std::unique_ptr<ChartData> own_;
  ChartData* data_ = nullptr;
  AxisScale xAxis_{0.0, 1.0, AxisType::Linear};
  AxisScale yAxis_{0.0, 1.0, AxisType::Linear};
  int xDivisions_ = 10;
  int yDivisions_ = 10;
  QSize fixedPlotSize_;
  std::vector<OverlayLine> overlays_;
  unsigned pending_ = kWhole;  // parts waiting to be drawn
  std::uint64_t replots_ = 0;
  std::uint64_t overlayRepaints_ = 0;
  std::uint64_t seriesBuilds_ = 0;
  std::uint64_t appends_ = 0;
  std::uint64_t appendDraws_ = 0;
  std::unique_ptr<Plot> plot_;
};

}  // namespace tev::ui::chart
