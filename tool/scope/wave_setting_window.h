#pragma once
// frmOscilloWave, the WAVE SETTING dialog: modeless over the settings panel,
// a fixed border without a close box. Four framed rows CH1-CH4 (channel
// button, SOURCE, ANALOG/DIGITAL, ASSIGN, UNIT/DIV, OFFSET) and the MATH row
// (button, PARAM1, OPERATOR, PARAM2, UNIT/DIV, OFFSET), with OK and Cancel.
// A thin view over WaveSettingModel: it builds its widgets from its control
// table, copies the model's state into them after every call and hands the
// user's changes in. The source lists take digits as a type-ahead on the
// sources' numbers; an OFFSET box commits on Enter and when it loses the focus.

#include "tool/scope/wave_setting_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::scope {

class WaveSettingWindow final : public windows::CommonDialog {
  Q_OBJECT
 public:
  // Loads at once (the model's load); show() makes it visible.
  WaveSettingWindow(WaveSettingModel& model, QWidget* owner);
  ~WaveSettingWindow() override;

  WaveSettingModel& model() { return model_; }
  // The model's enables again (the acquisition's start and stop).
  void ChangeEnable();
  // The model's state into the widgets.
  void showControls();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillLists();
  void connectControls();
  template <class F>
  void act(F step);

  WaveSettingModel& model_;
  bool showing_ = false;
};

}  // namespace tev::scope
