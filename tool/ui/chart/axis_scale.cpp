#include "tool/ui/chart/axis_scale.h"

#include <cmath>

namespace tev::ui::chart {
namespace {

// Places far outside any plot area: a log axis puts 0 and below far before
// its start, an axis with equal bounds every other value before or after it,
// so that a line towards such a point leaves through the axis' edge.
constexpr double kFarBefore = -1.0e6;
constexpr double kFarAfter = 1.0e6;

double equalBoundsFraction(double value, double bound) {
  if (std::isnan(value)) return value;
  if (value == bound) return 0.0;
  return value < bound ? kFarBefore : kFarAfter;
}

}  // namespace

bool AxisScale::valid() const {
  if (!std::isfinite(min) || !std::isfinite(max)) return false;
  return type == AxisType::Linear || (min > 0.0 && max > 0.0);
}

double AxisScale::fraction(double value) const {
  if (type == AxisType::Log) {
    if (!(value > 0.0)) return std::isnan(value) ? value : kFarBefore;
    if (min == max) return equalBoundsFraction(value, min);
    return std::log(value / min) / std::log(max / min);
  }
  if (min == max) return equalBoundsFraction(value, min);
  return (value - min) / (max - min);
}

double AxisScale::value(double fraction) const {
  if (min == max) return min;
  if (type == AxisType::Log) return min * std::pow(max / min, fraction);
  return min + fraction * (max - min);
}

}  // namespace tev::ui::chart
