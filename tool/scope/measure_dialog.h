#pragma once
// frmOscilloMea, the MEASURE dialog: maximum, minimum, average and RMS of one
// shown channel over the time cursors' range (or the whole screen) of the
// acquisition buffer, computed when it opens and on each choice of channel
// (scope_measure.h); it does not follow new samples. Modal over the plot
// window, closed by its button or when an acquisition starts.

#include "tool/scope/scope_dialog_host.h"
#include "tool/scope/scope_measure.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::scope {

inline constexpr std::int32_t kMeasureCaptionId = 5070;

class MeasureDialog : public windows::CommonDialog {
  Q_OBJECT
 public:
  MeasureDialog(const ScopeDialogEnv& env, QWidget* owner);

  // The measurement of the chosen channel, shown in the boxes.
  void vMeasure();

 private:
  ScopeDialogEnv env_;
};

}  // namespace tev::scope
