// Replot time of the chart offscreen in the two worst cases the windows draw:
// the scope's frame (34 series of 300 points sharing X, with holes) and the
// Bode plot's full redraw (3 series of 1000 points on a log X axis). Each
// replot writes every point inside one batch, draws the series anew and
// repaints the widget, as a window's update does. The target is one frame at
// 60 Hz, 16 ms; each figure is printed against it as a ratio.
//
// Run by hand from an optimised build's bin folder: ./tev_chart_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "tool/ui/chart/chart_view.h"

namespace {

using namespace tev::ui::chart;
using Clock = std::chrono::steady_clock;

constexpr double kTargetMs = 16.0;

std::map<std::string, double>& results() {
  static std::map<std::string, double> figures;
  return figures;
}

// Times `update` (which must replot once) per iteration in ms.
template <class Update>
void timeReplots(benchmark::State& state, ChartView& chart, const std::string& name, Update update) {
  double totalMs = 0;
  int frame = 0;
  for (auto _ : state) {
    const auto replots = chart.replotCount();
    const Clock::time_point start = Clock::now();
    update(frame++);
    QCoreApplication::processEvents();  // the widget's repaint from the fresh buffers
    totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (chart.replotCount() != replots + 1) {
      state.SkipWithError("not one replot per update");
      return;
    }
  }
  const double perReplot = totalMs / static_cast<double>(state.iterations());
  state.counters["ms_per_replot"] = perReplot;
  state.counters["of_16ms"] = perReplot / kTargetMs;
  results()[name] = perReplot;
}

void BM_ScopeFrame34x300(benchmark::State& state) {
  QWidget window;
  auto* chart = new ChartView(&window);
  chart->setGeometry(24, 28, 301, 301);
  chart->setPlotAreaSize(QSize(300, 300));
  chart->setXAxis({1.0, 300.0, AxisType::Linear});
  chart->setYAxis({0.0, 5e9, AxisType::Linear});
  window.resize(566, 526);
  window.show();
  QCoreApplication::processEvents();
  ChartData& data = chart->data();
  timeReplots(state, *chart, "scope 34 series x 300 points", [&](int frame) {
    data.beginBatch();
    data.reset(34, 300);
    data.setHoleValue(-1.0);
    for (int point = 0; point < 300; ++point) {
      data.setX(0, point, point + 1);
      for (int series = 0; series < 34; ++series) {
        const double wave = std::sin(0.05 * (point + frame) + series);
        data.setY(series, point, point % 97 == 0 ? -1.0 : 1.4e8 * series + 5e7 * (1.0 + wave));
      }
    }
    for (int series = 0; series < 34; ++series) data.setColor(series, Rgb{204, 0, 0});
    data.endBatch();
  });
}
BENCHMARK(BM_ScopeFrame34x300)->Unit(benchmark::kMillisecond);

void BM_BodeRedraw3x1000Log(benchmark::State& state) {
  QWidget window;
  auto* chart = new ChartView(&window);
  chart->setGeometry(10, 10, 521, 241);
  chart->setXAxis({1.0, 10000.0, AxisType::Log});
  chart->setYAxis({-80.0, 80.0, AxisType::Linear});
  chart->setDivisions(4, 8);
  window.resize(541, 261);
  window.show();
  QCoreApplication::processEvents();
  ChartData& data = chart->data();
  timeReplots(state, *chart, "Bode 3 series x 1000 points, log X", [&](int frame) {
    data.beginBatch();
    data.reset(3, 1000);
    for (int point = 0; point < 1000; ++point) {
      const double hz = std::pow(10.0, 4.0 * point / 999.0);
      data.setX(0, point, hz);
      for (int series = 0; series < 3; ++series) {
        const double r = hz / (300.0 + frame % 10);
        const double damping = 0.05 + 0.1 * series;
        data.setY(series, point, -10.0 * std::log10((1 - r * r) * (1 - r * r) + 4 * damping * damping * r * r));
      }
    }
    const Rgb colors[] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};
    for (int series = 0; series < 3; ++series) data.setColor(series, colors[series]);
    data.endBatch();
  });
}
BENCHMARK(BM_BodeRedraw3x1000Log)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nReplot time against the %.0f ms target (one frame at 60 Hz):\n", kTargetMs);
  for (const auto& [name, ms] : results()) {
    std::printf("  %-38s %7.3f ms per replot = %.3f of the target%s\n", name.c_str(), ms, ms / kTargetMs,
                ms < kTargetMs ? "" : "  (over)");
  }
  return 0;
}
