#pragma once
// The plot pipeline of the oscilloscope's plot window: it turns the samples
// that the acquisition panel hands over, one record at a time, into the
// chart's traces. It thins the records, stores them in the 100-slot
// acquisition buffer (rolling in from the right or sweeping from the left),
// runs the software trigger, builds 300 points per trace from the buffer and
// writes them into the chart's data set in one batch. It also replays the shown
// frame with new settings, resets the chart, and sets each channel's series
// colours and visibility.
//
// The state lives in the shared `Oscillo` (counters, flags, buffers, points,
// gains and bases, which the acquisition panel sets); the pipeline keeps only
// the plot window's private frame. No widget: a ChartView draws the data set.
//
// Nothing here waits for or pumps window messages. A sample (or a redraw or a
// reset) asked for while one is being handled, from a chart listener or the
// information panel, is queued and handled next, in order; the acquisition
// buffer's write position therefore never passes slot 100. UI thread only.

#include <array>
#include <cstdint>
#include <deque>

#include "tool/scope/math_channel.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_info_panel.h"
#include "tool/scope/sample_carrier.h"
#include "tool/ui/chart/axis_scale.h"
#include "tool/ui/chart/chart_data.h"

namespace tev::scope {

// The chart's layout: 34 series of 300 points sharing X values 1 to 300, Y
// from 0 (bottom) to 5e9 (top) in ten divisions, -1.0 a hole. The plot window
// gives its chart view these axes and ten divisions each way.
inline constexpr int kChartSeries = static_cast<int>(kScopeSeries);
inline constexpr int kChartPoints = static_cast<int>(kScreenPoints);
inline constexpr ui::chart::AxisScale kScopeXAxis{1.0, 300.0, ui::chart::AxisType::Linear};
inline constexpr ui::chart::AxisScale kScopeYAxis{0.0, 5e9, ui::chart::AxisType::Linear};

// A digital trace: slot k lies kBitStep x k below the channel's top level
// (gain + base) while its bit is set, and kBitLow lower still while it is clear.
inline constexpr double kBitLow = 66666667.0;
inline constexpr double kBitStep = 2.0 * kBitLow;

// Series colours: CH1 to CH4 and MATH (index 4); any other index is black.
ui::chart::Rgb scopeChannelColor(std::int32_t hCh);
// A digital channel's bit slot that is not in use.
inline constexpr ui::chart::Rgb kScopeBitOffColor{222, 222, 222};

class PlotPipeline {
 public:
  // `chart` is laid out at once (34 series by 300 points, hole -1.0, the
  // channels' colours); the pipeline writes it from now on. All three must
  // outlive the pipeline.
  PlotPipeline(Oscillo& scope, ui::chart::ChartData& chart, PlotInfoPanel& info);
  PlotPipeline(const PlotPipeline&) = delete;
  PlotPipeline& operator=(const PlotPipeline&) = delete;

  // Handler of the sample carrier's `SetData`: a record numbered one above the
  // last is stored (one in `wScopeThinning`), a record whose number jumps is
  // stored as one empty slot, a record numbered 0 or below draws nothing.
  void SetData(std::int32_t wNo, std::int32_t wData1, std::int32_t wData2, std::int32_t wData3,
               std::int32_t wData4);
  // A handler to install in the carrier (`evGraph`) that calls SetData.
  cOscillo::SetDataHandler sampleHandler();

  // Replays the shown frame (`udScopeShownBuf`) through the pipeline with the
  // current settings, then writes the points into the chart. A channel's
  // empty slots stay empty, also where another channel holds a sample.
  void RedrawGraph();
  // Lays the chart out anew, restarts the pipeline, and has the information
  // panel draw its texts and marks.
  void ResetGraph();
  // Colour and visibility of the series of channel hCh (0-4).
  void DispGraph(std::int32_t hCh);
  // Empties slots 0-99 of channel wNo (0-4) in the private frame, the shown
  // frame and the frame a save stores.
  void vClearPrivateSource(std::int32_t wNo);
  // The MATH value of one slot with the live MATH settings.
  std::int32_t wMathCalc(const MathOperands& daData, double& dVal) const;

  // The frame RedrawGraph last replayed.
  const ScopeDisplayBuffer& privateFrame() const { return privateFrame_; }

 private:
  enum class JobKind { Sample, Redraw, Reset };
  struct Job {
    JobKind kind = JobKind::Sample;
    std::int32_t wNo = 0;
    std::array<std::int32_t, kScopeSignalChannels> data{};
  };

  // Runs `job` now, or after the job being run when one is.
  void post(const Job& job);
  void runJob(const Job& job);

  void handleSample(std::int32_t wNo, const std::array<std::int32_t, kScopeSignalChannels>& data);
  // Stores one sample of CH1-CH4; a channel `held` marks false keeps its
  // slot empty (a replayed frame's slot that held no sample of that channel).
  void vTakeSample(const std::array<std::int32_t, kScopeSignalChannels>& data,
                   const std::array<bool, kScopeSignalChannels>& held = {true, true, true, true});
  void vTakeGap();
  void vShiftSamples();
  void vCheckSoftTrigger();
  void stepSampleCount();
  std::size_t writeSlot();
  void vBuildPoints();
  void buildPointArrays();
  void vUpdateChart();
  void replayShownFrame();
  // The samples of the rows the replay took as gaps, put back into the frame
  // a save stores from `saved` (that frame before the replay).
  void keepSamplesOfGapRows(std::size_t replay, const ScopeDisplayBuffer& saved);
  void vResetChart();
  bool chartLaidOut() const;
  // 34 series of 300 points sharing X, hole -1.0, the channels' colours.
  void layOutChart();

  Oscillo& scope_;
  ui::chart::ChartData& chart_;
  PlotInfoPanel& info_;
  ScopeDisplayBuffer privateFrame_;
  // The acquisition buffer holds slots that the point arrays do not show yet.
  bool pointsBehind_ = false;
  std::deque<Job> jobs_;
  bool running_ = false;
};

}  // namespace tev::scope
