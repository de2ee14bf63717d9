#pragma once
// One axis of a chart: its bounds and its scale, and the mapping between a
// value and its place along the axis. Plain C++, so that a window's model can
// do its cursor arithmetic with the same mapping the chart draws with.
//
// A place is a fraction of the axis length: 0 at the minimum, 1 at the
// maximum. A ChartView turns it into pixels of its plot area.

namespace tev::ui::chart {

enum class AxisType {
  Linear,
  Log,  // decades: the bounds must be above 0
};

struct AxisScale {
  double min = 0.0;
  double max = 1.0;
  AxisType type = AxisType::Linear;

  // Bounds that can be drawn: finite, and above 0 on a log axis.
  bool valid() const;
  // The place of `value`: 0 at min, 1 at max; beyond them outside 0..1. On a
  // log axis a value of 0 or below lies far before the minimum. When min and
  // max are equal only that value has a place, at 0; the others lie far
  // before or after it.
  double fraction(double value) const;
  // The value at a place; the inverse of fraction(). When min and max are
  // equal every place holds min.
  double value(double fraction) const;

  friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

}  // namespace tev::ui::chart
