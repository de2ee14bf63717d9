/*
 * Ending a write enables OK, and with it closing, but shows the button only after a failure.
 */
#include "tool/shell/windows/model/progress_model.h"

namespace tev::windows {

ViewStatusModel::Finish ViewStatusModel::EnableOK() {
  okEnabled_ = true;
  if (!failed_) return Finish::Close;
  okVisible_ = true;
  return Finish::ShowOk;
}

void ViewStatusModel::showReport() {
  okEnabled_ = true;
  okVisible_ = true;
}

}  // namespace tev::windows
