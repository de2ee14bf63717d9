#pragma once
// Registers the windows of the terminal folder (tool/terminal/) in the main
// window's window catalog, each with a factory that passes the program
// context. Called once at program start, from runProgram. The other windows
// of this folder (terminal, reference lists, operation panel, alarm,
// parameter and CC-Link monitors) add their registrations here.

#include <QWidget>
#include <array>

#include "tool/shell/main/window_catalog.h"
#include "tool/shell/program/program_context.h"
#include "tool/terminal/alarm_monitor_window.h"
#include "tool/terminal/axis_monitor_window.h"

namespace tev::terminal {

// The names installTerminalWindows registers.
inline constexpr std::array<const char*, 2> kTerminalWindows = {"frmMonAxis", "frmMonAlarm"};

inline void installTerminalWindows(shell::ProgramContext& context) {
  shell::registerWindow("frmMonAxis",
                        [&context](QWidget* owner) -> QWidget* { return new AxisMonitorWindow(context, owner); });
  shell::registerWindow("frmMonAlarm",
                        [&context](QWidget* owner) -> QWidget* { return new AlarmMonitorWindow(context, owner); });
}

// Takes the registrations out again (a test's context ends before the program's).
inline void uninstallTerminalWindows() {
  for (const char* name : kTerminalWindows) shell::unregisterWindow(name);
}

}  // namespace tev::terminal
