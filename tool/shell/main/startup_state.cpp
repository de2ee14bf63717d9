#include "tool/shell/main/startup_state.h"

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/locale_language.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

StartupReport loadStartupState() {
  StartupReport report;
  services::vInitLanguage();
  resetShellGlobals();
  const std::int32_t defaultLanguage = services::wGetLocaleLanguage();
  report.defaultLanguage = defaultLanguage;
  report.settingsRead = services::vLoadSettings(&report.settingsDiagnostic);
  services::wLoadLangCsv();
  services::wLoadMsgCsv();
  model::driveModel().vResetParamLists();
  model::driveModel().vResetMonitorLists();
  model::vInstallExtMonitorLookup();
  if (defaultLanguage == services::kLanguageEnglish && services::appSettings().wLanguage != 1) {
    services::appSettings().wLanguage = services::kLanguageEnglish;
  }
  return report;
}

}  // namespace tev::shell
