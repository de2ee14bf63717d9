#pragma once
// ChartView's side of the plotting library: a series' points as the library
// takes them, an axis' drawn range, and the mouse's buttons and keys as the
// chart's masks. ChartView's own part; no window includes this.

#include <qcustomplot.h>

#include <limits>
#include <vector>

#include "tool/ui/chart/axis_scale.h"
#include "tool/ui/chart/chart_data.h"

namespace tev::ui::chart::detail {

// The value of a break in a graph's line.
inline constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// One entry of a graph's data: a key and a value.
struct Entry {
  double key;
  double value;
};

// Appends the points `from` .. `to` of a series as the plotting library takes
// them: a drawable point as it is, and one gap (a NaN value) where the line
// breaks. `lastKey` is the key of the last entry so far (NaN: none), `inGap`
// whether that entry is a gap; `sorted` turns false when the keys fall back.
void collectPoints(const ChartData& data, int series, int from, int to, std::vector<Entry>& out, double& lastKey,
                   bool& inGap, bool& sorted);
// The entries as the plotting library keeps them.
QVector<QCPGraphData> graphData(const std::vector<Entry>& entries);
// Puts `entries` into a graph's data: over the old ones in place when their
// count stays (the usual case of a frame drawn again), else as a new set.
void storePoints(QCPGraphDataContainer& container, const std::vector<Entry>& entries, bool sorted);

// The plotting library refuses equal bounds; such an axis is drawn over a
// sliver above its bound, so that only that value has a place, at the start.
QCPRange drawnRange(const AxisScale& axis);

// The chart's button and modifier masks (chart_view.h) of a mouse event.
int buttonMask(Qt::MouseButtons buttons);
int modifierMask(Qt::KeyboardModifiers modifiers);

}  // namespace tev::ui::chart::detail
