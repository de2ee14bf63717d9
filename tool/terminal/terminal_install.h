#pragma once
// Registers the windows of the terminal folder (tool/terminal/) in the
// window catalog, each with a factory that passes the program context, and
// the operation panel's stop at shut-down. Called once at program start,
// from runProgram.

#include <QWidget>
#include <array>
#include <string_view>

#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/alarm_monitor_window.h"
#include "tool/terminal/axis_monitor_window.h"
#include "tool/terminal/cc_link_monitor_window.h"
#include "tool/terminal/operation_panel_window.h"
#include "tool/terminal/param_monitor_window.h"
#include "tool/terminal/reference_list_window.h"
#include "tool/terminal/term_window.h"
#include "tool/ui/window_list.h"

namespace tev::terminal {

// The names installTerminalWindows registers.
inline constexpr std::array<const char*, 10> kTerminalWindows = {
    "frmMonAxis", "frmMonAlarm", "frmTermParam", "frmTermMon", "frmTermCom", "frmMonCC", "frmTermParamEx",
    "frmMonParam", "frmOpe", "frmTerm"};

// The loaded window of `name`, brought to the front, or a new one from `make`:
// the reference lists exist once, and an opener that shows the result only
// brings an open list forward.
template <class Make>
QWidget* singleWindow(std::string_view name, Make make) {
  if (QWidget* open = ui::WindowList::instance().find(name)) {
    open->raise();
    open->activateWindow();
    return open;
  }
  return make();
}

inline void installTerminalWindows(shell::ProgramContext& context) {
  ui::registerWindow("frmMonAxis",
                        [&context](QWidget* owner) -> QWidget* { return new AxisMonitorWindow(context, owner); });
  ui::registerWindow("frmMonParam",
                        [&context](QWidget* owner) -> QWidget* { return new ParamMonitorWindow(context, owner); });
  ui::registerWindow("frmMonAlarm",
                        [&context](QWidget* owner) -> QWidget* { return new AlarmMonitorWindow(context, owner); });
  ui::registerWindow("frmTermParam", [&context](QWidget* owner) {
    return singleWindow("frmTermParam",
                        [&] { return new ReferenceListWindow(context, ReferenceKind::Parameters, owner); });
  });
  ui::registerWindow("frmTermMon", [&context](QWidget* owner) {
    return singleWindow("frmTermMon", [&] { return new ReferenceListWindow(context, ReferenceKind::Monitors, owner); });
  });
  // The parameter list as a list view; the developer window opens it.
  ui::registerWindow("frmTermParamEx", [&context](QWidget* owner) {
    return singleWindow("frmTermParamEx",
                        [&] { return new ReferenceListWindow(context, ReferenceKind::ParameterView, owner); });
  });
  ui::registerWindow("frmTermCom", [&context](QWidget* owner) {
    return singleWindow("frmTermCom", [&] { return new CommandListWindow(context, owner); });
  });
  ui::registerWindow("frmOpe",
                        [&context](QWidget* owner) -> QWidget* { return new OperationPanelWindow(context, owner); });
  // At shut-down the panel's own motion is stopped while the link is open.
  context.beforeLinkClose.push_back([] {
    if (auto* panel = dynamic_cast<OperationPanelWindow*>(ui::WindowList::instance().find("frmOpe")))
      panel->stopForShutdown();
  });
  ui::registerWindow("frmTerm", [&context](QWidget* owner) -> QWidget* { return new TermWindow(context, owner); });
  // Opened by the I/O monitor (cmdCC), not from the menu.
  ui::registerWindow("frmMonCC",
                        [&context](QWidget* owner) -> QWidget* { return new CCLinkMonitorWindow(context, owner); });
}

// Takes the registrations out again (a test's context ends before the program's).
inline void uninstallTerminalWindows() {
  for (const char* name : kTerminalWindows) ui::unregisterWindow(name);
}

}  // namespace tev::terminal
