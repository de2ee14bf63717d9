#pragma once
// frmOscilloCh, the DIGITAL CH dialog: modal, a fixed border without a close
// box. The source text at the top, then eight rows of check box, display bit
// number and source bit list 0-31, with OK and Cancel. A thin view over
// DigitalChannelModel, which outlives it and keeps csSource, hCh and boRet.

#include "tool/scope/digital_channel_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::scope {

class DigitalChannelWindow final : public windows::CommonDialog {
  Q_OBJECT
 public:
  // Loads at once (the model's load).
  DigitalChannelWindow(DigitalChannelModel& model, QWidget* owner);

  DigitalChannelModel& model() { return model_; }
  void showControls();

 private:
  DigitalChannelModel& model_;
  bool showing_ = false;
};

}  // namespace tev::scope
