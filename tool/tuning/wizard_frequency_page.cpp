#include "tool/tuning/wizard_model.h"

// The wizard's page 2: the frequency response.

namespace tev::tuning {

void WizardModel::cmdFFTClick() {
  view_.showWindow(view_.useFullFrequencyWindow() ? kFraWindowName : kPlainFraWindowName);
}

void WizardModel::cbTechnicalClick(bool checked) {
  frmTechnicalShown = checked;
  changed();
}

void WizardModel::cmdFraParamRegistClick() {
  for (int row : kFraRegistRows) {
    if (unloaded_) return;
    writeBox(row, true);
  }
  vReadFraParams();
}

void WizardModel::cmdAutoLimitClick() {
  if (link_.adjustLimit() != 0) {
    if (unloaded_) return;
    view_.plainMessage(kCantExecute);
  }
  vReadFraParams();
}

}  // namespace tev::tuning
