/*
 * Turns frequency-response records and computed curve points into the points of two charts,
 * magnitude and phase, over one frequency range. A full measured drawing resets its chart,
 * computed series included, so the computed curves have to be drawn after it; a live drawing only
 * appends. An axis button changes the ranges and then runs that whole sequence, while a mouse
 * event turns a position into a frequency and looks up a record for the readout. Axes go out
 * through the sink and cursor changes through a callback, so nothing here depends on a widget.
 */
#include "tool/tuning/bode_plot.h"

#include <cmath>

#include "tool/services/util/number_pattern.h"
#include "tool/services/util/value_utils.h"

namespace tev::tuning {
namespace {

using ui::chart::AxisScale;
using ui::chart::AxisType;

// The cursor's offset of the fraction of the width.
constexpr double kCursorOffset = 0.0007;
constexpr int kLeftButton = 1;
constexpr int kMiddleButton = 4;
// Half a decade on either side of a frequency range whose limits are equal.
const double kEqualLimitWidening = std::sqrt(10.0);

// Sets `flag` for the life of the guard.
class Flag {
 public:
  explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
  // Clears the flag instead of restoring its former value, so two guards on one flag must not
  // nest: the inner one would end the marked span early.
  ~Flag() { flag_ = false; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;

 private:
  bool& flag_;
};

// The records of a plot that has none yet.
const FraData& noRecords() {
  static const FraData empty;
  return empty;
}

}  // namespace

// data_ points at the shared empty records until setData is called, so the drawing and lookup code
// can dereference it without a null test.
BodePlot::BodePlot(BodeForm form) : BodePlot(form, noRecords()) {}

BodePlot::BodePlot(BodeForm form, const FraData& data) : form_(form), data_(&data) {
  for (int c : {kMagChart, kPhaseChart}) {
    chart(c).reset(seriesCount(), 0);
    applyStyles(c);
  }
  texts_ = bodeRangeTexts(ranges_);
}

AxisScale BodePlot::xAxis() const {
  double min = ranges_.wFreqMin;
  double max = ranges_.wFreqMax;
  // A logarithmic axis needs a span: with both limits at 100 it runs from about 31.6 to 316, one
  // decade centred on 100.
  if (min == max) {
    min /= kEqualLimitWidening;
    max *= kEqualLimitWidening;
  }
  return {min, max, AxisType::Log};
}

AxisScale BodePlot::yAxis(int c) const {
  if (c == kMagChart) return {static_cast<double>(ranges_.wMagMin), static_cast<double>(ranges_.wMagMax)};
  return {static_cast<double>(ranges_.wPhaseMin), static_cast<double>(ranges_.wPhaseMax)};
}

void BodePlot::applyAxes(int c) {
  if (sink_) sink_->setChartAxes(c, xAxis(), yAxis(c));
}

void BodePlot::applyStyles(int c) {
  ui::chart::ChartData& data = chart(c);
  const ui::chart::Rgb colors[] = {kMeasuredColor, kSimColor, kRawColor};
  for (int s = 0; s < data.seriesCount(); ++s) {
    data.setColor(s, colors[s]);
    data.setLineWidth(s, s == kMeasuredSeries ? kMeasuredWidth : kComputedWidth);
    data.setShown(s, shown_[static_cast<std::size_t>(s)]);
    data.setRange(s, 0, -1);
  }
}

void BodePlot::vDrawMeasuredWave(int c, bool boLive) {
  Flag drawing(boDrawing_);
  ui::chart::ChartData& out = chart(c);
  out.beginBatch();
  int from = 0;
  int k = 0;
  int end = kFraRecords;
  if (boLive) {
    from = data_->wDrawnCount;
    end = data_->wFraCount;
    // Records outside the frequency range are skipped, so the next point index can lag behind the
    // record index and is taken from the chart.
    k = out.lastWrittenPoint(kMeasuredSeries) + 1;
  } else {
    out.reset(seriesCount(), kFraRecords);
    applyStyles(c);
    applyAxes(c);
  }
  end = data_->walkEnd(from, end);
  const auto min = static_cast<double>(ranges_.wFreqMin);
  const auto max = static_cast<double>(ranges_.wFreqMax);
  for (int i = from; i < end && k < out.pointCount(); ++i) {
    const FraRecord& r = (*data_)[i];
    if (r.dF < min || r.dF > max) continue;
    out.setPoint(kMeasuredSeries, k++, r.dF, c == kMagChart ? r.dMag : r.dPhase);
  }
  out.drawNewPoints(kMeasuredSeries);
  out.endBatch();
}

void BodePlot::drawComputed(int series, const std::vector<BodePoint>& points) {
  if (wBodeLastIndex == 0 || form_ != BodeForm::Full) return;
  Flag drawing(boDrawing_);
  for (int c : {kMagChart, kPhaseChart}) {
    chart(c).beginBatch();
    applyAxes(c);
  }
  const auto min = static_cast<float>(ranges_.wFreqMin);
  const auto max = static_cast<float>(ranges_.wFreqMax);
  // wBodeLastIndex is an inclusive index, so it is capped at the last slot of the arrays; a zero
  // frequency ends the curve earlier.
  const int last = std::min<int>(wBodeLastIndex, kFraRecords - 1);
  int k = 0;
  const int capacity = chart(kMagChart).pointCount();
  for (int i = 0; i <= last && k < capacity; ++i) {
    const BodePoint& p = points[static_cast<std::size_t>(i)];
    if (p.fFreq == 0) break;
    if (p.fFreq < min || p.fFreq > max) continue;
    chart(kMagChart).setPoint(series, k, p.fFreq, p.fMag);
    chart(kPhaseChart).setPoint(series, k, p.fFreq, p.fPhase);
    ++k;
  }
  for (int c : {kMagChart, kPhaseChart}) {
    ui::chart::ChartData& out = chart(c);
    // Points of an earlier, longer curve do not stay behind.
    for (int i = k; i <= out.lastWrittenPoint(series); ++i) out.setY(series, i, std::nan(""));
    out.setRange(series, 0, k - 1);
    out.endBatch();
  }
}

void BodePlot::vDrawSimWave() {
  // Tested here as well as in drawComputed, since otherwise vShowWave would switch the series on
  // with nothing drawn.
  if (wBodeLastIndex == 0 || form_ != BodeForm::Full) return;
  drawComputed(kSimSeries, udSimPoints);
  vShowWave(kSimSeries, true);
}

void BodePlot::vDrawRawWave() { drawComputed(kRawSeries, udRawPoints); }

void BodePlot::vShowWave(int hIndex, bool boShow) {
  if (hIndex < 0 || hIndex >= seriesCount()) return;
  shown_[static_cast<std::size_t>(hIndex)] = boShow;
  for (int c : {kMagChart, kPhaseChart}) chart(c).setShown(hIndex, boShow);
}

// Zeroing wBodeLastIndex also stops the raw curve from being drawn again, because both computed
// series use that one index.
void BodePlot::vClearSimWave() {
  for (BodePoint& p : udSimPoints) p = BodePoint{};
  wBodeLastIndex = 0;
  vShowWave(kSimSeries, false);
}

void BodePlot::vDispAxisText() {
  texts_ = bodeRangeTexts(ranges_);
  if (onDispAxisText) onDispAxisText();
}

bool BodePlot::pressAxisButton(AxisButton button) {
  if (boAxisBusy_) return false;
  // Held through the whole redraw, so a press that arrives from within onDispAxisText or a chart's
  // drawing is refused.
  Flag busy(boAxisBusy_);
  if (!stepBodeRange(ranges_, button)) return false;
  vDispAxisText();
  vDrawMeasuredWave(kMagChart, false);
  vDrawMeasuredWave(kPhaseChart, false);
  if (form_ == BodeForm::Full) {
    vDrawSimWave();
    vDrawRawWave();
  }
  return true;
}

void BodePlot::cbWaveEnableClick(int index, bool ticked) {
  if (index < 0 || index >= 3) return;
  cbWaveEnable[static_cast<std::size_t>(index)] = ticked;
  vShowWave(index, ticked);
}

void BodePlot::chkCursorClick(bool ticked) {
  chkCursor_ = ticked;
  barsShown_ = ticked;
  cursorChanged();
}

// Interpolates between the limits on the logarithmic scale. For 1 to 10000 Hz and x at half the
// width the exponent is 4 * 0.5007 = 2.0028, which gives about 100.6 Hz.
double BodePlot::dCursorFreq(float x, double width) const {
  const double lo = services::dLog10(ranges_.wFreqMin);
  const double hi = services::dLog10(ranges_.wFreqMax);
  return ranges_.wFreqMin * std::pow(10.0, (hi - lo) * (static_cast<double>(x) / width + kCursorOffset));
}

// Takes the first match in record order, without interpolation: for records at 50, 100 and 200 Hz
// and a freq of 101.1, the values at 200 Hz. On false, mag and phase stay untouched.
bool BodePlot::vGetBodeAtFreq(float freq, double& mag, double& phase) const {
  const int end = data_->walkEnd(0, data_->wFraCount);
  for (int i = 0; i < end; ++i) {
    const FraRecord& r = (*data_)[i];
    if (static_cast<float>(r.dF) > freq) {
      mag = r.dMag;
      phase = r.dPhase;
      return true;
    }
  }
  return false;
}

void BodePlot::chartMouse(int buttonMask, double x, double width) {
  if ((buttonMask & (kLeftButton | kMiddleButton)) == 0) return;
  if (!chkCursor_) {
    readout_.clear();
    cursorChanged();
    return;
  }
  // Getting past this test also means that width is above 0, so dCursorFreq cannot divide by zero.
  if (x <= 0 || x >= width) {
    barsShown_ = false;
    readout_.clear();
    cursorChanged();
    return;
  }
  barsShown_ = true;
  barX_ = x;
  const double g = dCursorFreq(static_cast<float>(x), width) + 0.5;
  readout_ = services::formatNumber(g, "####0") + "Hz\r\n";
  double mag = 0, phase = 0;
  if (vGetBodeAtFreq(static_cast<float>(g), mag, phase)) {
    readout_ += "Amp=" + services::formatNumber(mag, "###0.0") + "\r\nPhase=" + services::formatNumber(phase, "###0.0");
  }
  cursorChanged();
}

}  // namespace tev::tuning
