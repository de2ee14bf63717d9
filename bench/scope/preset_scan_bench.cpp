// The preset scan that runs when the preset picker opens: 100 preset files
// CLIST00.CSV to CLIST99.CSV, each read for its titles, in milliseconds.
// Argument 0: presets as they are delivered, without samples (about 4 KB
// each); 1: condition files with data (about 40 KB each), whose lines the
// reader walks although it keeps only the titles and the conversion fields.
// Target: well below the 100 ms a user notices when a dialog opens.
//
// Run by hand from an optimised build's bin folder: ./tev_scope_preset_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "tool/scope/cond_file.h"
#include "tool/scope/scope_presets.h"
#include "tool/services/model/monitor_list.h"

namespace {

using namespace tev::scope;

constexpr std::string_view kExtMonitors = "1302,Torque command,100/4096,100/4096,%,%,\r\n";

// A folder of its own, removed with its files.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tev-preset-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Three analog channels, one through its formula, MATH, a NORMAL trigger on
// the converted channel and a full screen of samples.
void setUpPreset(Oscillo& scope) {
  for (std::size_t c = 0; c < 3; ++c) {
    ScopeChannelSetting& channel = scope.udScopeChannels[c];
    channel.boOn = channel.boDisplay = kFlagOn;
    channel.wSource = 300 + static_cast<std::int32_t>(c);
    channel.wPosition = static_cast<std::int32_t>(2 * c + 2);
    channel.dUnitDiv = 1000.0;
  }
  ScopeChannelSetting& torque = scope.udScopeChannels[2];
  torque.wSource = 1302;
  torque.boConverted = kFlagOn;
  torque.udConvert.wNo = 1302;
  torque.udConvert.wSubNo = 302;
  torque.udConvert.csFormula = torque.udConvert.csEvalData = "100/4096";
  torque.udConvert.dMultiplier = 100.0 / 4096.0;
  ScopeChannelSetting& math = scope.udScopeChannels[kMathChannel];
  math.boOn = math.boDisplay = math.boMath = kFlagOn;
  math.wSource = 1;
  math.wParam2 = 0;
  math.wOperator = 1;
  applyTriggerDefaults(scope.udScopeTrigger);
  scope.udScopeTrigger.wTrigMode = 1;
  scope.udScopeTrigger.wTrigCh = 2;
  scope.udScopeTrigger.dTrigLevel = 50.0;
  for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
    for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
      scope.udScopeSaveBuf.channels[c].raw[slot] = static_cast<std::int32_t>(slot * 37 + c * 1000);
      scope.udScopeSaveBuf.channels[c].empty[slot] = c == 3 ? kFlagOn : kFlagOff;
    }
  }
}

void BM_ScanHundredPresets(benchmark::State& state) {
  Folder folder;
  tev::model::ValueTables values;
  tev::model::MonitorList monitors(values);
  monitors.loadExtMonitorCsvText(kExtMonitors);
  const CondFileContext context{.monitors = monitors, .csBaseString = "TEV-J6-0100-STD1-S-A",
                                .csAdjustString = "ADJ-0100-R2-0415"};
  auto scope = std::make_unique<Oscillo>();
  setUpPreset(*scope);
  for (std::int32_t i = 0; i < kScopePresetFiles; ++i) {
    const std::string title = "Preset " + std::to_string(i) + "\r\n!Preset " + std::to_string(i);
    const bool withData = state.range(0) != 0;
    if (wWriteScopeCondFile(*scope, context, scopePresetPath(folder.path(), i), title, "memo", withData) != 0)
      state.SkipWithError("cannot write the preset files");
  }
  for (auto _ : state) {
    vScanScopePresets(*scope, context, folder.path(), 1);
    benchmark::DoNotOptimize(scope->wScopePresetMax);
  }
  if (scope->wScopePresetMax != kScopePresetFiles - 1) state.SkipWithError("not every preset was found");
}
BENCHMARK(BM_ScanHundredPresets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
