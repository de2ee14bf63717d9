// The acquisition controller's record handler: 100,000 realtime rows fed
// straight into RecvCycle during an AUTO run at 100 ms/div, once with no plot
// behind the sample carrier (the controller alone) and once with the plot
// pipeline behind it writing a chart data set (no widget). Prints the CPU
// time per row and the heap allocations per row; the controller's own are
// expected to be 0.
//
// Run by hand from an optimised build's bin folder: ./tev_scope_acquisition_bench

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "tool/scope/plot_pipeline.h"
#include "tool/scope/scope_acquisition.h"
#include "tool/ui/chart/chart_data.h"

namespace {

std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};

}  // namespace

// The counting replacement of the global allocation functions; the compiler
// cannot see that they pair with each other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace tev::scope;

constexpr int kRows = 100000;

class AcceptingLink : public ScopeLink {
 public:
  std::int32_t realtimeStart(const std::array<std::int32_t, 4>&) override { return 0; }
  std::int32_t realtimeStop() override { return 0; }
  std::int32_t captureSetCh(const std::array<std::int32_t, 4>&, std::int32_t) override { return 0; }
  std::int32_t captureSetTrigger(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int32_t) override {
    return 0;
  }
  std::int32_t captureLogStart(std::int32_t, std::int32_t, std::int32_t) override { return 0; }
  std::int32_t captureLogStatus(std::int16_t& status) override {
    status = 2;
    return 0;
  }
  std::int32_t captureStart() override { return 0; }
  std::int32_t captureLogStop() override { return 0; }
  std::int32_t captureStop() override { return 0; }
  void realtimeStopEnded() override {}
};

class IdleTimers : public AcqTimers {
 public:
  void arm(AcqTimer, int) override {}
  void disarm(AcqTimer) override {}
  bool armed(AcqTimer) const override { return false; }
};

class NoInfoPanel : public PlotInfoPanel {
 public:
  void DispInfo() override {}
  void DrawHoz() override {}
};

class BenchPlot : public PanelPlotView {
 public:
  bool boLoadedAndVisible() const override { return true; }
  bool boUnload() const override { return false; }
  void ResetGraph() override {}
  void RedrawGraph() override {}
  void DispInfo() override {}
  void DispGraph(std::int32_t) override {}
  void MakeCursorChB() override {}
  void ChangeEnable() override {}
  const cOscillo& evGraph() const override { return carrier; }
  cOscillo carrier;
};

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void run(const char* name, bool withPipeline) {
  auto scope = std::make_unique<Oscillo>();
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    scope->udScopeChannels[i].boOn = kFlagOn;
    scope->udScopeChannels[i].boDisplay = kFlagOn;
  }
  scope->udScopeTrigger.wTrigMode = 0;
  scope->udScopeTrigger.wTimeDiv = 100;
  ScopePanelModel panel(*scope, ScopePanelModel::Env{.connection = [] { return PanelConnection{true, true}; },
                                                      .family = [] { return 0; }});
  BenchPlot plot;
  panel.setPlot(&plot);
  tev::ui::chart::ChartData chart;
  NoInfoPanel info;
  std::unique_ptr<PlotPipeline> pipeline;
  if (withPipeline) {
    pipeline = std::make_unique<PlotPipeline>(*scope, chart, info);
    plot.carrier.setSetDataHandler(pipeline->sampleHandler());
  }
  AcceptingLink link;
  IdleTimers timers;
  ScopeAcquisition acq(panel, link, timers, ScopeAcquisition::Env{});
  panel.SetUnit();
  acq.cmdActionClick();
  if (!acq.running()) {
    std::printf("%s: the run did not start\n", name);
    return;
  }
  tev::ui::DriveAnswer row;
  row.wComNo = kRealtimeCommand;
  gAllocations = 0;
  gCounting = true;
  const double start = cpuSeconds();
  for (int i = 1; i <= kRows; ++i) {
    row.wD1 = i % 2000;
    row.wD2 = -(i % 1500);
    row.wD3 = i * 7 % 3000;
    row.wD4 = i & 0xFF;
    acq.RecvCycle(i % 1000, 0, row);
  }
  const double cpu = cpuSeconds() - start;
  gCounting = false;
  std::printf("%-34s %9.3f us CPU per row   %8.4f heap allocations per row\n", name, cpu / kRows * 1e6,
              static_cast<double>(gAllocations.load()) / kRows);
}

}  // namespace

int main() {
  std::printf("%d realtime rows, AUTO at 100 ms/div, four channels\n", kRows);
  run("controller alone", false);
  run("controller and plot pipeline", true);
  return 0;
}
