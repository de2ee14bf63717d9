/*
 * Paints the frame and the overlay lines in whole pixels and puts the widget's paint buffers on
 * screen. Both painters take their geometry from ChartView::plotArea() and go one pixel beyond its
 * width and height, to the right and bottom edge lines. While no overlay line is shown, the widget
 * leaves out the topmost buffer.
 */
#include "tool/ui/chart/plot_painters.h"

#include <algorithm>
#include <cmath>

namespace tev::ui::chart::detail {
namespace {

const QColor kFrameColor(0, 0, 0);
constexpr int kDashOn = 4;   // dashed overlays: pixels drawn, then
constexpr int kDashOff = 2;  // pixels left out

}  // namespace

void PlotWidget::paintEvent(QPaintEvent* event) {
  const bool overlaysShown = std::any_of(overlays_.begin(), overlays_.end(), [](const auto& l) { return l.shown; });
  // The short way holds only if the last buffer belongs to the overlay layer alone; in other cases
  // the library paints everything itself.
  if (overlaysShown || mPaintBuffers.size() < 2 || layer(layerCount() - 1)->name() != kOverlayLayer ||
      bufferDevicePixelRatio() != devicePixelRatioF()) {
    QCustomPlot::paintEvent(event);
    return;
  }
  QCPPainter painter(this);
  if (!painter.isActive()) return;
  if (mBackgroundBrush.style() != Qt::NoBrush) painter.fillRect(mViewport, mBackgroundBrush);
  drawBackground(&painter);
  // Stops one short of the end, from the bottom buffer up.
  for (qsizetype buffer = 0; buffer + 1 < mPaintBuffers.size(); ++buffer) mPaintBuffers.at(buffer)->draw(&painter);
}

void OverlayPainter::draw(QCPPainter* painter) {
  const QRect area = view_.plotArea();
  for (const OverlayLine& line : lines_) {
    if (!line.shown) continue;
    const bool vertical = line.orientation == LineOrientation::Vertical;
    double position = line.position;
    if (line.place == LinePlace::Value) position = vertical ? view_.xToPixel(position) : view_.yToPixel(position);
    // Across the plot area with its edge lines; a line beside it is not drawn.
    const int length = (vertical ? area.height() : area.width()) + 1;
    const int across = (vertical ? area.width() : area.height()) + 1;
    // Written as a negated range so that NaN is refused too, before the conversion to int. An area
    // 300 wide takes vertical lines at positions below 301.
    if (!(position > -1.0 && position < across)) continue;
    const int offset = static_cast<int>(std::floor(position + 0.5));
    // Solid: one run over the whole length; dashed: runs of kDashOn pixels
    // with kDashOff between them.
    const int step = line.style == LineStyle::Dashed ? kDashOn + kDashOff : length;
    const int run = line.style == LineStyle::Dashed ? kDashOn : length;
    for (int start = 0; start < length; start += step) {
      // Cuts the last dash at the edge: over 301 pixels dashes start every 6, and the one at 300
      // is 1 pixel long. A solid line takes one pass.
      const int size = std::min(run, length - start);
      const QRect piece = vertical ? QRect(area.left() + offset, area.top() + start, 1, size)
                                   : QRect(area.left() + start, area.top() + offset, size, 1);
      painter->fillRect(piece, line.color);
    }
  }
}

void FramePainter::draw(QCPPainter* painter) {
  const QRect area = view_.plotArea();
  const int across = area.width() + 1;
  const int down = area.height() + 1;
  painter->fillRect(QRect(area.left(), area.top(), across, 1), kFrameColor);
  // Uses top plus height because QRect::bottom() is one pixel less, the last row inside the area:
  // a top of 49 and a height of 300 put this line at 349.
  painter->fillRect(QRect(area.left(), area.top() + area.height(), across, 1), kFrameColor);
  painter->fillRect(QRect(area.left(), area.top(), 1, down), kFrameColor);
  painter->fillRect(QRect(area.left() + area.width(), area.top(), 1, down), kFrameColor);
}

}  // namespace tev::ui::chart::detail
