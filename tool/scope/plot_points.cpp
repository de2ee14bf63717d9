// The point side of the plot pipeline: the acquisition buffer made into point
// arrays, the point arrays written into the chart, the chart's layout and the
// series' colours.
#include <algorithm>

#include "tool/scope/plot_pipeline.h"
#include "tool/scope/scope_flags.h"

namespace tev::scope {

namespace {

using ui::chart::Rgb;

// Each slot covers three points and writes a fourth, which the next slot
// overwrites.
constexpr std::size_t kPointsPerSlot = 3;
constexpr std::size_t kPointsWritten = 4;

int chartSeries(std::size_t series) { return static_cast<int>(series) - 1; }

// Series (1-based) of a channel: eight for a digital signal channel, else one.
// MATH is always analog.
std::size_t channelSeriesCount(std::size_t c, const ScopeChannelSetting& channel) {
  return c < kScopeSignalChannels && isOn(channel.boDigital) ? kBitSlots : 1;
}

}  // namespace

Rgb scopeChannelColor(std::int32_t hCh) {
  switch (hCh) {
    case 0:
      return {204, 0, 0};
    case 1:
      return {0, 0, 255};
    case 2:
      return {204, 204, 0};
    case 3:
      return {0, 255, 0};
    case 4:
      return {255, 0, 255};
    default:
      return {0, 0, 0};
  }
}

void PlotPipeline::vBuildPoints() {
  buildPointArrays();
  // Update rule: rolling at every rebuild; sweeping at every 100th sample, or
  // with the trigger armed once the triggered frame is complete.
  bool update = false;
  if (!isOn(scope_.boScopeSweep)) {
    update = true;
  } else if (!isOn(scope_.boScopeSoftTrigger)) {
    update = scope_.wScopeSampleCount % 100 == 0;
  } else {
    update = isOn(scope_.boScopeTriggered) && isOn(scope_.boScopeFrameDone);
  }
  if (update) vUpdateChart();
}

void PlotPipeline::buildPointArrays() {
  const ScopeChannels& channels = scope_.udScopeChannels;
  scope_.wScopeScreenPos = 0;
  // Operand values of MATH, carried from slot to slot; so is MATH's value
  // when its operator is unknown.
  MathOperands values{};
  double mathValue = 0.0;
  for (std::size_t a = 0; a < kScreenSlots; ++a) {
    const auto first = static_cast<std::size_t>(scope_.wScopeScreenPos);
    for (std::size_t c = 0; c < kScopeChannels; ++c) {
      const ScopeChannelSamples& from = scope_.udScopeAcqBuf.channels[c];
      ScopeChannelSamples& view = scope_.udScopeViewBuf.channels[c];
      view.empty[a] = from.empty[a];
      view.raw[a] = from.raw[a];
      view.processed[a] = from.processed[a];
      const ScopeChannelSetting& channel = channels[c];
      if (!isOn(channel.boOn)) continue;
      const double gain = scope_.dScopeGain[c];
      const double base = scope_.dScopeBase[c];
      auto write = [&](std::size_t series, double value) {
        ScopePointSeries& points = scope_.seriesPoints(series);
        std::fill_n(points.begin() + static_cast<std::ptrdiff_t>(first), kPointsWritten, value);
      };

      if (c == kMathChannel) {
        if (scope::wMathCalc(channel, values, mathValue) == 0) {
          write(kMathSeries, base + gain * (mathValue + channel.dOffset));
        } else {
          // A failed operation draws on MATH's zero line; the slot counts as empty.
          write(kMathSeries, base);
          view.empty[a] = kFlagOn;
        }
        continue;
      }
      if (isOn(view.empty[a])) {
        for (std::size_t k = 0; k < channelSeriesCount(c, channel); ++k) write(scopeSeries(c, k), kNoPoint);
        continue;
      }
      if (isOn(channel.boDigital)) {
        const auto word = static_cast<std::uint32_t>(view.processed[a]);
        double high = gain + base;
        for (std::size_t k = 0; k < kBitSlots; ++k) {
          const std::int32_t bit = channel.wBitNo[k];
          const bool set = bit >= 0 && bit <= 31 && (word >> static_cast<unsigned>(bit) & 1u) != 0;
          write(scopeSeries(c, k), isOn(channel.boBitOn[k]) && !set ? high - kBitLow : high);
          high -= kBitStep;
        }
        continue;
      }
      values[c] = view.processed[a];
      if (isOn(channel.boConverted)) values[c] *= channel.udConvert.dMultiplier;
      write(scopeSeries(c, 0), gain * values[c] + base);
    }
    scope_.wScopeScreenPos += static_cast<std::int32_t>(kPointsPerSlot);
  }
  pointsBehind_ = false;
}

void PlotPipeline::vUpdateChart() {
  if (!chartLaidOut()) layOutChart();
  const ScopeChannels& channels = scope_.udScopeChannels;
  chart_.beginBatch();
  for (int j = 0; j < kChartPoints; ++j) {
    const double x = j + 1;
    if (chart_.x(0, j) != x) chart_.setX(0, j, x);
  }
  for (std::size_t c = 0; c < kScopeChannels; ++c) {
    if (!isOn(channels[c].boOn)) continue;
    const std::size_t seriesCount = channelSeriesCount(c, channels[c]);
    for (std::size_t k = 0; k < seriesCount; ++k) {
      const std::size_t series = c == kMathChannel ? kMathSeries : scopeSeries(c, k);
      const ScopePointSeries& points = scope_.seriesPoints(series);
      const int s = chartSeries(series);
      for (int j = 0; j < kChartPoints; ++j) chart_.setY(s, j, points[static_cast<std::size_t>(j)]);
      chart_.setRange(s, 0, kChartPoints - 1);
    }
  }
  chart_.endBatch();

  // The frame buffers: what the chart shows is what a save stores, also the
  // frame of a condition file being applied.
  scope_.udScopeSaveBuf = scope_.udScopeViewBuf;
  scope_.udScopeShownBuf = scope_.udScopeSaveBuf;
  info_.DispInfo();
}

bool PlotPipeline::chartLaidOut() const {
  return chart_.seriesCount() == kChartSeries && chart_.pointCount() == kChartPoints &&
         chart_.xValues() == ui::chart::XValues::Shared && chart_.holeValue() == kNoPoint;
}

void PlotPipeline::layOutChart() {
  chart_.beginBatch();
  chart_.reset(kChartSeries, kChartPoints, ui::chart::XValues::Shared);
  chart_.setHoleValue(kNoPoint);
  for (std::int32_t hCh = 0; hCh < static_cast<std::int32_t>(kScopeChannels); ++hCh) DispGraph(hCh);
  chart_.endBatch();
}

void PlotPipeline::vResetChart() {
  layOutChart();
  scope_.vResetScopeCounters();
  scope_.vResetScopeAcquisition();
  scope_.vResetScopeScreen();
  pointsBehind_ = false;
}

void PlotPipeline::DispGraph(std::int32_t hCh) {
  if (hCh < 0 || hCh >= static_cast<std::int32_t>(kScopeChannels)) return;
  const auto c = static_cast<std::size_t>(hCh);
  const ScopeChannelSetting& channel = scope_.udScopeChannels[c];
  const Rgb color = scopeChannelColor(hCh);
  if (!chartLaidOut()) layOutChart();
  chart_.beginBatch();
  if (c == kMathChannel) {
    const int s = chartSeries(kMathSeries);
    if (isOn(channel.boDisplay)) chart_.setColor(s, color);
    chart_.setShown(s, isOn(channel.boDisplay));
  } else {
    for (std::size_t k = 0; k < kBitSlots; ++k) {
      const int s = chartSeries(scopeSeries(c, k));
      if (!isOn(channel.boDisplay)) {
        chart_.setShown(s, false);
      } else if (isOn(channel.boDigital)) {
        chart_.setColor(s, isOn(channel.boBitOn[k]) ? color : kScopeBitOffColor);
        chart_.setShown(s, true);
      } else {
        if (k == 0) chart_.setColor(s, color);
        chart_.setShown(s, k == 0);
      }
    }
  }
  chart_.endBatch();
}

}  // namespace tev::scope
