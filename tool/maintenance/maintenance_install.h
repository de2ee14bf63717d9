#pragma once
// Registers the maintenance windows in the main window's window catalog:
// frmViewBackup (the whole-drive backup and restore), frmViewParam,
// frmViewTable and frmViewIO, and the offline text viewer frmViewText that the
// maintenance buttons open while no port is open. Called once at program
// start.

#include <QWidget>

#include "tool/maintenance/backup_window.h"
#include "tool/maintenance/io_window.h"
#include "tool/maintenance/param_window.h"
#include "tool/maintenance/table_window.h"
#include "tool/maintenance/text_viewer_window.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"

namespace tev::maintenance {

inline void installMaintenanceWindows(shell::ProgramContext& context) {
  ui::registerWindow("frmViewBackup",
                        [&context](QWidget* owner) -> QWidget* { return new BackupWindow(context, owner); });
  ui::registerWindow("frmViewParam",
                        [&context](QWidget* owner) -> QWidget* { return new ParamWindow(context, owner); });
  ui::registerWindow("frmViewTable",
                        [&context](QWidget* owner) -> QWidget* { return new TableWindow(context, owner); });
  ui::registerWindow("frmViewIO", [&context](QWidget* owner) -> QWidget* { return new IoWindow(context, owner); });
  // The viewer has no owner.
  ui::registerWindow("frmViewText", [&context](QWidget*) -> QWidget* { return new TextViewerWindow(context); });
}

}  // namespace tev::maintenance
