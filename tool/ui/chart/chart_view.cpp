#include "tool/ui/chart/chart_view.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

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

// A series' line, clipped to the drawable area rather than to the plot area
// alone, so that a trace at the Y minimum or the X maximum stays visible.
class TraceGraph : public QCPGraph {
 public:
  TraceGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const ChartView& view) : QCPGraph(keyAxis, valueAxis), view_(view) {}

 protected:
  QRect clipRect() const override { return libraryClip(drawableArea(view_.plotArea())); }

 private:
  const ChartView& view_;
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

// Appends the points `from` .. `to` of a series as the plotting library takes
// them: a drawable point as it is, and one gap (a NaN value) where the line
// breaks. `lastKey` is the key of the last entry so far (NaN: none), `inGap`
// whether that entry is a gap; `sorted` turns false when the keys fall back.
void collectPoints(const ChartData& data, int series, int from, int to, QVector<QCPGraphData>& out, double& lastKey,
                   bool& inGap, bool& sorted) {
  const std::optional<double> hole = data.holeValue();
  for (int point = from; point <= to; ++point) {
    const std::optional<double> x = data.x(series, point);
    if (data.drawable(series, point)) {
      if (!std::isnan(lastKey) && *x < lastKey) sorted = false;
      out.append(QCPGraphData(*x, *data.y(series, point)));
      lastKey = *x;
      inGap = false;
    } else if (!inGap && !std::isnan(lastKey)) {
      const double key = x && !(hole && *x == *hole) ? std::max(*x, lastKey) : lastKey;
      out.append(QCPGraphData(key, kGap));
      lastKey = key;
      inGap = true;
    }
  }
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

}  // namespace

struct ChartView::Plot {
  QCustomPlot* widget = nullptr;  // child of the view
  std::vector<TraceGraph*> graphs;
  OverlayPainter* overlays = nullptr;  // owned by the plot widget
  bool tickLabels = false;
};

ChartView::ChartView(QWidget* parent)
    : QWidget(parent), own_(std::make_unique<ChartData>()), plot_(std::make_unique<Plot>()) {
  data_ = own_.get();
  data_->addListener(this);

  auto* widget = new QCustomPlot(this);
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
  // The four axes draw the frame; only the bottom and left ones carry a grid.
  for (QCPAxis* axis : area->axes()) {
    axis->setVisible(true);
    axis->setBasePen(QPen(kFrameColor, 1));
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

  // Traces lie over the frame, so that a trace at a bound stays visible.
  widget->moveLayer(widget->layer(QStringLiteral("axes")), widget->layer(QStringLiteral("grid")),
                    QCustomPlot::limAbove);
  widget->addLayer(kOverlayLayer, widget->layer(widget->layerCount() - 1), QCustomPlot::limAbove);
  widget->layer(kOverlayLayer)->setMode(QCPLayer::lmBuffered);
  plot_->overlays = new OverlayPainter(widget, *this, overlays_);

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
  if (changes.any() || replotPending_) replot();
}

void ChartView::applyChanges(const ChartChanges& changes) {
  const ChartData& data = *data_;
  const int count = std::min(static_cast<int>(changes.series.size()), static_cast<int>(plot_->graphs.size()));
  for (int s = 0; s < count; ++s) {
    const SeriesChange& change = changes.series[static_cast<std::size_t>(s)];
    TraceGraph* graph = plot_->graphs[static_cast<std::size_t>(s)];
    if (change.points) {
      QVector<QCPGraphData> points;
      double lastKey = kGap;
      bool inGap = false;
      bool sorted = true;
      collectPoints(data, s, data.firstPoint(s), data.lastPoint(s), points, lastKey, inGap, sorted);
      graph->data()->set(points, sorted);
      ++seriesBuilds_;
    } else if (change.appendFrom >= 0) {
      QVector<QCPGraphData> points;
      const auto& drawn = *graph->data();
      double lastKey = drawn.isEmpty() ? kGap : (drawn.constEnd() - 1)->key;
      bool inGap = !drawn.isEmpty() && std::isnan((drawn.constEnd() - 1)->value);
      bool sorted = true;
      collectPoints(data, s, change.appendFrom, data.lastPoint(s), points, lastKey, inGap, sorted);
      graph->data()->add(points, sorted);
      ++appends_;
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

void ChartView::repaintOverlays() {
  if (data_->inBatch()) {
    replotPending_ = true;
    return;
  }
  ++overlayRepaints_;
  plot_->widget->layer(kOverlayLayer)->replot();
}

void ChartView::replot() {
  if (data_->inBatch()) {
    replotPending_ = true;
    return;
  }
  replotPending_ = false;
  QCustomPlot* widget = plot_->widget;
  if (widget->bufferDevicePixelRatio() != devicePixelRatioF()) widget->setBufferDevicePixelRatio(devicePixelRatioF());
  // The buffers are drawn now (so that a grab shows them); the widget repaints
  // with the next update.
  widget->replot(QCustomPlot::rpQueuedRefresh);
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
