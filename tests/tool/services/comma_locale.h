#pragma once
// Runs a scope under a C library locale whose decimal separator is ",", as Qt
// leaves the program on a German system (it sets the C locale from the
// environment at start-up). Uses the system's German locale, or compiles one
// into a temporary folder when only its source is installed. The C locale goes
// back to "C" at the end of the scope.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::testing {

class ScopedCommaLocale {
 public:
  ScopedCommaLocale() : locPath_("LOCPATH", std::nullopt) { loaded_ = load(); }
  ~ScopedCommaLocale() { std::setlocale(LC_ALL, "C"); }
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

  // True when the C library now writes numbers with a decimal comma.
  bool loaded() const { return loaded_; }

 private:
  bool load() {
    bool set = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE@euro", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        set = true;
        break;
      }
    }
    if (!set && std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
      const std::string command =
          "localedef -i de_DE -f UTF-8 '" + (folder_.path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) {
        ::setenv("LOCPATH", folder_.path().c_str(), 1);
        set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
      }
    }
    if (!set) return false;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    return std::string(probe) == "1,5";
  }

  TempDir folder_;
  ScopedEnv locPath_;
  bool loaded_ = false;
};

}  // namespace tev::testing
