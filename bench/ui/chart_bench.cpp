// Replot time of the chart offscreen in the worst cases the windows draw: the
// scope's frame (34 series of 300 points sharing X, with holes), laid out anew
// or rolling on in a fixed layout as the scope's pipeline writes it (analog
// traces, or 32 digital traces with two analog ones), and the Bode plot's
// full redraw (3 series of 1000 points on a log X axis). Each
// replot writes every point inside one batch, draws the series anew and
// repaints the widget, as a window's update does. The target is one frame at
// 60 Hz, 16 ms; each figure is printed against it as a ratio, and split into
// the update (writes and the replot into the chart's buffers) and the
// widget's repaint from those buffers.
//
// Run by hand from an optimised build's bin folder: ./tev_chart_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/qt_bench_run.h"
#include "tool/ui/chart/chart_view.h"

namespace {

using namespace tev::ui::chart;
using Clock = std::chrono::steady_clock;

constexpr double kTargetMs = 16.0;

struct Figures {
  double update = 0;   // ms per update: writes and replot
  double repaint = 0;  // ms per repaint of the widget
};

std::map<std::string, Figures>& results() {
  static std::map<std::string, Figures> figures;
  return figures;
}

// Times `update` (which must replot once) per iteration in ms.
template <class Update>
void timeReplots(benchmark::State& state, ChartView& chart, const std::string& name, Update update) {
  double updateMs = 0;
  double repaintMs = 0;
  int frame = 0;
  for (auto _ : state) {
    const auto replots = chart.replotCount();
    const Clock::time_point start = Clock::now();
    update(frame++);
    const Clock::time_point updated = Clock::now();
    QCoreApplication::processEvents();  // the widget's repaint from the fresh buffers
    const Clock::time_point repainted = Clock::now();
    updateMs += std::chrono::duration<double, std::milli>(updated - start).count();
    repaintMs += std::chrono::duration<double, std::milli>(repainted - updated).count();
    if (chart.replotCount() != replots + 1) {
      state.SkipWithError("not one replot per update");
      return;
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  const Figures figures{updateMs / iterations, repaintMs / iterations};
  const double perReplot = figures.update + figures.repaint;
  state.counters["ms_per_replot"] = perReplot;
  state.counters["update_ms"] = figures.update;
  state.counters["repaint_ms"] = figures.repaint;
  state.counters["of_16ms"] = perReplot / kTargetMs;
  results()[name] = figures;
}

// The scope's chart as its plot window places it.
ChartView* showScopeChart(QWidget& window) {
  auto* chart = new ChartView(&window);
  chart->setGeometry(24, 28, 301, 301);
  chart->setPlotAreaSize(QSize(300, 300));
  chart->setXAxis({1.0, 300.0, AxisType::Linear});
  chart->setYAxis({0.0, 5e9, AxisType::Linear});
  window.resize(566, 526);
  window.show();
  QCoreApplication::processEvents();
  return chart;
}

// The rolling scope's layout, set once: 34 series of 300 points over X 1..300
// with -1.0 as the hole value, all in one colour.
void layOutScopeFrame(ChartData& data, Rgb color) {
  data.beginBatch();
  data.reset(34, 300);
  data.setHoleValue(-1.0);
  for (int point = 0; point < 300; ++point) data.setX(0, point, point + 1);
  for (int series = 0; series < 34; ++series) data.setColor(series, color);
  data.endBatch();
}

double scopeWave(int series, int point, int frame) {
  const double wave = std::sin(0.05 * (point + frame) + series);
  return (point + frame) % 97 == 0 ? -1.0 : 1.4e8 * series + 5e7 * (1.0 + wave);
}

void BM_ScopeFrame34x300(benchmark::State& state) {
  QWidget window;
  ChartView* chart = showScopeChart(window);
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

// The scope rolling: the layout stays, every Y value moves on by one point
// (the holes with them) and is written again, as the scope's pipeline does.
void BM_ScopeRoll34x300(benchmark::State& state) {
  QWidget window;
  ChartView* chart = showScopeChart(window);
  ChartData& data = chart->data();
  layOutScopeFrame(data, Rgb{204, 0, 0});
  timeReplots(state, *chart, "scope rolling, 34 series x 300 points", [&](int frame) {
    data.beginBatch();
    for (int series = 0; series < 34; ++series) {
      for (int point = 0; point < 300; ++point) data.setY(series, point, scopeWave(series, point, frame));
    }
    data.endBatch();
  });
}
BENCHMARK(BM_ScopeRoll34x300)->Unit(benchmark::kMillisecond);

// The scope rolling in its heaviest setting: four digital channels with eight
// bit slots each (32 traces that step between a high and a low level at
// random), MATH and one analog trace.
void BM_ScopeDigitalRoll34x300(benchmark::State& state) {
  QWidget window;
  ChartView* chart = showScopeChart(window);
  ChartData& data = chart->data();
  layOutScopeFrame(data, Rgb{0, 0, 255});
  std::vector<std::uint32_t> words(300);
  timeReplots(state, *chart, "scope rolling, 32 digital + 2 analog", [&](int frame) {
    std::rotate(words.begin(), words.begin() + 1, words.end());
    words.back() = static_cast<std::uint32_t>(frame + 1) * 2654435761u;
    data.beginBatch();
    for (int series = 0; series < 34; ++series) {
      for (int point = 0; point < 300; ++point) {
        const auto word = words[static_cast<std::size_t>(point)];
        const double high = 5e9 - 1.4e8 * series;
        const double y = series < 32 ? ((word >> series) & 1u ? high : high - 66666667.0)
                                     : scopeWave(series, point, frame);
        data.setY(series, point, y);
      }
    }
    data.endBatch();
  });
}
BENCHMARK(BM_ScopeDigitalRoll34x300)->Unit(benchmark::kMillisecond);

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
  if (!tev::bench::runQtBenchmarks(argc, argv)) return 1;
  std::printf("\nReplot time against the %.0f ms target (one frame at 60 Hz):\n", kTargetMs);
  for (const auto& [name, figures] : results()) {
    const double ms = figures.update + figures.repaint;
    std::printf("  %-38s %7.3f ms per replot (update %.3f, repaint %.3f) = %.3f of the target%s\n", name.c_str(), ms,
                figures.update, figures.repaint, ms / kTargetMs, ms < kTargetMs ? "" : "  (over)");
  }
  return 0;
}
