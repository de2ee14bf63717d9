#include "tool/ui/chart/chart_view.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace tev::ui::chart {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
const QString kOverlayLayer = QStringLiteral("tevOverlays");
const QColor kFrameColor(0, 0, 0);
const QColor kGridColor(160, 160, 160);
const QColor kSubGridColor(208, 208, 208);
constexpr int kDashOn = 4;   // dashed overlays: pixels drawn, then
constexpr int kDashOff = 2;  // pixels left out
// Room for tick labels when they are shown and the plot area is not fixed.
constexpr int kLabelMarginLeft = 48;
constexpr int kLabelMarginBottom = 20;

// The plotting library maps the Y axis from its area's last row (minimum) to
// the row above its first (maximum), and the X axis from its first column to
// the column after its last. Its area therefore lies one row below the plot
// area, so that both axes map as ChartView says: X from the left edge (min)
// to the right edge line (max), Y from the bottom edge line (min) to the top
// edge (max).
QRect libraryArea(QRect plotArea) { return plotArea.translated(0, 1); }

// Where traces and overlays may draw: the plot area with its right and bottom
// edge lines, on which the X maximum and the Y minimum lie.
QRect drawableArea(QRect plotArea) { return plotArea.adjusted(0, 0, 1, 1); }

// The plotting library clips each layer's drawing to the clip rectangle moved
// up by one row; this undoes that.
QRect libraryClip(QRect area) { return area.translated(0, 1); }

// A pixel position that is drawn (a NaN or infinite one breaks the line).
bool finite(const QPointF& point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

// The mapping of a graph's points to pixels. With a linear key axis along X
// and a linear value axis along Y, neither reversed, it is worked out here
// with the plotting library's arithmetic step by step, key and value side by
// side in one vector, so that the pixels are the same to the last bit
// without two library calls (and two divisions one after the other) per
// point; else the library maps. It is checked against the library at the
// ends of each line before it is used.
class PointMapping {
 public:
  using Pair = double __attribute__((vector_size(16)));  // key or X, value or Y

  PointMapping(const QCPAxis& keys, const QCPAxis& values) : keys_(keys), values_(values) {
    own_ = keys.orientation() == Qt::Horizontal && values.orientation() == Qt::Vertical &&
           keys.scaleType() == QCPAxis::stLinear && values.scaleType() == QCPAxis::stLinear && !keys.rangeReversed() &&
           !values.rangeReversed();
    const QRect keyRect = keys.axisRect()->rect();
    const QRect valueRect = values.axisRect()->rect();
    lower_ = Pair{keys.range().lower, values.range().lower};
    size_ = Pair{keys.range().size(), values.range().size()};
    extent_ = Pair{static_cast<double>(keyRect.width()), static_cast<double>(valueRect.height())};
    // X counts from the left edge, Y up from the bottom edge: x = t + left,
    // y = bottom - t, the latter as bottom + (-t), the same to the bit.
    sign_ = Pair{1.0, -1.0};
    origin_ = Pair{static_cast<double>(keyRect.left()), static_cast<double>(valueRect.bottom())};
  }

  bool own() const { return own_; }

  QPointF operator()(const QCPGraphData& point) const {
    const Pair pixel = ((Pair{point.key, point.value} - lower_) / size_ * extent_) * sign_ + origin_;
    return QPointF(pixel[0], pixel[1]);
  }

  QPointF library(const QCPGraphData& point) const {
    return QPointF(keys_.coordToPixel(point.key), values_.coordToPixel(point.value));
  }

  // Keeps the own mapping only where it gives the library's pixels at `point`.
  void check(const QCPGraphData& point) {
    if (!own_) return;
    const QPointF own = (*this)(point);
    const QPointF library = this->library(point);
    own_ = same(own.x(), library.x()) && same(own.y(), library.y());
  }

 private:
  static bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
  }

  const QCPAxis& keys_;
  const QCPAxis& values_;
  bool own_ = false;
  Pair lower_{};
  Pair size_{};
  Pair extent_{};
  Pair sign_{};
  Pair origin_{};
};

// The pixel positions of a line's points, and what the line drawer may be
// spared of them.
struct LinePoints {
  QVector<QPointF> points;
  // The drawn points lie at least a pixel apart from left to right, right of
  // the left edge, between the breaks of the line.
  bool spaced = true;
  // Some three drawn points in a row lie on one pixel row.
  bool runs = false;

  // Takes the points from `begin` to `end` through the mapping.
  void map(const PointMapping& mapping, QCPGraphDataContainer::const_iterator begin,
           QCPGraphDataContainer::const_iterator end) {
    if (mapping.own()) {
      map(begin, end, [&mapping](const QCPGraphData& point) { return mapping(point); });
    } else {
      map(begin, end, [&mapping](const QCPGraphData& point) { return mapping.library(point); });
    }
  }

  // The flags are gathered without branches on the data: a trace's points go
  // up and down at random.
  template <class Map>
  void map(QCPGraphDataContainer::const_iterator begin, QCPGraphDataContainer::const_iterator end, Map pixel) {
    points.resize(end - begin);
    QPointF* out = points.data();
    bool isSpaced = true;
    bool hasRuns = false;
    bool afterBreak = true;     // no drawn point since the line's start or a break
    QPointF previous;           // the last drawn point
    bool previousOnRow = false; // it lies on the row of the one before
    for (auto it = begin; it != end; ++it, ++out) {
      const QPointF point = pixel(*it);
      *out = point;
      if (!finite(point)) {
        isSpaced &= !std::isfinite(point.y());  // no drawn Y beside a key off the scale
        afterBreak = true;
        continue;
      }
      if (afterBreak) {
        isSpaced &= point.x() >= 0.0;
        previousOnRow = false;
        afterBreak = false;
      } else {
        const bool onRow = point.y() == previous.y();
        isSpaced &= point.x() - previous.x() >= 1.0;
        hasRuns |= onRow & previousOnRow;
        previousOnRow = onRow;
      }
      previous = point;
    }
    spaced = isSpaced;
    runs = hasRuns;
  }

  // Whether the middle points of runs on one pixel row may be left out: the
  // line is drawn one pixel wide, aliased and solid, into a buffer at no less
  // than its size, with its points spaced. The line drawer then draws every
  // segment (none is too short to set a pixel, which would move where the
  // next one starts), so that one segment over a run sets the pixels its
  // pieces set.
  bool mayMergeRuns(const QCPPainter& painter, const QPen& pen) const {
    if (!runs || !spaced || painter.antialiasing() || painter.modes() != QCPPainter::PainterModes() ||
        pen.style() != Qt::SolidLine || !(pen.widthF() == 0.0 || qFuzzyCompare(pen.widthF(), 1.0))) {
      return false;
    }
    const QTransform device = painter.deviceTransform();
    return device.type() <= QTransform::TxScale && device.m11() >= 1.0 && device.m22() > 0.0 && device.dx() >= 0.0;
  }

  // Leaves out the middle points of runs on one pixel row: a drawn point on
  // the row of the last two kept takes the last one's place. (Those two are
  // drawn too: their Y equals a finite Y, and a spaced line has no drawn Y
  // beside a key that is not.) The rows of the last two kept are carried
  // along rather than read back from the points just written.
  void mergeRuns() {
    const qsizetype count = points.size();
    if (count < 3) return;
    QPointF* const first = points.data();
    QPointF* kept = first + 2;
    double lastRow = first[1].y();
    double rowBefore = first[0].y();
    for (qsizetype i = 2; i < count; ++i) {
      const QPointF point = first[i];
      const double row = point.y();
      const bool merge =
          std::isfinite(point.x()) & std::isfinite(row) & (lastRow == row) & (rowBefore == row);
      kept -= merge;
      *kept++ = point;
      // Merged or not, the last two kept now lie on these rows (a merge
      // happens only when both were `row`).
      rowBefore = lastRow;
      lastRow = row;
    }
    points.resize(kept - first);
  }
};

// A series' line, clipped to the drawable area rather than to the plot area
// alone, so that a trace at the Y minimum or the X maximum stays visible.
//
// The scope redraws 34 lines of 300 points at every record, so the line is
// drawn more cheaply than the library's own graph does, with the same pixels:
// the pixel positions are worked out straight from the data, without a copy
// of the points first, and where it sets the same pixels the line leaves out
// the middle points of runs on one pixel row (a digital trace is mostly such
// runs). Whatever that way does not cover (scatter symbols, fills,
// selections, reversed keys, long series that the library thins per pixel
// column, vector output) the library draws.
class TraceGraph : public QCPGraph {
 public:
  TraceGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const ChartView& view) : QCPGraph(keyAxis, valueAxis), view_(view) {}

 protected:
  QRect clipRect() const override { return libraryClip(drawableArea(view_.plotArea())); }

  void draw(QCPPainter* painter) override {
    QCPGraphDataContainer::const_iterator begin;
    QCPGraphDataContainer::const_iterator end;
    if (!drawnPlainly(painter, begin, end)) {
      QCPGraph::draw(painter);
      return;
    }
    PointMapping mapping(*keyAxis(), *valueAxis());
    mapping.check(*begin);
    mapping.check(*(end - 1));
    lines_.map(mapping, begin, end);
    applyDefaultAntialiasingHint(painter);
    if (lines_.mayMergeRuns(*painter, pen())) lines_.mergeRuns();
    painter->setPen(pen());
    painter->setBrush(Qt::NoBrush);
    drawLinePlot(painter, lines_.points);
  }

 public:
  // Draws the points from data index `start` on, joined to the one before,
  // over what the buffer holds, as the layer draws a line (the library's
  // line points for that range). False when the graph draws more than a line
  // (symbols, fills, selections, vector output): the caller then draws the
  // layer anew.
  bool drawAppended(QCPPainter* painter, int start) {
    if (!realVisibility()) return true;
    const QCPAxis* keys = keyAxis();
    if (!keys || !valueAxis() || keys->orientation() != Qt::Horizontal || keys->rangeReversed() ||
        lineStyle() != lsLine || !scatterStyle().isNone() || brush().style() != Qt::NoBrush || !selection().isEmpty() ||
        painter->modes().testFlag(QCPPainter::pmVectorized)) {
      return false;
    }
    const int from = std::max(start - 1, 0);
    if (dataCount() - from < 2) return true;  // one point alone draws no line
    QVector<QPointF> lines;
    getLines(&lines, QCPDataRange(from, dataCount()));
    painter->save();
    painter->setClipRect(clipRect().translated(0, -1));
    applyDefaultAntialiasingHint(painter);
    painter->setPen(pen());
    painter->setBrush(Qt::NoBrush);
    drawLinePlot(painter, lines);
    painter->restore();
    return true;
  }

 private:
  // The graph is a plain line that the library would draw point by point;
  // `begin` .. `end` are then the points it would draw.
  bool drawnPlainly(QCPPainter* painter, QCPGraphDataContainer::const_iterator& begin,
                    QCPGraphDataContainer::const_iterator& end) const {
    const QCPAxis* keys = keyAxis();
    if (!keys || !valueAxis() || keys->orientation() != Qt::Horizontal || keys->rangeReversed() ||
        keys->range().size() <= 0 || data()->isEmpty() || lineStyle() != lsLine || !scatterStyle().isNone() ||
        brush().style() != Qt::NoBrush || !selection().isEmpty() ||
        painter->modes().testFlag(QCPPainter::pmVectorized) ||
        parentPlot()->plottingHints().testFlag(QCP::phFastPolylines)) {
      return false;
    }
    getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
    if (begin == end) return false;
    if (adaptiveSampling()) {
      // The library thins a line with two or more points per pixel column;
      // well below that it draws every point.
      const double span = std::abs(keys->coordToPixel(begin->key) - keys->coordToPixel((end - 1)->key));
      if (static_cast<double>(end - begin) + 2.0 >= 2.0 * span) return false;
    }
    return true;
  }

  const ChartView& view_;
  LinePoints lines_;  // the points drawn, kept for the next draw
};

// The plotting library's widget. It tells whether its paint buffers are set
// up for the current layers and size, so that one layer alone can be drawn,
// and it leaves out the overlay lines' buffer, the top one, while no line is
// shown: that buffer is then empty.
class PlotWidget : public QCustomPlot {
 public:
  PlotWidget(QWidget* parent, const std::vector<OverlayLine>& overlays) : QCustomPlot(parent), overlays_(overlays) {}
  bool buffersReady() { return !mPaintBuffers.isEmpty() && !hasInvalidatedPaintBuffers(); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const bool overlaysShown = std::any_of(overlays_.begin(), overlays_.end(), [](const auto& l) { return l.shown; });
    if (overlaysShown || mPaintBuffers.size() < 2 || layer(layerCount() - 1)->name() != kOverlayLayer ||
        bufferDevicePixelRatio() != devicePixelRatioF()) {
      QCustomPlot::paintEvent(event);
      return;
    }
    QCPPainter painter(this);
    if (!painter.isActive()) return;
    if (mBackgroundBrush.style() != Qt::NoBrush) painter.fillRect(mViewport, mBackgroundBrush);
    drawBackground(&painter);
    for (qsizetype buffer = 0; buffer + 1 < mPaintBuffers.size(); ++buffer) mPaintBuffers.at(buffer)->draw(&painter);
  }

 private:
  const std::vector<OverlayLine>& overlays_;
};

int buttonMask(Qt::MouseButtons buttons) {
  int mask = 0;
  if (buttons & Qt::LeftButton) mask |= kLeftButton;
  if (buttons & Qt::RightButton) mask |= kRightButton;
  if (buttons & Qt::MiddleButton) mask |= kMiddleButton;
  return mask;
}

int modifierMask(Qt::KeyboardModifiers modifiers) {
  int mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= kShiftKey;
  if (modifiers & Qt::ControlModifier) mask |= kCtrlKey;
  if (modifiers & Qt::AltModifier) mask |= kAltKey;
  return mask;
}

// The plotting library refuses equal bounds; such an axis is drawn over a
// sliver above its bound, so that only that value has a place, at the start.
QCPRange drawnRange(const AxisScale& axis) {
  double lower = std::min(axis.min, axis.max);
  double upper = std::max(axis.min, axis.max);
  if (lower == upper) {
    const double sliver = (lower == 0.0 ? 1.0 : std::abs(lower)) * 1e-9;
    upper = lower + sliver;
  }
  return QCPRange(lower, upper);
}

// One entry of a graph's data: a key and a value.
struct Entry {
  double key;
  double value;
};

// Appends the points `from` .. `to` of a series as the plotting library takes
// them: a drawable point as it is, and one gap (a NaN value) where the line
// breaks. `lastKey` is the key of the last entry so far (NaN: none), `inGap`
// whether that entry is a gap; `sorted` turns false when the keys fall back.
// Reads the stored values directly: a whole frame is many thousand points.
void collectPoints(const ChartData& data, int series, int from, int to, std::vector<Entry>& out, double& lastKey,
                   bool& inGap, bool& sorted) {
  if (to < from) return;
  const double* xs = data.xData(series).data();
  const double* ys = data.yData(series).data();
  const std::optional<double> hole = data.holeValue();
  const bool holes = hole.has_value();
  const double holeValue = hole.value_or(0.0);
  // At most one entry per point: written through a pointer, trimmed after.
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(to - from + 1));
  Entry* entry = out.data() + start;
  for (int point = from; point <= to; ++point) {
    const double x = xs[point];
    const double y = ys[point];
    const bool xDrawable = !std::isnan(x) && !(holes && x == holeValue);
    if (xDrawable && !std::isnan(y) && !(holes && y == holeValue)) {
      if (x < lastKey) sorted = false;  // false while lastKey is NaN
      *entry++ = {x, y};
      lastKey = x;
      inGap = false;
    } else if (!inGap && !std::isnan(lastKey)) {
      const double key = xDrawable ? std::max(x, lastKey) : lastKey;
      *entry++ = {key, kGap};
      lastKey = key;
      inGap = true;
    }
  }
  out.resize(static_cast<std::size_t>(entry - out.data()));
}

// The entries as the plotting library keeps them.
QVector<QCPGraphData> graphData(const std::vector<Entry>& entries) {
  QVector<QCPGraphData> data;
  data.reserve(static_cast<qsizetype>(entries.size()));
  for (const Entry& entry : entries) data.append(QCPGraphData(entry.key, entry.value));
  return data;
}

// Puts `entries` into a graph's data: over the old ones in place when their
// count stays (the usual case of a frame drawn again), else as a new set.
void storePoints(QCPGraphDataContainer& container, const std::vector<Entry>& entries, bool sorted) {
  if (sorted && container.size() == static_cast<int>(entries.size())) {
    auto drawn = container.begin();
    for (const Entry& entry : entries) {
      drawn->key = entry.key;
      drawn->value = entry.value;
      ++drawn;
    }
    return;
  }
  container.set(graphData(entries), sorted);
}

// Draws the overlay lines on a layer of their own, so that moving one repaints
// that layer alone.
class OverlayPainter : public QCPLayerable {
 public:
  OverlayPainter(QCustomPlot* plot, const ChartView& view, const std::vector<OverlayLine>& lines)
      : QCPLayerable(plot, kOverlayLayer), view_(view), lines_(lines) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return libraryClip(drawableArea(view_.plotArea())); }

  void draw(QCPPainter* painter) override {
    const QRect area = view_.plotArea();
    for (const OverlayLine& line : lines_) {
      if (!line.shown) continue;
      const bool vertical = line.orientation == LineOrientation::Vertical;
      double position = line.position;
      if (line.place == LinePlace::Value) position = vertical ? view_.xToPixel(position) : view_.yToPixel(position);
      // Across the plot area with its edge lines; a line beside it is not drawn.
      const int length = (vertical ? area.height() : area.width()) + 1;
      const int across = (vertical ? area.width() : area.height()) + 1;
      if (!(position > -1.0 && position < across)) continue;
      const int offset = static_cast<int>(std::floor(position + 0.5));
      // Solid: one run over the whole length; dashed: runs of kDashOn pixels
      // with kDashOff between them.
      const int step = line.style == LineStyle::Dashed ? kDashOn + kDashOff : length;
      const int run = line.style == LineStyle::Dashed ? kDashOn : length;
      for (int start = 0; start < length; start += step) {
        const int size = std::min(run, length - start);
        const QRect piece = vertical ? QRect(area.left() + offset, area.top() + start, 1, size)
                                     : QRect(area.left() + start, area.top() + offset, size, 1);
        painter->fillRect(piece, line.color);
      }
    }
  }

 private:
  const ChartView& view_;
  const std::vector<OverlayLine>& lines_;
};

// Draws the frame: the plot area's four edge lines, pixel for pixel. The
// library's own axis lines leave out the bottom edge line and the last pixel
// of the left and right ones, where a trace at the Y minimum lies.
class FramePainter : public QCPLayerable {
 public:
  FramePainter(QCustomPlot* plot, const ChartView& view)
      : QCPLayerable(plot, QStringLiteral("axes")), view_(view) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return libraryClip(drawableArea(view_.plotArea())); }

  void draw(QCPPainter* painter) override {
    const QRect area = view_.plotArea();
    const int across = area.width() + 1;
    const int down = area.height() + 1;
    painter->fillRect(QRect(area.left(), area.top(), across, 1), kFrameColor);
    painter->fillRect(QRect(area.left(), area.top() + area.height(), across, 1), kFrameColor);
    painter->fillRect(QRect(area.left(), area.top(), 1, down), kFrameColor);
    painter->fillRect(QRect(area.left() + area.width(), area.top(), 1, down), kFrameColor);
  }

 private:
  const ChartView& view_;
};

}  // namespace

struct ChartView::Plot {
  PlotWidget* widget = nullptr;  // child of the view
  QCPLayer* traces = nullptr;    // owned by the plot widget
  std::vector<TraceGraph*> graphs;
  OverlayPainter* overlays = nullptr;  // owned by the plot widget
  std::vector<Entry> points;           // a series' points while they are collected
  // Per graph: the data index from which points were appended since the
  // traces were last drawn (-1: none), for drawing those points alone.
  std::vector<int> appendStarts;
  bool tickLabels = false;
};

namespace {

// The traces layer's paint buffer, which the library keeps to itself.
struct LayerBuffer : QCPLayer {
  static constexpr auto kMember = &LayerBuffer::mPaintBuffer;
};

}  // namespace

ChartView::ChartView(QWidget* parent)
    : QWidget(parent), own_(std::make_unique<ChartData>()), plot_(std::make_unique<Plot>()) {
  data_ = own_.get();
  data_->addListener(this);

  auto* widget = new PlotWidget(this, overlays_);
  plot_->widget = widget;
  widget->setBackground(QBrush(Qt::white));
  widget->setInteractions(QCP::Interactions());
  widget->setNotAntialiasedElements(QCP::aeAll);
  widget->setPlottingHint(QCP::phCacheLabels, false);
  widget->setMouseTracking(true);  // moves without a button reach the windows too (mask 0)
  widget->legend->setVisible(false);

  QCPAxisRect* area = widget->axisRect();
  area->setAutoMargins(QCP::msNone);
  area->setMinimumMargins(QMargins());
  // The frame painter draws the frame; of the four axes only the bottom and
  // left ones carry a grid, and none draws a line.
  for (QCPAxis* axis : area->axes()) {
    axis->setVisible(true);
    axis->setBasePen(Qt::NoPen);
    axis->setTicks(false);
    axis->setSubTicks(false);
    axis->setTickLabels(false);
    axis->setPadding(0);
    axis->setOffset(0);
    axis->grid()->setVisible(false);
  }
  for (QCPAxis* axis : {widget->xAxis, widget->yAxis}) {
    QCPGrid* grid = axis->grid();
    grid->setVisible(true);
    grid->setPen(QPen(kGridColor, 1, Qt::DotLine));
    grid->setZeroLinePen(QPen(kGridColor, 1, Qt::DotLine));
    grid->setSubGridPen(QPen(kSubGridColor, 1, Qt::DotLine));
  }

  // Traces lie over the frame, so that a trace at a bound stays visible. They
  // draw into a buffer of their own, so that new data draws them alone; the
  // background, grid, frame and the library's unused legend and selection
  // layers share the buffer below, drawn again only when the axes or the
  // geometry change. The overlay lines have the buffer on top.
  QCPLayer* overlay = widget->layer(QStringLiteral("overlay"));
  widget->moveLayer(widget->layer(QStringLiteral("axes")), widget->layer(QStringLiteral("grid")),
                    QCustomPlot::limAbove);
  plot_->traces = widget->layer(QStringLiteral("main"));
  widget->moveLayer(plot_->traces, overlay, QCustomPlot::limAbove);
  overlay->setMode(QCPLayer::lmLogical);
  plot_->traces->setMode(QCPLayer::lmBuffered);
  widget->addLayer(kOverlayLayer, plot_->traces, QCustomPlot::limAbove);
  widget->layer(kOverlayLayer)->setMode(QCPLayer::lmBuffered);
  plot_->overlays = new OverlayPainter(widget, *this, overlays_);
  new FramePainter(widget, *this);  // owned by the plot widget

  connect(widget, &QCustomPlot::afterReplot, this, [this] { ++replots_; });
  auto forward = [this](void (ChartView::*signal)(const ChartMouse&)) {
    return [this, signal](QMouseEvent* event) {
      ChartMouse mouse;
      mouse.button = buttonMask(event->buttons() | event->button());
      mouse.shift = modifierMask(event->modifiers());
      mouse.chart = event->position();
      mouse.plot = mouse.chart - QPointF(plotArea().topLeft());
      emit(this->*signal)(mouse);
    };
  };
  connect(widget, &QCustomPlot::mousePress, this, forward(&ChartView::mousePressed));
  connect(widget, &QCustomPlot::mouseMove, this, forward(&ChartView::mouseMoved));
  connect(widget, &QCustomPlot::mouseRelease, this, forward(&ChartView::mouseReleased));

  applyAxes();
  applyLayout();
  rebuildAll();
}

ChartView::~ChartView() { data_->removeListener(this); }

void ChartView::attach(ChartData& data) {
  if (&data == data_) return;
  data_->removeListener(this);
  data_ = &data;
  data_->addListener(this);
  rebuildAll();
  replot();
}

void ChartView::detach() { attach(*own_); }

void ChartView::chartDataDestroyed(const ChartData& data) {
  if (&data != data_) return;
  data_ = own_.get();
  data_->addListener(this);
  rebuildAll();
  replot();
}

void ChartView::chartDataChanged(const ChartData& data, const ChartChanges& changes) {
  if (&data != data_) return;
  if (changes.layout) {
    rebuildAll();
  } else {
    applyChanges(changes);
  }
  draw(!changes.any() ? 0u : appendsOnly(changes) ? kAppends : kTraces);
}

bool ChartView::appendsOnly(const ChartChanges& changes) const {
  if (changes.layout) return false;
  for (const SeriesChange& c : changes.series) {
    if (c.points || c.style) return false;
  }
  for (int start : plot_->appendStarts) {
    if (start == kRedrawAll) return false;
  }
  return true;
}

bool ChartView::drawAppends() {
  PlotWidget* widget = plot_->widget;
  const QSharedPointer<QCPAbstractPaintBuffer> buffer = (plot_->traces->*LayerBuffer::kMember).toStrongRef();
  if (!buffer || !widget->buffersReady()) return false;
  std::unique_ptr<QCPPainter> painter(buffer->startPainting());
  bool drawnAlone = painter && painter->isActive();
  const auto& starts = plot_->appendStarts;
  for (std::size_t s = 0; drawnAlone && s < starts.size() && s < plot_->graphs.size(); ++s) {
    if (starts[s] >= 0) drawnAlone = plot_->graphs[s]->drawAppended(painter.get(), starts[s]);
  }
  painter.reset();
  buffer->donePainting();
  if (!drawnAlone) return false;
  widget->update();
  ++appendDraws_;
  return true;
}

void ChartView::applyChanges(const ChartChanges& changes) {
  const ChartData& data = *data_;
  const int count = std::min(static_cast<int>(changes.series.size()), static_cast<int>(plot_->graphs.size()));
  for (int s = 0; s < count; ++s) {
    const SeriesChange& change = changes.series[static_cast<std::size_t>(s)];
    TraceGraph* graph = plot_->graphs[static_cast<std::size_t>(s)];
    std::vector<Entry>& points = plot_->points;
    points.clear();
    if (change.points) {
      double lastKey = kGap;
      bool inGap = false;
      bool sorted = true;
      collectPoints(data, s, data.firstPoint(s), data.lastPoint(s), points, lastKey, inGap, sorted);
      storePoints(*graph->data(), points, sorted);
      ++seriesBuilds_;
    } else if (change.appendFrom >= 0) {
      const auto& drawn = *graph->data();
      double lastKey = drawn.isEmpty() ? kGap : (drawn.constEnd() - 1)->key;
      bool inGap = !drawn.isEmpty() && std::isnan((drawn.constEnd() - 1)->value);
      bool sorted = true;
      collectPoints(data, s, change.appendFrom, data.lastPoint(s), points, lastKey, inGap, sorted);
      const int start = drawn.size();
      graph->data()->add(graphData(points), sorted);
      ++appends_;
      auto& starts = plot_->appendStarts;
      starts.resize(plot_->graphs.size(), -1);
      int& from = starts[static_cast<std::size_t>(s)];
      // Points that do not follow the drawn ones in key order have the
      // whole layer drawn anew.
      if (from != kRedrawAll) from = sorted ? (from >= 0 ? std::min(from, start) : start) : kRedrawAll;
    }
    if (change.style) {
      const Rgb color = data.color(s);
      graph->setPen(QPen(QColor(color.red, color.green, color.blue), data.lineWidth(s), Qt::SolidLine, Qt::FlatCap,
                         Qt::BevelJoin));
      graph->setVisible(data.shown(s));
    }
  }
}

void ChartView::rebuildAll() {
  QCustomPlot* widget = plot_->widget;
  const ChartData& data = *data_;
  auto& graphs = plot_->graphs;
  while (static_cast<int>(graphs.size()) > data.seriesCount()) {
    widget->removePlottable(graphs.back());
    graphs.pop_back();
  }
  while (static_cast<int>(graphs.size()) < data.seriesCount()) {
    auto* graph = new TraceGraph(widget->xAxis, widget->yAxis, *this);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    graphs.push_back(graph);
  }
  ChartChanges all;
  all.series.assign(graphs.size(), SeriesChange{.points = true, .style = true});
  applyChanges(all);
}

bool ChartView::setXAxis(const AxisScale& axis) {
  if (!axis.valid()) return false;
  xAxis_ = axis;
  applyAxes();
  replot();
  return true;
}

bool ChartView::setYAxis(const AxisScale& axis) {
  if (!axis.valid()) return false;
  yAxis_ = axis;
  applyAxes();
  replot();
  return true;
}

void ChartView::setDivisions(int x, int y) {
  xDivisions_ = std::max(x, 1);
  yDivisions_ = std::max(y, 1);
  applyAxes();
  replot();
}

void ChartView::setTickLabelsShown(bool shown) {
  plot_->tickLabels = shown;
  plot_->widget->xAxis->setTickLabels(shown);
  plot_->widget->yAxis->setTickLabels(shown);
  applyLayout();
  replot();
}

void ChartView::applyAxes() {
  QCustomPlot* widget = plot_->widget;
  const auto setUp = [](QCPAxis* axis, const AxisScale& scale, int divisions) {
    const bool log = scale.type == AxisType::Log;
    axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    axis->setRangeReversed(scale.max < scale.min);
    const QCPRange range = drawnRange(scale);
    if (log) {
      auto ticker = QSharedPointer<QCPAxisTickerLog>::create();
      ticker->setLogBase(10.0);
      ticker->setSubTickCount(8);  // 2 to 9 times each decade
      axis->setTicker(ticker);
    } else {
      auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
      ticker->setTickStep(range.size() / divisions);
      ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
      ticker->setTickOrigin(range.lower);
      axis->setTicker(ticker);
    }
    // The fainter lines of a log axis stand at its sub ticks, which are worked
    // out only while shown; they are shown with no length.
    axis->setSubTicks(log);
    axis->setSubTickLength(0, 0);
    axis->grid()->setSubGridVisible(log);
    axis->setRange(range);
  };
  setUp(widget->xAxis, xAxis_, xDivisions_);
  setUp(widget->yAxis, yAxis_, yDivisions_);
}

QRect ChartView::plotArea() const {
  const QSize widget = size();
  if (fixedPlotSize_.isValid() && !fixedPlotSize_.isEmpty()) {
    // Centred with its edge lines: the area and one more pixel each way.
    const int left = std::max(0, (widget.width() - fixedPlotSize_.width() - 1) / 2);
    const int top = std::max(0, (widget.height() - fixedPlotSize_.height() - 1) / 2);
    return QRect(QPoint(left, top), fixedPlotSize_);
  }
  const int left = plot_->tickLabels ? kLabelMarginLeft : 0;
  const int bottom = plot_->tickLabels ? kLabelMarginBottom : 0;
  return QRect(left, 0, std::max(widget.width() - left - 1, 1), std::max(widget.height() - bottom - 1, 1));
}

void ChartView::setPlotAreaSize(QSize size) {
  fixedPlotSize_ = size;
  applyLayout();
  replot();
}

void ChartView::applyLayout() {
  QCustomPlot* widget = plot_->widget;
  const QRect area = libraryArea(plotArea());
  const QSize whole = size();
  widget->setGeometry(QRect(QPoint(0, 0), whole));
  widget->setViewport(QRect(QPoint(0, 0), whole));
  widget->axisRect()->setMargins(QMargins(area.left(), area.top(), whole.width() - area.left() - area.width(),
                                          whole.height() - area.top() - area.height()));
}

double ChartView::xToPixel(double x) const { return xAxis_.fraction(x) * plotArea().width(); }

double ChartView::pixelToX(double pixel) const { return xAxis_.value(pixel / plotArea().width()); }

double ChartView::yToPixel(double y) const { return (1.0 - yAxis_.fraction(y)) * plotArea().height(); }

double ChartView::pixelToY(double pixel) const { return yAxis_.value(1.0 - pixel / plotArea().height()); }

int ChartView::addOverlay(const OverlayLine& line) {
  overlays_.push_back(line);
  repaintOverlays();
  return static_cast<int>(overlays_.size()) - 1;
}

OverlayLine& ChartView::overlayAt(int id) {
  if (id < 0 || id >= static_cast<int>(overlays_.size())) {
    throw std::out_of_range("chart overlay " + std::to_string(id));
  }
  return overlays_[static_cast<std::size_t>(id)];
}

void ChartView::setOverlay(int id, const OverlayLine& line) {
  overlayAt(id) = line;
  repaintOverlays();
}

void ChartView::moveOverlay(int id, double position) {
  overlayAt(id).position = position;
  repaintOverlays();
}

void ChartView::showOverlay(int id, bool shown) {
  overlayAt(id).shown = shown;
  repaintOverlays();
}

const OverlayLine& ChartView::overlay(int id) const { return const_cast<ChartView*>(this)->overlayAt(id); }

void ChartView::repaintOverlays() { draw(kOverlays); }

void ChartView::replot() { draw(kWhole); }

void ChartView::draw(unsigned parts) {
  pending_ |= parts;
  if (data_->inBatch() || pending_ == 0) return;
  PlotWidget* widget = plot_->widget;
  if (widget->bufferDevicePixelRatio() != devicePixelRatioF()) {
    widget->setBufferDevicePixelRatio(devicePixelRatioF());
    pending_ |= kWhole;
  }
  const unsigned drawn = std::exchange(pending_, 0u);
  // The buffers are drawn now (so that a grab shows them); the widget repaints
  // with the next update.
  const bool appendsAlone = (drawn & kAppends) && !(drawn & (kWhole | kTraces));
  if ((drawn & kWhole) || !widget->buffersReady()) {
    plot_->appendStarts.clear();
    widget->replot(QCustomPlot::rpQueuedRefresh);  // counted by afterReplot
    return;
  }
  if ((drawn & kTraces) || (appendsAlone && !drawAppends())) {
    plot_->traces->replot();
    ++replots_;
  }
  plot_->appendStarts.clear();
  if (drawn & kOverlays) {
    widget->layer(kOverlayLayer)->replot();
    ++overlayRepaints_;
  }
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
  replot();
}

void ChartView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  applyLayout();
  replot();
}

void ChartView::paintTo(QPainter& painter, const QRectF& target) const {
  const QSize own = size();
  if (own.isEmpty() || target.isEmpty()) return;
  // Recorded once as drawing commands at the widget's size, then played into
  // the target scaled: vector output for printers, exact pixels at 1:1.
  QPicture picture;
  {
    QCPPainter recorder(&picture);
    plot_->widget->toPainter(&recorder, own.width(), own.height());
  }
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / own.width(), target.height() / own.height());
  painter.drawPicture(QPointF(0, 0), picture);
  painter.restore();
}

QImage ChartView::toImage(QSize size, qreal devicePixelRatio) const {
  QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintTo(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

}  // namespace tev::ui::chart
