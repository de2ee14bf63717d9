#pragma once
// frmConfigOptions, the options dialog (options_model.h): the language and
// the connection mode, lamps of what the program knows about the drive, and
// the way to the communication-cycle dialog. Modal over the main window; OK
// applies and closes, Cancel closes without a change.

#include "tool/shell/windows/model/options_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::windows {

class ShellAccess;

class ConfigOptionsDialog : public CommonDialog {
  Q_OBJECT
 public:
  ConfigOptionsDialog(ShellAccess& access, QWidget* owner);

  // Set by OK when the language or the connection mode changed: the main
  // window then reloads itself.
  bool boOptChanged() const { return changed_; }
  const OptionsModel& model() const { return model_; }

  // Paints the lamps from the drive's family, interface, motor type and kind.
  void paintLamps();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ShellAccess& access_;
  void ok();
  void openCycleDialog();

  OptionsModel model_;
  bool changed_ = false;
};

}  // namespace tev::windows
