#pragma once
// frmOscilloEasy, the EASY SETTING dialog: the list of presets (CLIST00.CSV
// to CLIST99.CSV of the family's \DAT\), the preview of the selected one, and
// OK, which makes its channel and trigger settings live without samples
// (preset_picker.h). Modal over the plot window, closed by OK, Cancel or an
// acquisition's start.

#include <memory>

#include "tool/scope/preset_picker.h"
#include "tool/scope/scope_dialog_host.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::scope {

inline constexpr std::int32_t kPresetCaptionId = 5030;

class PresetDialog : public windows::CommonDialog {
  Q_OBJECT
 public:
  PresetDialog(const ScopeDialogEnv& env, QWidget* owner);

  PresetPicker& picker() { return picker_; }

 protected:
  void firstActivate() override;

 private:
  void showList();
  void showPreview();

  ScopeDialogEnv env_;
  PresetPicker picker_;
};

}  // namespace tev::scope
