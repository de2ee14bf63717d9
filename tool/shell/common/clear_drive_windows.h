#pragma once
// The step before a write that restarts the drive: while windows that use the
// drive are open (the main window's IsRebootForm), the user is asked by
// message 16 (Yes and No, question) over `owner` under `title` (empty: the
// program's title) whether to close them; Yes closes them (RebootForm).
// Returns false when the user said No: nothing may be written then. While
// drive work of another owner than `owner` runs (a restore, a motion), the
// user is told to wait for it and nothing is closed (false). Without a main
// window (a test of a single window) nothing is asked.

#include <QString>

class QWidget;

namespace tev::shell {

bool clearDriveWindows(QWidget* owner, const QString& title);

}  // namespace tev::shell
