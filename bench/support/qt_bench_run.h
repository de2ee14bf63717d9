#pragma once
// Runs the registered benchmarks inside a QApplication, on the offscreen
// platform unless the environment names another, so that widgets can be
// drawn without a display.

#include <benchmark/benchmark.h>

#include <QApplication>

namespace tev::bench {

// False when the command line held arguments the benchmark library does not
// know; the benchmarks have then not run.
inline bool runQtBenchmarks(int& argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace tev::bench
