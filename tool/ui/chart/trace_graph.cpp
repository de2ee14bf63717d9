#include "tool/ui/chart/trace_graph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "tool/ui/chart/plot_painters.h"

namespace tev::ui::chart::detail {
namespace {

// A pixel position that is drawn (a NaN or infinite one breaks the line).
bool finite(const QPointF& point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

}  // namespace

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

// The flags are gathered without branches on the data: a trace's points go
// up and down at random.
template <class Map>
void LinePoints::map(QCPGraphDataContainer::const_iterator begin, QCPGraphDataContainer::const_iterator end,
                     Map pixel) {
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

// Takes the points from `begin` to `end` through the mapping.
void LinePoints::map(const PointMapping& mapping, QCPGraphDataContainer::const_iterator begin,
                     QCPGraphDataContainer::const_iterator end) {
  if (mapping.own()) {
    map(begin, end, [&mapping](const QCPGraphData& point) { return mapping(point); });
  } else {
    map(begin, end, [&mapping](const QCPGraphData& point) { return mapping.library(point); });
  }
}

// Whether the middle points of runs on one pixel row may be left out: the
// line is drawn one pixel wide, aliased and solid, into a buffer at no less
// than its size, with its points spaced. The line drawer then draws every
// segment (none is too short to set a pixel, which would move where the
// next one starts), so that one segment over a run sets the pixels its
// pieces set.
bool LinePoints::mayMergeRuns(const QCPPainter& painter, const QPen& pen) const {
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
void LinePoints::mergeRuns() {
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
        std::isfinite(point.x()) && std::isfinite(row) && lastRow == row && rowBefore == row;
    kept -= merge;
    *kept++ = point;
    // Merged or not, the last two kept now lie on these rows (a merge
    // happens only when both were `row`).
    rowBefore = lastRow;
    lastRow = row;
  }
  points.resize(kept - first);
}

QRect TraceGraph::clipRect() const { return libraryClip(drawableArea(view_.plotArea())); }

void TraceGraph::draw(QCPPainter* painter) {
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

bool TraceGraph::drawAppended(QCPPainter* painter, int start) {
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

bool TraceGraph::drawnPlainly(QCPPainter* painter, QCPGraphDataContainer::const_iterator& begin,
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

}  // namespace tev::ui::chart::detail
