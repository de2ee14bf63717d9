#pragma once
// A plot pipeline over a chart data set with nothing drawing it: samples go in
// through the sample carrier, as the acquisition panel sends them, and the
// tests read the data set, the shared scope state and a recording stand-in of
// the information panel. The panel's side (its SetUnit and the pacing that its
// SetParam sets) is done here by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "tests/tool/scope/plot_settings.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_pipeline.h"
#include "tool/scope/sample_carrier.h"
#include "tool/ui/chart/chart_data.h"

namespace tev::scope::testing {

class RecordingInfoPanel : public PlotInfoPanel {
 public:
  void DispInfo() override {
    ++dispInfo;
    if (onDispInfo) onDispInfo();
  }
  void DrawHoz() override { ++drawHoz; }

  int dispInfo = 0;
  int drawHoz = 0;
  std::function<void()> onDispInfo;
};

// Counts the chart's notifications: one per batch the pipeline writes.
class ChartUpdates : public ui::chart::ChartDataListener {
 public:
  void chartDataChanged(const ui::chart::ChartData&, const ui::chart::ChartChanges&) override {
    ++count;
    if (onChange) onChange();
  }
  void chartDataDestroyed(const ui::chart::ChartData&) override {}

  int count = 0;
  std::function<void()> onChange;
};

// A bit slot of a digital channel.
struct BitSlot {
  std::size_t slot;
  std::int32_t bit;
  bool on = true;
};

class PlotHarness {
 public:
  PlotHarness() {
    carrier.setSetDataHandler(pipeline.sampleHandler());
    chart.addListener(&updates);
    pipeline.ResetGraph();
    info.dispInfo = 0;
    info.drawHoz = 0;
    updates.count = 0;
  }
  ~PlotHarness() { chart.removeListener(&updates); }
  PlotHarness(const PlotHarness&) = delete;
  PlotHarness& operator=(const PlotHarness&) = delete;

  // CH c (0-3) in use and shown, analog.
  ScopeChannelSetting& analog(std::size_t c, double unitDiv, std::int32_t position, double offset = 0.0) {
    ScopeChannelSetting& channel = scope.udScopeChannels[c];
    channel.boOn = channel.boDisplay = kFlagOn;
    channel.boDigital = 0;
    channel.dUnitDiv = unitDiv;
    channel.wPosition = position;
    channel.dOffset = offset;
    setUnits();
    return channel;
  }
  // CH c (0-3) in use and shown, digital, with the given bit slots.
  ScopeChannelSetting& digital(std::size_t c, std::int32_t position, std::initializer_list<BitSlot> slots) {
    ScopeChannelSetting& channel = scope.udScopeChannels[c];
    channel.boOn = channel.boDisplay = channel.boDigital = kFlagOn;
    channel.wPosition = position;
    channel.boBitOn.fill(0);
    channel.wBitNo.fill(0);
    for (const BitSlot& s : slots) {
      channel.boBitOn[s.slot] = s.on ? kFlagOn : 0;
      channel.wBitNo[s.slot] = s.bit;
    }
    setUnits();
    return channel;
  }
  // MATH in use and shown: first op second.
  ScopeChannelSetting& math(std::int32_t first, std::int32_t op, std::int32_t second, double unitDiv,
                            std::int32_t position, double offset = 0.0) {
    ScopeChannelSetting& channel = scope.udScopeChannels[kMathChannel];
    channel.boOn = channel.boDisplay = channel.boMath = kFlagOn;
    channel.wSource = first;
    channel.wOperator = op;
    channel.wParam2 = second;
    channel.dUnitDiv = unitDiv;
    channel.wPosition = position;
    channel.dOffset = offset;
    setUnits();
    return channel;
  }

  // The panel's SetUnit: chart units per signal unit and the zero line.
  void setUnits() { setScopeUnits(scope); }

  // The pacing the panel's SetParam sets. Roll: the realtime AUTO mode.
  void roll(std::int32_t redrawEvery, std::int32_t thinning = 1) {
    pace(redrawEvery, thinning, false);
    scope.boScopeSoftTrigger = 0;
  }
  // Sweep: the capture modes.
  void sweep(std::int32_t redrawEvery = 10) {
    pace(redrawEvery, 1, true);
    scope.boScopeSoftTrigger = 0;
  }
  // The realtime SINGLE and NORMAL modes: trigger armed at POSITION x 10 + 1;
  // before the first trigger of a run it rolls with the first sweep set.
  void triggered(std::int32_t position, std::int32_t redrawEvery, bool firstSweep = true) {
    pace(redrawEvery, 1, !firstSweep);
    scope.udScopeTrigger.wTrigPosi = position;
    scope.boScopeSoftTrigger = kFlagOn;
    scope.wScopeTriggerSlot = position * 10 + 1;
    scope.boScopeFirstSweep = firstSweep ? kFlagOn : 0;
  }

  void feed(std::int32_t wNo, std::int32_t d1, std::int32_t d2 = 0, std::int32_t d3 = 0, std::int32_t d4 = 0) {
    carrier.SetDataEvent(wNo, d1, d2, d3, d4);
  }
  // `count` records numbered on from the last one, all four channels `value`.
  void feedRun(int count, std::int32_t value) {
    for (int i = 0; i < count; ++i) {
      ++next;
      feed(next, value, value, value, value);
    }
  }
  // The next record, numbered on from the last one.
  void feedNext(std::int32_t d1, std::int32_t d2 = 0, std::int32_t d3 = 0, std::int32_t d4 = 0) {
    ++next;
    feed(next, d1, d2, d3, d4);
  }

  // The chart's Y value of `series` (1-based) at the first point of slot `slot`.
  double chartAtSlot(std::size_t series, std::size_t slot) const {
    return chart.y(static_cast<int>(series) - 1, static_cast<int>(slot * 3)).value_or(-999.0);
  }
  const ScopeChannelSamples& acq(std::size_t c) const { return scope.udScopeAcqBuf.channels[c]; }
  const ScopeChannelSamples& shown(std::size_t c) const { return scope.udScopeShownBuf.channels[c]; }

  std::unique_ptr<Oscillo> owned = std::make_unique<Oscillo>();
  Oscillo& scope = *owned;
  ui::chart::ChartData chart;
  RecordingInfoPanel info;
  ChartUpdates updates;
  PlotPipeline pipeline{scope, chart, info};
  cOscillo carrier;
  std::int32_t next = 0;  // number of the last record fed by feedRun and feedNext

 private:
  void pace(std::int32_t redrawEvery, std::int32_t thinning, bool sweeping) {
    scope.boScopeSweep = sweeping ? kFlagOn : 0;
    scope.wScopeThinning = thinning;
    scope.wScopeRedrawEvery = redrawEvery;
    scope.wScopeRedrawCount = 1;
    scope.wScopeAcqPos = sweeping ? 0 : 99;
    scope.wScopeScreenPos = sweeping ? 0 : 299;
  }
};

}  // namespace tev::scope::testing
