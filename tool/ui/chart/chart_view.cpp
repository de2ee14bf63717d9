/*
 * Shows one chart data set through QCustomPlot and redraws as little as each change allows.
 * Notices from the data set reach applyChanges or rebuildAll, which bring the library's graphs up
 * to date, while the setters change axes, geometry or overlay lines. Both ways end in draw(),
 * which gathers the parts to redraw in pending_, holds them back during a batch, and then replots
 * the whole chart, the traces layer, the appended points or the overlay layer. plotArea() is the
 * one source of the geometry, shared by the layout, the pixel mappings and the mouse positions.
 */
#include "tool/ui/chart/chart_view.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "tool/ui/chart/plot_adapter.h"
#include "tool/ui/chart/plot_painters.h"
#include "tool/ui/chart/trace_graph.h"

namespace tev::ui::chart {
namespace {

using detail::Entry;
using detail::kGap;
using detail::OverlayPainter;
using detail::PlotWidget;
using detail::TraceGraph;

const QColor kGridColor(160, 160, 160);
const QColor kSubGridColor(208, 208, 208);
// Room for tick labels when they are shown and the plot area is not fixed.
constexpr int kLabelMarginLeft = 48;
constexpr int kLabelMarginBottom = 20;

}  // namespace

// Keeps the library's types out of the header. The pointers own nothing, so this struct can go
// before the base class deletes the child widgets. graphs[s] draws series s of the data set.
struct ChartView::Plot {
  PlotWidget* widget = nullptr;  // child of the view
  QCPLayer* traces = nullptr;    // owned by the plot widget
  std::vector<TraceGraph*> graphs;
  OverlayPainter* overlays = nullptr;  // owned by the plot widget
  // Scratch space shared by the series: clearing it keeps its memory, so a frame drawn again need
  // not allocate it anew.
  std::vector<Entry> points;           // a series' points while they are collected
  // Per graph: the data index from which points were appended since the
  // traces were last drawn (-1: none), for drawing those points alone.
  std::vector<int> appendStarts;
  bool tickLabels = false;
};

namespace {

// The traces layer's paint buffer, which the library keeps to itself.
struct LayerBuffer : QCPLayer {
  // A derived class may name the protected member through itself. The resulting pointer is one to
  // a member of QCPLayer, so it works on a plain layer without a cast.
  static constexpr auto kMember = &LayerBuffer::mPaintBuffer;
};

}  // namespace

ChartView::ChartView(QWidget* parent)
    : QWidget(parent), own_(std::make_unique<ChartData>()), plot_(std::make_unique<Plot>()) {
  // From here on data_ points at own_ or at an attached set, which is why the other methods use it
  // without a null check.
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
  // applyLayout sets the margins by hand. Automatic ones would be worked out again at a replot and
  // move the axis rectangle away from plotArea().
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
  // The library's order is background, grid, main, axes, legend, overlay. This move and the next
  // of main give background, grid, axes, legend, overlay, main. Logical layers share a buffer only
  // with their neighbours, so main must not stand between them.
  widget->moveLayer(widget->layer(QStringLiteral("axes")), widget->layer(QStringLiteral("grid")),
                    QCustomPlot::limAbove);
  plot_->traces = widget->layer(QStringLiteral("main"));
  widget->moveLayer(plot_->traces, overlay, QCustomPlot::limAbove);
  // The library gives this layer a buffer of its own by default; as a logical layer it joins the
  // shared one below the traces.
  overlay->setMode(QCPLayer::lmLogical);
  plot_->traces->setMode(QCPLayer::lmBuffered);
  widget->addLayer(detail::kOverlayLayer, plot_->traces, QCustomPlot::limAbove);
  widget->layer(detail::kOverlayLayer)->setMode(QCPLayer::lmBuffered);
  plot_->overlays = new OverlayPainter(widget, *this, overlays_);
  new detail::FramePainter(widget, *this);  // owned by the plot widget

  // The signal comes with a replot of the whole widget. A replot of the traces layer alone does
  // not send it, so draw() counts that one itself.
  connect(widget, &QCustomPlot::afterReplot, this, [this] { ++replots_; });
  auto forward = [this](void (ChartView::*signal)(const ChartMouse&)) {
    return [this, signal](QMouseEvent* event) {
      ChartMouse mouse;
      // On a release buttons() no longer holds the released button, and on a move button() is
      // empty, so both are joined. Releasing the left button with the right one held gives 1 | 2 =
      // 3.
      mouse.button = detail::buttonMask(event->buttons() | event->button());
      mouse.shift = detail::modifierMask(event->modifiers());
      mouse.chart = event->position();
      // The plot widget fills the view from its corner, so its positions are the view's too. With
      // the plot area starting at x 48, a chart x of 100 becomes a plot x of 52; left of the area
      // it is negative.
      mouse.plot = mouse.chart - QPointF(plotArea().topLeft());
      emit(this->*signal)(mouse);
    };
  };
  connect(widget, &QCustomPlot::mousePress, this, forward(&ChartView::mousePressed));
  connect(widget, &QCustomPlot::mouseMove, this, forward(&ChartView::mouseMoved));
  connect(widget, &QCustomPlot::mouseRelease, this, forward(&ChartView::mouseReleased));

  // Nothing is drawn here: pending_ starts as kWhole, so the first draw() outside a batch replots
  // everything.
  applyAxes();
  applyLayout();
  rebuildAll();
}

// An attached set can outlive the view and must not keep a pointer to it. own_ still exists at
// this point, as members go after this body.
ChartView::~ChartView() { data_->removeListener(this); }

void ChartView::attach(ChartData& data) {
  if (&data == data_) return;
  data_->removeListener(this);
  data_ = &data;
  data_->addListener(this);
  // The view did not listen to this set until now, so nothing of the old graphs' contents can be
  // kept.
  rebuildAll();
  replot();
}

void ChartView::detach() { attach(*own_); }

void ChartView::chartDataDestroyed(const ChartData& data) {
  if (&data != data_) return;
  // Switches by hand instead of through attach(), which would call removeListener on the set being
  // destroyed.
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
  // An empty change still calls draw() with 0, which lets out parts held back earlier. appendsOnly
  // reads the marks applyChanges leaves in appendStarts, so it has to come after it.
  draw(!changes.any() ? 0u : appendsOnly(changes) ? kAppends : kTraces);
}

bool ChartView::appendsOnly(const ChartChanges& changes) const {
  if (changes.layout) return false;
  for (const SeriesChange& c : changes.series) {
    if (c.points || c.style) return false;
  }
  // The marks stay until the next draw, so an out-of-order append from an earlier change still
  // held back also rules out drawing the new points alone.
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
  // The loop stops at the first graph that cannot draw its points alone. What is already painted
  // does no harm, because draw() then replots the layer, which clears the buffer first.
  bool drawnAlone = painter && painter->isActive();
  const auto& starts = plot_->appendStarts;
  for (std::size_t s = 0; drawnAlone && s < starts.size() && s < plot_->graphs.size(); ++s) {
    if (starts[s] >= 0) drawnAlone = plot_->graphs[s]->drawAppended(painter.get(), starts[s]);
  }
  // The painter must be gone before the buffer is told that painting is done; this happens on
  // failure too.
  painter.reset();
  buffer->donePainting();
  if (!drawnAlone) return false;
  widget->update();
  ++appendDraws_;
  return true;
}

void ChartView::applyChanges(const ChartChanges& changes) {
  const ChartData& data = *data_;
  // A change for a series that has no graph yet is passed over.
  const int count = std::min(static_cast<int>(changes.series.size()), static_cast<int>(plot_->graphs.size()));
  for (int s = 0; s < count; ++s) {
    const SeriesChange& change = changes.series[static_cast<std::size_t>(s)];
    TraceGraph* graph = plot_->graphs[static_cast<std::size_t>(s)];
    std::vector<Entry>& points = plot_->points;
    points.clear();
    if (change.points) {
      // A NaN key means no entry so far, so undrawable points at the start of the series add no
      // gap.
      double lastKey = kGap;
      bool inGap = false;
      bool sorted = true;
      detail::collectPoints(data, s, data.firstPoint(s), data.lastPoint(s), points, lastKey, inGap, sorted);
      detail::storePoints(*graph->data(), points, sorted);
      ++seriesBuilds_;
    } else if (change.appendFrom >= 0) {
      const auto& drawn = *graph->data();
      // Goes on from the last entry stored. If that is a gap, further undrawable points add
      // nothing; if it is a point, the line runs on from it.
      double lastKey = drawn.isEmpty() ? kGap : (drawn.constEnd() - 1)->key;
      bool inGap = !drawn.isEmpty() && std::isnan((drawn.constEnd() - 1)->value);
      bool sorted = true;
      detail::collectPoints(data, s, change.appendFrom, data.lastPoint(s), points, lastKey, inGap, sorted);
      // Taken before the add, since `drawn` refers to the same container. With 100 entries stored
      // and 20 added the mark is 100; another append before the next draw would start at 120, and
      // the smaller mark, 100, stays.
      const int start = drawn.size();
      graph->data()->add(detail::graphData(points), sorted);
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

// Matches the number of graphs to the series, reusing those that exist, then fills and styles each
// one. It draws nothing itself; its callers do.
void ChartView::rebuildAll() {
  QCustomPlot* widget = plot_->widget;
  const ChartData& data = *data_;
  auto& graphs = plot_->graphs;
  while (static_cast<int>(graphs.size()) > data.seriesCount()) {
    // The library deletes the graph here, so the pointer left in the list must go with it.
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
  // At least one division, because applyAxes divides the axis' range by this number.
  xDivisions_ = std::max(x, 1);
  yDivisions_ = std::max(y, 1);
  applyAxes();
  replot();
}

void ChartView::setTickLabelsShown(bool shown) {
  // Set before applyLayout, which reads it through plotArea() to leave room for the labels. A
  // fixed plot area gets no such room.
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
    // The library wants ordered bounds, so the direction travels apart from them: an axis from 10
    // to 0 is the range 0 to 10, reversed.
    axis->setRangeReversed(scale.max < scale.min);
    const QCPRange range = detail::drawnRange(scale);
    if (log) {
      auto ticker = QSharedPointer<QCPAxisTickerLog>::create();
      ticker->setLogBase(10.0);
      ticker->setSubTickCount(8);  // 2 to 9 times each decade
      axis->setTicker(ticker);
    } else {
      auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
      // Step and origin put the lines at equal parts of the range and not at round values: 0.5 to
      // 10.5 in 10 divisions gives lines at 0.5, 1.5 and so on.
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
    // Comes after the scale type, because the library fits a range to the type in force: -1 to 1
    // set while the axis is still logarithmic would be altered.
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
    // In a widget 400 high an area of 300 gets top (400 - 300 - 1) / 2 = 49 and its bottom edge
    // line at 349. In a smaller widget it starts at 0 and reaches past the end.
    const int top = std::max(0, (widget.height() - fixedPlotSize_.height() - 1) / 2);
    return QRect(QPoint(left, top), fixedPlotSize_);
  }
  const int left = plot_->tickLabels ? kLabelMarginLeft : 0;
  const int bottom = plot_->tickLabels ? kLabelMarginBottom : 0;
  // A widget of 500 by 300 with labels leaves 451 by 279. The lower limit of 1 keeps pixelToX and
  // pixelToY from dividing by zero.
  return QRect(left, 0, std::max(widget.width() - left - 1, 1), std::max(widget.height() - bottom - 1, 1));
}

void ChartView::setPlotAreaSize(QSize size) {
  fixedPlotSize_ = size;
  applyLayout();
  replot();
}

void ChartView::applyLayout() {
  QCustomPlot* widget = plot_->widget;
  const QRect area = detail::libraryArea(plotArea());
  const QSize whole = size();
  widget->setGeometry(QRect(QPoint(0, 0), whole));
  // Qt holds back the resize event of a hidden widget, in which the library would set its
  // viewport. Setting it here lets a view that is not shown yet be drawn at its right size.
  widget->setViewport(QRect(QPoint(0, 0), whole));
  widget->axisRect()->setMargins(QMargins(area.left(), area.top(), whole.width() - area.left() - area.width(),
                                          whole.height() - area.top() - area.height()));
}

double ChartView::xToPixel(double x) const { return xAxis_.fraction(x) * plotArea().width(); }

double ChartView::pixelToX(double pixel) const { return xAxis_.value(pixel / plotArea().width()); }

// Pixels count downwards and values upwards: a fraction of 0.25 in an area 300 high lies at pixel
// 225, and pixelToY turns that back into 0.25.
double ChartView::yToPixel(double y) const { return (1.0 - yAxis_.fraction(y)) * plotArea().height(); }

double ChartView::pixelToY(double pixel) const { return yAxis_.value(1.0 - pixel / plotArea().height()); }

int ChartView::addOverlay(const OverlayLine& line) {
  overlays_.push_back(line);
  repaintOverlays();
  // The id is the line's index. The view has no call that removes a line, so ids stay good;
  // showOverlay hides one.
  return static_cast<int>(overlays_.size()) - 1;
}

OverlayLine& ChartView::overlayAt(int id) {
  // A bad id throws before anything is changed or repainted.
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
  // Held-back parts stay in pending_ and go out with the first call made outside a batch.
  if (data_->inBatch() || pending_ == 0) return;
  PlotWidget* widget = plot_->widget;
  // Buffers made for another pixel ratio, as after a move to another screen, have the wrong
  // resolution, so everything is drawn again.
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
  // The marks are dropped once their points are in the buffer; kept longer, they would have those
  // points drawn a second time.
  plot_->appendStarts.clear();
  if (drawn & kOverlays) {
    widget->layer(detail::kOverlayLayer)->replot();
    ++overlayRepaints_;
  }
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Margins first, since the replot draws with them.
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
  // An empty view would also make the scale below divide by zero.
  if (own.isEmpty() || target.isEmpty()) return;
  // Recorded once as drawing commands at the widget's size, then played into
  // the target scaled: vector output for printers, exact pixels at 1:1.
  QPicture picture;
  {
    // The inner block ends this painter before the picture is played, as a recording is complete
    // only then.
    QCPPainter recorder(&picture);
    plot_->widget->toPainter(&recorder, own.width(), own.height());
  }
  painter.save();
  painter.translate(target.topLeft());
  // Each direction has its own factor: a view of 400 by 300 drawn into 800 by 300 is stretched to
  // double width.
  painter.scale(target.width() / own.width(), target.height() / own.height());
  painter.drawPicture(QPointF(0, 0), picture);
  painter.restore();
}

QImage ChartView::toImage(QSize size, qreal devicePixelRatio) const {
  QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  // Lets the painter count in device-independent pixels: a size of 300 by 200 at ratio 2 has 600
  // by 400 real pixels, and the target stays 300 by 200.
  image.setDevicePixelRatio(devicePixelRatio);
  // A new image holds undefined pixels until it is filled.
  image.fill(Qt::white);
  QPainter painter(&image);
  paintTo(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

}  // namespace tev::ui::chart
