// The encoding decision looks at the first 1000 bytes only, so it must cost the
// same for a 1 KB and a 16 MB file; decoding a whole file grows with its size.
// Loading a full language table (10,000 ids) must stay well below a second, as
// it runs at every start.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tool/services/lang/text_table.h"
#include "tool/services/text/encoding_detect.h"
#include "tool/services/text/text_file.h"

namespace {

std::vector<std::uint8_t> shiftJisText(std::size_t size) {
  const std::string line = "1,\x93\xFA\x96\x7B\x8C\xEA,text,abc\r\n";
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes.insert(bytes.end(), line.begin(), line.end());
  bytes.resize(size);
  return bytes;
}

void BM_DetectEncoding(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = shiftJisText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tev::services::csDetectEncoding(bytes));
}
BENCHMARK(BM_DetectEncoding)->Arg(1 << 10)->Arg(16 << 20);

void BM_DecodeShiftJis(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = shiftJisText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tev::services::decodeText(bytes, tev::services::EncodingTag::SJIS));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeShiftJis)->Arg(1 << 10)->Arg(1 << 20);

void BM_LoadFullLanguageTable(benchmark::State& state) {
  std::string text;
  for (int id = 0; id <= 9999; ++id) {
    std::string n = std::to_string(id);
    text += n + ",日本語" + n + ",English " + n + ",简体" + n + ",繁體" + n + "\r\n";
  }
  for (auto _ : state) {
    tev::services::TextTable table(9999);
    benchmark::DoNotOptimize(table.loadRecords(text));
  }
}
BENCHMARK(BM_LoadFullLanguageTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
