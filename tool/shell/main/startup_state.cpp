/*
 * Fills the shared program context in one fixed pass and returns a report of the locale's language
 * and of how reading the settings went. A damaged settings file does not stop the pass: the result
 * is only recorded.
 */
#include "tool/shell/main/startup_state.h"

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/locale_language.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

StartupReport loadStartupState(ProgramContext& context) {
  StartupReport report;
  services::vInitLanguage(context.settings.wLanguage);
  context.resetShellGlobals();
  const std::int32_t defaultLanguage = services::wGetLocaleLanguage();
  report.defaultLanguage = defaultLanguage;
  report.settingsRead = services::vLoadSettings(context.settings, &report.settingsDiagnostic);
  services::wLoadLangCsv(context.texts.lang);
  services::wLoadMsgCsv(context.texts.msg);
  context.driveModel().vResetParamLists();
  context.driveModel().vResetMonitorLists();
  model::vInstallExtMonitorLookup(context.driveModel());
  vInstallParamReader(context);
  // Tested after the settings are loaded, so on an English locale it replaces whatever language
  // they left, except 1.
  if (defaultLanguage == services::kLanguageEnglish && context.settings.wLanguage != 1) {
    context.settings.wLanguage = services::kLanguageEnglish;
  }
  return report;
}

}  // namespace tev::shell
