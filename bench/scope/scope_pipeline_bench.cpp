// Time per record of the scope's plot pipeline in its heaviest setting: four
// digital channels with all eight bit slots (32 series) and MATH, rolling and
// redrawing at every sample, so that each record rebuilds all 100 slots,
// writes the chart's data set in one batch and replots the chart offscreen.
// The drive sends one record every 10 ms; each figure is printed against that
// period as a ratio (target: below 0.1).
//
// Run by hand from an optimised build's bin folder: ./tev_scope_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/support/qt_bench_run.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_pipeline.h"
#include "tool/scope/sample_carrier.h"
#include "tool/ui/chart/chart_view.h"

namespace {

using namespace tev::scope;
using namespace tev::ui::chart;
using Clock = std::chrono::steady_clock;

constexpr double kRecordPeriodMs = 10.0;
constexpr double kTarget = 0.1;

std::map<std::string, double>& results() {
  static std::map<std::string, double> figures;
  return figures;
}

class NoInfoPanel : public PlotInfoPanel {
 public:
  void DispInfo() override {}
  void DrawHoz() override {}
};

// Four digital channels on bits 0-31 and MATH (CH1 + CH2), set as the
// acquisition panel's SetUnit and its realtime AUTO pacing leave them, with a
// redraw at every sample.
void setUpHeaviest(Oscillo& scope) {
  for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
    ScopeChannelSetting& channel = scope.udScopeChannels[c];
    channel.boOn = channel.boDisplay = channel.boDigital = kFlagOn;
    channel.wPosition = static_cast<std::int32_t>(2 * c + 2);
    for (std::size_t k = 0; k < kBitSlots; ++k) {
      channel.boBitOn[k] = kFlagOn;
      channel.wBitNo[k] = static_cast<std::int32_t>(c * kBitSlots + k);
    }
    scope.dScopeGain[c] = 466666688.0;
    scope.dScopeBase[c] = 5e8 * (10 - channel.wPosition);
  }
  ScopeChannelSetting& math = scope.udScopeChannels[kMathChannel];
  math.boOn = math.boDisplay = math.boMath = kFlagOn;
  math.wSource = 0;
  math.wParam2 = 1;
  math.wOperator = kMathAdd;
  math.dUnitDiv = 1000.0;
  math.wPosition = 5;
  scope.dScopeGain[kMathChannel] = 5e9 / (10 * math.dUnitDiv);
  scope.dScopeBase[kMathChannel] = 2.5e9;
  scope.boScopeSweep = 0;
  scope.boScopeSoftTrigger = 0;
  scope.wScopeThinning = 1;
  scope.wScopeRedrawEvery = 1;
  scope.wScopeRedrawCount = 1;
  scope.wScopeAcqPos = 99;
  scope.wScopeScreenPos = 299;
}

// A changing bit pattern per channel.
std::int32_t word(std::int32_t no, std::size_t channel) {
  const auto bits = static_cast<std::uint32_t>(no) * 2654435761u + static_cast<std::uint32_t>(channel) * 40503u;
  return static_cast<std::int32_t>(bits);
}

void timeRecords(benchmark::State& state, const std::string& name, bool withView) {
  const auto scope = std::make_unique<Oscillo>();
  ChartData data;
  NoInfoPanel info;
  PlotPipeline pipeline(*scope, data, info);
  cOscillo carrier;
  carrier.setSetDataHandler(pipeline.sampleHandler());
  pipeline.ResetGraph();
  setUpHeaviest(*scope);
  for (std::int32_t hCh = 0; hCh < static_cast<std::int32_t>(kScopeChannels); ++hCh) pipeline.DispGraph(hCh);

  QWidget window;
  ChartView* chart = nullptr;
  if (withView) {
    chart = new ChartView(&window);
    chart->attach(data);
    chart->setGeometry(24, 28, 301, 301);
    chart->setPlotAreaSize(QSize(300, 300));
    chart->setXAxis(kScopeXAxis);
    chart->setYAxis(kScopeYAxis);
    window.resize(566, 526);
    window.show();
    QCoreApplication::processEvents();
  }

  std::int32_t no = 0;
  double totalMs = 0;
  for (auto _ : state) {
    const std::uint64_t replots = chart ? chart->replotCount() : 0;
    ++no;
    const Clock::time_point start = Clock::now();
    carrier.SetDataEvent(no, word(no, 0), word(no, 1), word(no, 2), word(no, 3));
    if (chart) QCoreApplication::processEvents();  // the widget's repaint from the fresh buffers
    totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (chart && chart->replotCount() != replots + 1) {
      state.SkipWithError("not one replot per record");
      return;
    }
  }
  const double perRecord = totalMs / static_cast<double>(state.iterations());
  state.counters["ms_per_record"] = perRecord;
  state.counters["of_10ms"] = perRecord / kRecordPeriodMs;
  results()[name] = perRecord;
}

void BM_RecordWithReplot(benchmark::State& state) {
  timeRecords(state, "4 digital channels + MATH, with replot", true);
}
BENCHMARK(BM_RecordWithReplot)->Unit(benchmark::kMillisecond);

void BM_RecordPipelineOnly(benchmark::State& state) {
  timeRecords(state, "4 digital channels + MATH, data set only", false);
}
BENCHMARK(BM_RecordPipelineOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!tev::bench::runQtBenchmarks(argc, argv)) return 1;
  std::printf("\nTime per record against the %.0f ms record period (target below %.1f):\n", kRecordPeriodMs, kTarget);
  for (const auto& [name, ms] : results()) {
    const double ratio = ms / kRecordPeriodMs;
    std::printf("  %-42s %7.3f ms per record = %.3f of the period%s\n", name.c_str(), ms, ratio,
                ratio < kTarget ? "" : "  (over the target)");
  }
  return 0;
}
