/*
 * Translates between the chart's own terms and the plotting library's. A series passes through
 * collectPoints, which leaves out undrawable points and marks breaks, and then through storePoints
 * for a full build or graphData for an append. The functions keep no state; the caller carries
 * lastKey, inGap and sorted from one stretch of points to the next.
 */
#include "tool/ui/chart/plot_adapter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "tool/ui/chart/chart_view.h"

namespace tev::ui::chart::detail {

// Reads the stored values directly: a whole frame is many thousand points.
void collectPoints(const ChartData& data, int series, int from, int to, std::vector<Entry>& out, double& lastKey,
                   bool& inGap, bool& sorted) {
  if (to < from) return;
  const double* xs = data.xData(series).data();
  const double* ys = data.yData(series).data();
  const std::optional<double> hole = data.holeValue();
  const bool holes = hole.has_value();
  // The 0.0 is a mere filler, as comparisons with it are guarded by `holes`.
  const double holeValue = hole.value_or(0.0);
  // At most one entry per point: written through a pointer, trimmed after.
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(to - from + 1));
  Entry* entry = out.data() + start;
  for (int point = from; point <= to; ++point) {
    const double x = xs[point];
    const double y = ys[point];
    // Points (1, 5), (2, NaN), (NaN, 3), (4, 6) become (1, 5), (2, gap), (4, 6): the first
    // undrawable point opens the gap and the next adds nothing.
    const bool xDrawable = !std::isnan(x) && !(holes && x == holeValue);
    if (xDrawable && !std::isnan(y) && !(holes && y == holeValue)) {
      if (x < lastKey) sorted = false;  // false while lastKey is NaN
      *entry++ = {x, y};
      lastKey = x;
      inGap = false;
    } else if (!inGap && !std::isnan(lastKey)) {
      // A gap takes its own x where it has one, but not below the last key, so that a gap cannot
      // put the entries out of order.
      const double key = xDrawable ? std::max(x, lastKey) : lastKey;
      *entry++ = {key, kGap};
      lastKey = key;
      inGap = true;
    }
  }
  out.resize(static_cast<std::size_t>(entry - out.data()));
}

QVector<QCPGraphData> graphData(const std::vector<Entry>& entries) {
  QVector<QCPGraphData> data;
  data.reserve(static_cast<qsizetype>(entries.size()));
  for (const Entry& entry : entries) data.append(QCPGraphData(entry.key, entry.value));
  return data;
}

void storePoints(QCPGraphDataContainer& container, const std::vector<Entry>& entries, bool sorted) {
  // Only sorted entries may overwrite in place, because the container relies on key order;
  // otherwise set() sorts them.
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

QCPRange drawnRange(const AxisScale& axis) {
  double lower = std::min(axis.min, axis.max);
  double upper = std::max(axis.min, axis.max);
  if (lower == upper) {
    // The sliver grows with the bound: 5 ends at 5.000000005 and 0 at 1e-9. A fixed 1e-9 would be
    // lost in rounding at 1e12, leaving equal bounds.
    const double sliver = (lower == 0.0 ? 1.0 : std::abs(lower)) * 1e-9;
    upper = lower + sliver;
  }
  return QCPRange(lower, upper);
}

int buttonMask(Qt::MouseButtons buttons) {
  // Bits add up, so left and middle give 5; other buttons are left out.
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

}  // namespace tev::ui::chart::detail
