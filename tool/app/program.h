#pragma once
// The program's entry routine (Main): feature switches, the single-instance
// check, the global reset, the language default, the settings and text tables,
// the data model's reset, the main window's load, the splash window, and the
// main window shown.

namespace tev::shell {
class ProgramContext;
}

namespace tev::app {

int runProgram(int argc, char** argv);

// Registers the tool windows of every feature (oscilloscope, parameters,
// tables, tuning, terminal, maintenance) in the window catalog, each with
// `context`.
void installFeatureWindows(shell::ProgramContext& context);

}  // namespace tev::app
