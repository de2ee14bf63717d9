#pragma once
// frmServoConfig ("ServoConfig"), the auto-filter settings dialog
// (servo_config.h): modal, fixed border, its fixed design texts, the brand
// icon. Each activation shows udServoConfig; OK takes every box into it and
// closes with wModalResult 1, unless a box does not hold a number: that box
// gets the focus with its text selected and the dialog stays open. Cancel,
// Esc or the close box end it with 2 and change nothing.

#include <cstdint>

#include "tool/shell/windows/qt/common_dialog.h"
#include "tool/tuning/servo_config.h"

namespace tev::tuning {

class ServoConfigDialog : public windows::CommonDialog {
  Q_OBJECT
 public:
  // `wCorp`: the setting that decides on the brand icon.
  ServoConfigDialog(QWidget* owner, std::int32_t wCorp);

  // Shows the dialog modal over its owner and returns wModalResult.
  std::int32_t ShowModal();
  const ServoConfigModel& model() const { return model_; }
  // The OK button's work (also the tests' way in).
  void ok();

 protected:
  bool event(QEvent* event) override;

 private:
  void activate();

  ServoConfigModel model_;
};

// The window's way to the dialog: shown modal over `owner`, its result.
std::int32_t showServoConfig(QWidget* owner, std::int32_t wCorp);

}  // namespace tev::tuning
