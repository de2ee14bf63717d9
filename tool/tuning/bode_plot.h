#pragma once
// The Bode plot of both frequency-response windows, without widgets: the
// magnitude chart (0, dB) and the phase chart (1, degrees) over one
// logarithmic frequency axis, as two chart data sets that the plot's view
// draws; the axis ranges with their step buttons and texts; the drawing of
// the measured series from the measurement's buffer, live or in full; the two
// computed series (simulation, raw curve); and, in the full form, the series
// switches and the cursor with its readout.
//
// Series (0-based here; the windows' series 1 to 3):
//   0  measured response  udFraData   dF / dMag / dPhase (doubles)
//   1  "Simulation"        udSimPoints fFreq / fMag / fPhase (floats)
//   2  "Original Forecast" udRawPoints fFreq / fMag / fPhase
// The series share their X values. The plain form (frmFFT) has two series of
// which only the first is written.
//
// Every drawing writes its points in one batch of the chart and lets the
// chart draw only the points added since its last drawing; boDrawing is set
// meanwhile. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autofilter/autofilter.h"
#include "tool/tuning/bode_ranges.h"
#include "tool/tuning/fra_measurement.h"
#include "tool/tuning/fra_record.h"
#include "tool/ui/chart/axis_scale.h"
#include "tool/ui/chart/chart_data.h"

namespace tev::tuning {

enum class BodeForm {
  Full,   // frmFRA: three series, the View switches and the cursor
  Plain,  // frmFFT: series 1 of two
};

inline constexpr int kMagChart = 0;
inline constexpr int kPhaseChart = 1;
inline constexpr int kMeasuredSeries = 0;
inline constexpr int kSimSeries = 1;
inline constexpr int kRawSeries = 2;

// The series' look: the measurement stands apart, thick and dark blue; the
// simulation red, the raw curve green, both thin.
inline constexpr ui::chart::Rgb kMeasuredColor{0, 0, 200};
inline constexpr ui::chart::Rgb kSimColor{220, 0, 0};
inline constexpr ui::chart::Rgb kRawColor{0, 150, 0};
inline constexpr double kMeasuredWidth = 2.0;
inline constexpr double kComputedWidth = 1.0;

// Where the plot sets a chart's axes (the view's chart widgets). Called while
// the chart's data set is in a batch, so that a view draws once.
class BodeAxesSink {
 public:
  virtual void setChartAxes(int chart, const ui::chart::AxisScale& x, const ui::chart::AxisScale& y) = 0;

 protected:
  ~BodeAxesSink() = default;
};

class BodePlot : public FraDrawing {
 public:
  BodePlot(BodeForm form, const FraData& data);
  // A plot whose measured records are set later (setData): the measurement
  // that owns them is made after the plot it draws on.
  explicit BodePlot(BodeForm form);
  void setData(const FraData& data) { data_ = &data; }
  BodePlot(const BodePlot&) = delete;
  BodePlot& operator=(const BodePlot&) = delete;

  BodeForm form() const { return form_; }
  const BodeRanges& ranges() const { return ranges_; }
  // The ranges as the window's load sets them (tests set others).
  void setRanges(const BodeRanges& ranges) { ranges_ = ranges; }
  const AxisRangeTexts& rangeTexts() const { return texts_; }
  bool boAxisBusy() const { return boAxisBusy_; }
  bool boDrawing() const override { return boDrawing_; }

  // --- drawing ---
  void vDrawMeasuredWave(int chart, bool boLive) override;
  // The computed curves, entries 0 .. wBodeLastIndex (filled by the filter
  // tools); 0 in wBodeLastIndex: nothing to draw.
  std::vector<BodePoint> udSimPoints = std::vector<BodePoint>(kFraRecords);
  std::vector<BodePoint> udRawPoints = std::vector<BodePoint>(kFraRecords);
  std::int32_t wBodeLastIndex = 0;
  void vDrawSimWave();
  void vDrawRawWave();
  // Shows or hides series `hIndex` (0 to 2) on both charts.
  void vShowWave(int hIndex, bool boShow);
  void vClearSimWave();
  // The six range texts, then the two amplitudes into their boxes (through
  // onDispAxisText).
  void vDispAxisText();
  std::function<void()> onDispAxisText;

  // An axis button: ignored while boAxisBusy is set; a limit that moved
  // redraws texts and charts. True when a limit moved.
  bool pressAxisButton(AxisButton button);

  // --- the full form's View switches and cursor ---
  std::array<bool, 3> cbWaveEnable{true, true, true};
  void cbWaveEnableClick(int index, bool ticked);
  bool chkCursor() const { return chkCursor_; }
  void chkCursorClick(bool ticked);
  // A mouse event over either chart: its button mask (1 left, 2 right,
  // 4 middle), X from the chart's left edge and the magnitude chart's width,
  // in the same units.
  void chartMouse(int buttonMask, double x, double width);
  // The frequency under X.
  double dCursorFreq(float x, double width) const;
  // The first measured record whose dF, as a float, is above `freq`.
  bool vGetBodeAtFreq(float freq, double& mag, double& phase) const;
  bool cursorBarsShown() const { return barsShown_; }
  double cursorX() const { return barX_; }
  bool readoutShown() const { return chkCursor_; }
  const std::string& readout() const { return readout_; }
  // Called after the cursor changed.
  std::function<void()> onCursorChanged;

  // --- the charts ---
  ui::chart::ChartData& chart(int chart) { return charts_.at(static_cast<std::size_t>(chart)); }
  const ui::chart::ChartData& chart(int chart) const { return charts_.at(static_cast<std::size_t>(chart)); }
  int seriesCount() const { return form_ == BodeForm::Full ? 3 : 2; }
  // The axes the charts are given: the logarithmic frequency axis (widened
  // around the limit when both are equal) and the value axis.
  ui::chart::AxisScale xAxis() const;
  ui::chart::AxisScale yAxis(int chart) const;
  void setAxesSink(BodeAxesSink* sink) { sink_ = sink; }

 private:
  void applyAxes(int chart);
  void applyStyles(int chart);
  void drawComputed(int series, const std::vector<BodePoint>& points);
  void cursorChanged() {
    if (onCursorChanged) onCursorChanged();
  }

  BodeForm form_;
  const FraData* data_;
  BodeRanges ranges_;
  AxisRangeTexts texts_;
  bool boAxisBusy_ = false;
  bool boDrawing_ = false;
  std::array<ui::chart::ChartData, 2> charts_;
  std::array<bool, 3> shown_{true, true, true};
  BodeAxesSink* sink_ = nullptr;
  bool chkCursor_ = false;
  bool barsShown_ = false;
  double barX_ = 0;
  std::string readout_;
};

}  // namespace tev::tuning
