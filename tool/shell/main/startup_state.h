#pragma once
// The entry routine's steps before the main window loads: the global reset,
// the language default from the system's country, the settings, the text
// tables, the empty parameter and monitor lists, and English on systems that
// are neither Japanese nor Chinese.

#include <cstdint>
#include <string>

namespace tev::shell {

class ProgramContext;

struct StartupReport {
  std::int32_t defaultLanguage = 1;
  bool settingsRead = true;    // false: the settings file was damaged, defaults are used
  std::string settingsDiagnostic;
};

StartupReport loadStartupState(ProgramContext& context);

}  // namespace tev::shell
