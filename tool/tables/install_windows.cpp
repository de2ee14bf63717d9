/*
 * Hands the window catalog one factory per window name; a window is built only when its factory is
 * called.
 */
#include "tool/tables/install_windows.h"

#include <QWidget>

#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"
#include "tool/tables/io_monitor_window.h"
#include "tool/tables/set_io_window.h"
#include "tool/tables/set_table_window.h"
#include "tool/tables/table_set.h"

namespace tev::tables {
std::shared_ptr<TableSet> installTablesWindows(shell::ProgramContext& context) {
  auto set = std::make_shared<TableSet>();
  // The lambda holds `set` by value, which keeps the table set alive, but `context` by reference,
  // so the context must outlive the registration.
  ui::registerWindow("frmSetTable", [&context, set](QWidget* owner) -> QWidget* {
    return new SetTableWindow(context, *set, owner);
  });
  ui::registerWindow("frmMonIO", [&context](QWidget* owner) -> QWidget* {
    return new IoMonitorWindow(context, ui::WindowOpener{&ui::windowAvailable, &ui::createWindow}, owner);
  });
  ui::registerWindow("frmSetIO", [&context](QWidget* owner) -> QWidget* { return new SetIoWindow(context, owner); });
  return set;
}

}  // namespace tev::tables
