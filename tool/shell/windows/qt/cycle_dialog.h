#pragma once
// frmConfigCycle, the communication-cycle dialog (cycle_model.h): the cycle
// T0 of 10, 20 or 50 ms, changed in the link control, in the drive while one
// is online, and in the program's setting. Modal; OK applies and closes,
// Cancel closes; after a refused change it stays open with "Setting...NG".

#include "tool/shell/windows/model/cycle_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::windows {

class ShellAccess;

class ConfigCycleDialog : public CommonDialog {
  Q_OBJECT
 public:
  // `wT0` preselects the entry of that cycle.
  ConfigCycleDialog(ShellAccess& access, QWidget* owner, std::int32_t wT0);

  const CycleModel& model() const { return model_; }

 private:
  ShellAccess& access_;
  void ok();
  void showState();

  CycleModel model_;
};

}  // namespace tev::windows
