#pragma once
// frmDrvType, the drive-type dialog (drive_type_model.h): the six drive
// variants of offline work. Its texts are fixed (no language table), and its
// icon does not follow the brand. Modal over the main window, which rebuilds
// the working parameter list after it closes.

#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::windows {

class ShellAccess;

class DrvTypeDialog : public CommonDialog {
  Q_OBJECT
 public:
  DrvTypeDialog(ShellAccess& access, QWidget* owner);

  // The row whose option is on, or -1.
  int chosenRow() const;

 private:
  ShellAccess& access_;
  void ok();
};

}  // namespace tev::windows
