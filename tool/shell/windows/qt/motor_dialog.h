#pragma once
// frmConfigMotor, the motor-less operation dialog (motorless_model.h): shows
// whether the drive runs motor-less and can switch motor-less operation on.
// Modal over the main window. While a change runs (the change, the 2000 ms
// settling time and the error reset) its controls are disabled and it cannot
// be closed.

#include "tool/shell/windows/model/motorless_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

class QTimer;

namespace tev::windows {

class ShellAccess;

class ConfigMotorDialog : public CommonDialog {
  Q_OBJECT
 public:
  ConfigMotorDialog(ShellAccess& access, QWidget* owner);

  const MotorlessModel& model() const { return model_; }

 protected:
  bool queryUnload() override { return model_.canClose(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ShellAccess& access_;
  void ok();
  void showState();

  MotorlessModel model_;
  QTimer* settle_;
};

}  // namespace tev::windows
