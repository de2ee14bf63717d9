// The Bode plot during a sweep: the time to append one live point to both
// charts (the model's writes, the charts' append and the widget's repaint)
// when 10, 500 or 999 points are drawn already, and the time of a full redraw
// of 1000 points. The append should not grow with the points drawn; the
// ratio of the 999-point append to the 10-point append (the median of the
// repetitions of each) is printed at the end.
//
// Each append needs its points refilled first, outside the timed part, which
// costs far more than the append itself: the append cases therefore run a
// fixed number of iterations, repeated, instead of until the timed part adds
// up to the library's minimum time (which took hundreds of thousands of
// refills). The whole run takes seconds.
//
// Run by hand from an optimised build's bin folder: ./tev_bode_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/qt_bench_run.h"
#include "tool/tuning/bode_plot_view.h"
#include "tool/tuning/fra_calc.h"
#include "tool/ui/chart/chart_view.h"

namespace {

using namespace tev::tuning;
using Clock = std::chrono::steady_clock;

// Appends timed per case and the number of repetitions of each.
constexpr int kAppendIterations = 400;
constexpr int kAppendRepetitions = 7;

// The mean append time of each repetition, by points drawn.
std::map<int, std::vector<double>>& appendMs() {
  static std::map<int, std::vector<double>> figures;
  return figures;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Point i of a sweep from 10 Hz to 2 kHz with a resonance.
void storePoint(FraData& data, int i) {
  const double hz = 10 * std::pow(200.0, i / 999.0);
  const double w = hz / 600;
  const double gain = 40 / hz / std::hypot(1 - w * w, 0.06 * w);
  data.storePoint(static_cast<std::int32_t>(hz * 65536), 65536, 0, static_cast<std::int32_t>(-gain * 65536),
                  static_cast<std::int32_t>(gain * 6553.6));
}

struct Plot {
  FraData data;
  BodePlot plot{BodeForm::Full, data};
  std::unique_ptr<BodePlotView> view;
  explicit Plot(bool shown = true) {
    if (!shown) return;
    view = std::make_unique<BodePlotView>(plot);
    view->show();
    QCoreApplication::processEvents();
  }
  // `drawn` points stored and drawn.
  void prepare(int drawn) {
    data.vClearFraData();
    for (int i = 0; i < drawn; ++i) storePoint(data, i);
    vCalcFraPoints(data, false);
    plot.vDrawMeasuredWave(kMagChart, false);
    plot.vDrawMeasuredWave(kPhaseChart, false);
    data.wDrawnCount = data.wFraCount;
    QCoreApplication::processEvents();
  }
  // What the measurement does with one new point, and the repaint.
  void appendOne() {
    storePoint(data, data.wFraCount);
    vCalcFraPoints(data, true);
    plot.vDrawMeasuredWave(kMagChart, true);
    plot.vDrawMeasuredWave(kPhaseChart, true);
    data.wDrawnCount = data.wFraCount;
    QCoreApplication::processEvents();
  }
};

// Times appendOne after `drawn` points, per iteration.
void appendLoop(benchmark::State& state, Plot& p, int drawn, bool record) {
  double total = 0;
  for (auto _ : state) {
    p.prepare(drawn);
    const auto start = Clock::now();
    p.appendOne();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (record) appendMs()[drawn].push_back(total * 1000 / static_cast<double>(state.iterations()));
}

// The append cases: 10, 500 and 999 points drawn, a fixed count of timed
// appends, repeated.
void appendCases(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(500)->Arg(999)->UseManualTime()->Iterations(kAppendIterations)->Repetitions(kAppendRepetitions);
  b->Unit(benchmark::kMicrosecond);
}

void BM_LiveAppend(benchmark::State& state) {
  Plot p;
  tev::ui::chart::ChartView* chart = p.view->chartView(kMagChart);
  const auto replots = chart->replotCount();
  const auto alone = chart->appendDrawCount();
  appendLoop(state, p, static_cast<int>(state.range(0)), true);
  // Each iteration draws the chart anew once to prepare and once or not at
  // all for the append, which should be drawn alone.
  state.counters["appends drawn alone"] =
      static_cast<double>(chart->appendDrawCount() - alone) / static_cast<double>(state.iterations());
  state.counters["replots"] = static_cast<double>(chart->replotCount() - replots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LiveAppend)->Apply(appendCases);

// The same without a widget: the model's and the data sets' share.
void BM_LiveAppendModelOnly(benchmark::State& state) {
  Plot p(false);
  appendLoop(state, p, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_LiveAppendModelOnly)->Apply(appendCases);

void BM_FullRedraw1000(benchmark::State& state) {
  Plot p;
  p.prepare(1000);
  for (auto _ : state) {
    p.plot.vDrawMeasuredWave(kMagChart, false);
    p.plot.vDrawMeasuredWave(kPhaseChart, false);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_FullRedraw1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!tev::bench::runQtBenchmarks(argc, argv)) return 1;
  const auto& figures = appendMs();
  if (figures.count(10) && figures.count(999)) {
    const double few = median(figures.at(10));
    const double many = median(figures.at(999));
    if (few > 0)
      std::printf("live append with 999 points drawn / with 10 points drawn: %.2f (medians of %zu and %zu runs of %d)\n",
                  many / few, figures.at(999).size(), figures.at(10).size(), kAppendIterations);
  }
  return 0;
}
