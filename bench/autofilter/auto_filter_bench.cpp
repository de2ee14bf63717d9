// Time of one automatic filter proposal on a full measurement of 1000 points
// (a velocity loop with a resonance at 600 Hz). It must stay far below a
// screen refresh (about 16 ms).

#include <benchmark/benchmark.h>

#include <vector>

#include "autofilter/autofilter.h"
#include "tests/autofilter/synthetic_bode.h"

namespace {

void BM_ExecAutoFilter1000(benchmark::State& state) {
  tev::autofilter::testing::VelocityLoopModel model;
  model.resonances.push_back({600.0, 30.0, 0.02});
  const std::vector<BodePoint> in = tev::autofilter::testing::velocityLoopBode(model, 1000);
  std::vector<BodePoint> out(in.size());
  const FilterSet now{-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 50.0f};
  const AutoFilterSettings settings = TEVH6_AUTOFILTER_DEFAULT_SETTINGS;
  FilterSet rec{};
  for (auto _ : state) {
    const int32_t result = wExecAutoFilter(&now, &rec, &settings, in.data(), out.data(), static_cast<int32_t>(in.size()));
    if (result != 0) {
      state.SkipWithError("wExecAutoFilter failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ExecAutoFilter1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
