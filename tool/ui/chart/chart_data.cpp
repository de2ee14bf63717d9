/*
 * Stores the points and drawing style of a chart's series and gathers what changed into one
 * pending record. A setter checks its indices, returns early when nothing differs, marks the
 * series in the record and calls notify(). Outside a batch that delivers the record at once;
 * inside one it waits for the outermost endBatch(). The record must hold one entry per series,
 * because the marking methods index it without a check, so reset() and endBatch() both rebuild it.
 */
#include "tool/ui/chart/chart_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace tev::ui::chart {
namespace {

// NaN marks an empty value; since NaN never equals itself, tests for it go through std::isnan.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

std::optional<double> valueOf(double stored) {
  return std::isnan(stored) ? std::nullopt : std::optional<double>(stored);
}

// The stored value is what is being written: both empty, or the same bits.
bool same(double stored, double written) {
  // Comparing bits tells 0.0 from -0.0, which == would take as equal; the second test makes NaNs
  // with different bits count as the same empty value.
  return std::bit_cast<std::uint64_t>(stored) == std::bit_cast<std::uint64_t>(written) ||
         (std::isnan(stored) && std::isnan(written));
}

}  // namespace

bool ChartChanges::any() const {
  if (layout) return true;
  return std::any_of(series.begin(), series.end(),
                     [](const SeriesChange& s) { return s.points || s.style || s.appendFrom >= 0; });
}

// No listener can be registered yet, so the layout change is used up here and a listener added
// later does not hear of it.
ChartData::ChartData(int seriesCount, int pointCount, XValues xValues) { reset(seriesCount, pointCount, xValues); }

ChartData::~ChartData() {
  // The loop runs over a copy, so a listener may remove itself during the call without upsetting
  // the iteration.
  const std::vector<ChartDataListener*> listeners = listeners_;
  for (ChartDataListener* listener : listeners) listener->chartDataDestroyed(*this);
}

void ChartData::reset(int seriesCount, int pointCount, XValues xValues) {
  seriesCount = std::max(seriesCount, 0);
  pointCount_ = std::max(pointCount, 0);
  xValues_ = xValues;
  sharedX_.assign(xValues_ == XValues::Shared ? static_cast<std::size_t>(pointCount_) : 0, kEmpty);
  series_.assign(static_cast<std::size_t>(seriesCount), Series{});
  for (Series& s : series_) {
    if (xValues_ == XValues::PerSeries) s.x.assign(static_cast<std::size_t>(pointCount_), kEmpty);
    s.y.assign(static_cast<std::size_t>(pointCount_), kEmpty);
    // Without points this is -1, below first, so the series shows nothing.
    s.last = pointCount_ - 1;
  }
  pending_.layout = true;
  // Marks left for the old series are dropped, as the layout flag covers them. The hole value, the
  // listeners and an open batch survive a reset.
  pending_.series.assign(series_.size(), SeriesChange{});
  notify();
}

void ChartData::throwBadSeries(int series) const {
  throw std::out_of_range("chart series " + std::to_string(series) + " of " + std::to_string(seriesCount()));
}

void ChartData::throwBadPoint(int point) const {
  throw std::out_of_range("chart point " + std::to_string(point) + " of " + std::to_string(pointCount_));
}

double ChartData::rawX(int series, int point) const {
  const auto index = static_cast<std::size_t>(point);
  return xValues_ == XValues::Shared ? sharedX_[index] : series_[static_cast<std::size_t>(series)].x[index];
}

bool ChartData::isHole(double value) const { return hole_ && value == *hole_; }

void ChartData::setX(int series, int point, double x) {
  writeX(series, point, x);
  notify();
}

void ChartData::setY(int series, int point, double y) {
  writeY(series, point, y);
  notify();
}

void ChartData::setPoint(int series, int point, double x, double y) {
  // Both values are written before the one notify(), so outside a batch listeners never see the
  // new X with the old Y.
  writeX(series, point, x);
  writeY(series, point, y);
  notify();
}

void ChartData::writeX(int series, int point, double x) {
  checkPoint(series, point);
  if (xValues_ == XValues::Shared) {
    double& stored = sharedX_[static_cast<std::size_t>(point)];
    if (same(stored, x)) return;
    stored = x;
    // A shared X value moves this point in every series, but only those whose range includes it
    // need drawing anew.
    for (int s = 0; s < seriesCount(); ++s) {
      if (inRange(series_[static_cast<std::size_t>(s)], point)) pointsChanged(s);
    }
  } else {
    Series& s = series_[static_cast<std::size_t>(series)];
    double& stored = s.x[static_cast<std::size_t>(point)];
    if (same(stored, x)) return;
    stored = x;
    if (inRange(s, point)) pointsChanged(series);
  }
}

void ChartData::writeY(int series, int point, double y) {
  checkPoint(series, point);
  Series& s = series_[static_cast<std::size_t>(series)];
  // Recorded before the comparison below, so writing a value again still counts for
  // drawNewPoints(). Emptying a point does not lower the mark.
  if (!std::isnan(y)) s.lastWritten = std::max(s.lastWritten, point);
  double& stored = s.y[static_cast<std::size_t>(point)];
  if (same(stored, y)) return;
  stored = y;
  // A point outside the range is stored silently: with 0 to 4 shown, writing point 7 reports
  // nothing until the range grows to include it.
  if (inRange(s, point)) pointsChanged(series);
}

std::optional<double> ChartData::x(int series, int point) const {
  checkPoint(series, point);
  return valueOf(rawX(series, point));
}

std::optional<double> ChartData::y(int series, int point) const {
  checkPoint(series, point);
  return valueOf(series_[static_cast<std::size_t>(series)].y[static_cast<std::size_t>(point)]);
}

// The span views the stored array without copying, so it must not be used after a reset or the
// data set's destruction.
std::span<const double> ChartData::xData(int series) const {
  checkSeries(series);
  return xValues_ == XValues::Shared ? std::span<const double>(sharedX_)
                                     : std::span<const double>(series_[static_cast<std::size_t>(series)].x);
}

std::span<const double> ChartData::yData(int series) const {
  checkSeries(series);
  return series_[static_cast<std::size_t>(series)].y;
}

bool ChartData::drawable(int series, int point) const {
  checkPoint(series, point);
  const double x = rawX(series, point);
  const double y = series_[static_cast<std::size_t>(series)].y[static_cast<std::size_t>(point)];
  return !std::isnan(x) && !std::isnan(y) && !isHole(x) && !isHole(y);
}

void ChartData::setRange(int series, int first, int last) {
  checkSeries(series);
  Series& s = series_[static_cast<std::size_t>(series)];
  // For 10 points, a request for -3 to 20 becomes 0 to 9. Without points the result is 0 to -1, an
  // empty range.
  first = std::clamp(first, 0, std::max(pointCount_ - 1, 0));
  last = std::clamp(last, -1, pointCount_ - 1);
  if (first == s.first && last == s.last) return;
  SeriesChange& change = pending_.series[static_cast<std::size_t>(series)];
  // A pending full redraw or new layout already covers the added points, so an append is noted
  // only without either.
  if (first == s.first && last > s.last && !change.points && !pending_.layout) {
    // Points added after the shown ones: only they need drawing.
    const int from = std::max(s.last + 1, first);
    // Growing from 0..4 to 0..7 gives 5; growing on to 0..9 in the same batch gives 8, and the
    // minimum keeps 5 so that points 5 to 7 are not lost.
    change.appendFrom = change.appendFrom >= 0 ? std::min(change.appendFrom, from) : from;
  } else {
    pointsChanged(series);
  }
  s.first = first;
  s.last = last;
  notify();
}

int ChartData::firstPoint(int series) const {
  checkSeries(series);
  return series_[static_cast<std::size_t>(series)].first;
}

int ChartData::lastPoint(int series) const {
  checkSeries(series);
  return series_[static_cast<std::size_t>(series)].last;
}

void ChartData::drawNewPoints(int series) {
  checkSeries(series);
  const Series& s = series_[static_cast<std::size_t>(series)];
  // The range only grows here; keeping first unchanged lets setRange() take its append path.
  if (s.lastWritten > s.last) setRange(series, s.first, s.lastWritten);
}

int ChartData::lastWrittenPoint(int series) const {
  checkSeries(series);
  return series_[static_cast<std::size_t>(series)].lastWritten;
}

void ChartData::setHoleValue(std::optional<double> hole) {
  if (hole == hole_) return;
  hole_ = hole;
  for (int s = 0; s < seriesCount(); ++s) pointsChanged(s);
  notify();
}

void ChartData::setShown(int series, bool shown) {
  checkSeries(series);
  Series& s = series_[static_cast<std::size_t>(series)];
  if (s.shown == shown) return;
  s.shown = shown;
  styleChanged(series);
  notify();
}

bool ChartData::shown(int series) const {
  checkSeries(series);
  return series_[static_cast<std::size_t>(series)].shown;
}

void ChartData::setColor(int series, Rgb color) {
  checkSeries(series);
  Series& s = series_[static_cast<std::size_t>(series)];
  if (s.color == color) return;
  s.color = color;
  styleChanged(series);
  notify();
}

Rgb ChartData::color(int series) const {
  checkSeries(series);
  return series_[static_cast<std::size_t>(series)].color;
}

void ChartData::setLineWidth(int series, double pixels) {
  checkSeries(series);
  Series& s = series_[static_cast<std::size_t>(series)];
  // Clamping before the comparison means that asking for 0.5 on a line one pixel wide changes
  // nothing.
  pixels = std::max(pixels, 1.0);
  if (s.lineWidth == pixels) return;
  s.lineWidth = pixels;
  styleChanged(series);
  notify();
}

double ChartData::lineWidth(int series) const {
  checkSeries(series);
  return series_[static_cast<std::size_t>(series)].lineWidth;
}

void ChartData::beginBatch() { ++batchDepth_; }

void ChartData::endBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  // The record is moved out and replaced before the listeners run, so a change made during their
  // calls goes into a fresh record and is not wiped afterwards. The depth is 0 by then, so such a
  // change is announced at once.
  const ChartChanges changes = std::move(pending_);
  pending_ = ChartChanges{};
  pending_.series.assign(series_.size(), SeriesChange{});
  const std::vector<ChartDataListener*> listeners = listeners_;
  for (ChartDataListener* listener : listeners) listener->chartDataChanged(*this, changes);
}

void ChartData::addListener(ChartDataListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void ChartData::removeListener(ChartDataListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void ChartData::pointsChanged(int series) {
  SeriesChange& change = pending_.series[static_cast<std::size_t>(series)];
  change.points = true;
  // A full redraw includes the added points, so the append mark is withdrawn.
  change.appendFrom = -1;
}

void ChartData::styleChanged(int series) { pending_.series[static_cast<std::size_t>(series)].style = true; }

void ChartData::notifyPending() {
  // The check is needed because the empty batch below would call the listeners even with nothing
  // changed.
  if (!pending_.any()) return;
  beginBatch();
  endBatch();
}

}  // namespace tev::ui::chart
