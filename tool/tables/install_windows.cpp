#include "tool/tables/install_windows.h"

#include <QWidget>

#include "tool/shell/main/window_catalog.h"
#include "tool/shell/program/program_context.h"
#include "tool/tables/io_monitor_window.h"
#include "tool/tables/set_io_window.h"
#include "tool/tables/set_table_window.h"
#include "tool/tables/table_set.h"

namespace tev::tables {
namespace {

std::weak_ptr<TableSet>& installed() {
  static std::weak_ptr<TableSet> set;
  return set;
}

}  // namespace

std::shared_ptr<TableSet> installTablesWindows(shell::ProgramContext& context) {
  auto set = std::make_shared<TableSet>();
  installed() = set;
  shell::registerWindow("frmSetTable", [&context, set](QWidget* owner) -> QWidget* {
    return new SetTableWindow(context, *set, owner);
  });
  shell::registerWindow("frmMonIO", [&context](QWidget* owner) -> QWidget* {
    return new IoMonitorWindow(context, ui::WindowOpener{&shell::windowAvailable, &shell::createWindow}, owner);
  });
  shell::registerWindow("frmSetIO", [&context](QWidget* owner) -> QWidget* { return new SetIoWindow(context, owner); });
  return set;
}

std::shared_ptr<TableSet> installedTableSet() { return installed().lock(); }

}  // namespace tev::tables
