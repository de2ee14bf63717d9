#pragma once
// A chart series' line over the plotting library's graph, drawn with the
// library's pixels at less cost. ChartView's own part; no window includes
// this.

#include <qcustomplot.h>

#include <QPointF>
#include <QVector>

#include "tool/ui/chart/chart_view.h"

namespace tev::ui::chart::detail {

class PointMapping;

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
           QCPGraphDataContainer::const_iterator end);
  // Whether the middle points of runs on one pixel row may be left out (see
  // the definition).
  bool mayMergeRuns(const QCPPainter& painter, const QPen& pen) const;
  // Leaves out the middle points of runs on one pixel row.
  void mergeRuns();

 private:
  template <class Map>
  void map(QCPGraphDataContainer::const_iterator begin, QCPGraphDataContainer::const_iterator end, Map pixel);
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

  // Draws the points from data index `start` on, joined to the one before,
  // over what the buffer holds, as the layer draws a line (the library's
  // line points for that range). False when the graph draws more than a line
  // (symbols, fills, selections, vector output): the caller then draws the
  // layer anew.
  bool drawAppended(QCPPainter* painter, int start);

 protected:
  QRect clipRect() const override;
  void draw(QCPPainter* painter) override;

 private:
  // The graph is a plain line that the library would draw point by point;
  // `begin` .. `end` are then the points it would draw.
  bool drawnPlainly(QCPPainter* painter, QCPGraphDataContainer::const_iterator& begin,
                    QCPGraphDataContainer::const_iterator& end) const;

  const ChartView& view_;
  LinePoints lines_;  // the points drawn, kept for the next draw
};

}  // namespace tev::ui::chart::detail
