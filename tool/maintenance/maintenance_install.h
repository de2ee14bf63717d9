#pragma once
// Registers the maintenance windows in the main window's window catalog:
// frmViewBackup, the whole-drive backup and restore. Called once at program
// start.

#include <QWidget>

#include "tool/maintenance/backup_window.h"
#include "tool/shell/main/window_catalog.h"
#include "tool/shell/program/program_context.h"

namespace tev::maintenance {

inline void installMaintenanceWindows(shell::ProgramContext& context) {
  shell::registerWindow("frmViewBackup",
                        [&context](QWidget* owner) -> QWidget* { return new BackupWindow(context, owner); });
}

}  // namespace tev::maintenance
