/*
 * Turns the current settings into the dialog's first choices and enabled controls, and turns the
 * choices back into settings on OK. The constructor keeps the opening values, against which ok()
 * compares what it stores.
 */
#include "tool/shell/windows/model/options_model.h"

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {

OptionsModel::OptionsModel(const OptionsInput& input)
    : languageAtOpen_(input.wLanguage), connectAtOpen_(input.wConnectMode) {
  // English for 1 and for any value outside the four languages.
  languageOption_ = (input.wLanguage == 0 || input.wLanguage == 2 || input.wLanguage == 3) ? input.wLanguage : 1;
  // Option index and mode run opposite ways: mode 1 is option 0, any other mode option 1. ok()
  // turns this back.
  connectOption_ = input.wConnectMode == 1 ? 0 : 1;
  if (input.boNoDriveOnline) {
    // Outside Japan, China and Taiwan the program always runs in English.
    languageEnabled_ = input.localeLanguage != 1;
    connectEnabled_ = true;
    cycleEnabled_ = false;
  } else {
    languageEnabled_ = false;
    connectEnabled_ = false;
    cycleEnabled_ = input.driveWork.empty();
    if (!cycleEnabled_)
      cycleTip_ = services::csGetMsgTextFilled(kMsgCycleAfterWork, {services::listedNames(input.driveWork)});
  }
}

bool OptionsModel::ok(services::AppSettings& settings) const {
  const std::int32_t language =
      (languageOption_ == 0 || languageOption_ == 2 || languageOption_ == 3) ? languageOption_ : 1;
  const std::int32_t connect = connectOption_ == 0 ? 1 : 0;
  settings.wLanguage = language;
  settings.wConnectMode = connect;
  // The comparison uses the normalised values, so an opening language of 7 is stored as 1 and
  // counts as a change.
  return language != languageAtOpen_ || connect != connectAtOpen_;
}

std::int32_t OptionsModel::cycleToPreselect(ShellAccess& access, std::int32_t activeCh, std::int32_t commT0) {
  if (access.boPortOpen() && access.boChActive()) {
    std::int32_t t0 = 0;
    // A nonzero return means the read failed, and t0 is then ignored in favour of commT0.
    if (access.wAmpGetT0(activeCh, t0) == 0) return t0;
  }
  return commT0;
}

}  // namespace tev::windows
