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
  if (pageWrite_.running()) return;
  std::vector<PageWrite> writes;
  for (int row : kFraRegistRows) writes.push_back(boxWrite(row, true));
  runPageWrites(kTextWorkFraParams, writes, [this] { vReadFraParams(); });
}

void WizardModel::cmdAutoLimitClick() {
  if (pageWrite_.running()) return;
  const std::int32_t result = heldCall(kTextWorkLimiter, [this] { return link_.adjustLimit(); });
  // A lost link is told by the main window; the wizard closes.
  if (unloaded_ || pageWrite_.end() == ParamWriteRun::End::LinkLost) return;
  if (result != 0) view_.plainMessage(kCantExecute);
  vReadFraParams();
}

}  // namespace tev::tuning
