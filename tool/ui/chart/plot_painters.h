#pragma once
// The layers ChartView draws with over the plotting library: its widget, the
// overlay lines and the frame, and the rectangles they draw in. ChartView's
// own parts; no window includes this.

#include <qcustomplot.h>

#include <QRect>
#include <QString>
#include <vector>

#include "tool/ui/chart/chart_view.h"

namespace tev::ui::chart::detail {

// The overlay lines' layer, the top one.
inline const QString kOverlayLayer = QStringLiteral("tevOverlays");

// The plotting library maps the Y axis from its area's last row (minimum) to
// the row above its first (maximum), and the X axis from its first column to
// the column after its last. Its area therefore lies one row below the plot
// area, so that both axes map as ChartView says: X from the left edge (min)
// to the right edge line (max), Y from the bottom edge line (min) to the top
// edge (max).
inline QRect libraryArea(QRect plotArea) { return plotArea.translated(0, 1); }

// Where traces and overlays may draw: the plot area with its right and bottom
// edge lines, on which the X maximum and the Y minimum lie.
inline QRect drawableArea(QRect plotArea) { return plotArea.adjusted(0, 0, 1, 1); }

// The plotting library clips each layer's drawing to the clip rectangle moved
// up by one row; this undoes that.
inline QRect libraryClip(QRect area) { return area.translated(0, 1); }

// The plotting library's widget. It tells whether its paint buffers are set
// up for the current layers and size, so that one layer alone can be drawn,
// and it leaves out the overlay lines' buffer, the top one, while no line is
// shown: that buffer is then empty.
class PlotWidget : public QCustomPlot {
 public:
  PlotWidget(QWidget* parent, const std::vector<OverlayLine>& overlays) : QCustomPlot(parent), overlays_(overlays) {}
  bool buffersReady() { return !mPaintBuffers.isEmpty() && !hasInvalidatedPaintBuffers(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::vector<OverlayLine>& overlays_;
};

// A layer that draws aliased pixels over the drawable area of the view's plot
// area.
class PlotAreaPainter : public QCPLayerable {
 public:
  PlotAreaPainter(QCustomPlot* plot, const QString& layer, const ChartView& view)
      : QCPLayerable(plot, layer), view_(view) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return libraryClip(drawableArea(view_.plotArea())); }

  const ChartView& view_;
};

// Draws the overlay lines on a layer of their own, so that moving one repaints
// that layer alone.
class OverlayPainter : public PlotAreaPainter {
 public:
  OverlayPainter(QCustomPlot* plot, const ChartView& view, const std::vector<OverlayLine>& lines)
      : PlotAreaPainter(plot, kOverlayLayer, view), lines_(lines) {}

 protected:
  void draw(QCPPainter* painter) override;

 private:
  const std::vector<OverlayLine>& lines_;
};

// Draws the frame: the plot area's four edge lines, pixel for pixel. The
// library's own axis lines leave out the bottom edge line and the last pixel
// of the left and right ones, where a trace at the Y minimum lies.
class FramePainter : public PlotAreaPainter {
 public:
  FramePainter(QCustomPlot* plot, const ChartView& view) : PlotAreaPainter(plot, QStringLiteral("axes"), view) {}

 protected:
  void draw(QCPPainter* painter) override;
};

}  // namespace tev::ui::chart::detail
