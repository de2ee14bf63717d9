// Where this program keeps its settings files.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/settings/store.h"

namespace tev::settings {

namespace {

std::filesystem::path homeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // No HOME (a service, a stripped environment): ask the user database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

}  // namespace

std::filesystem::path configDir() {
  if (const char* dir = std::getenv("TEV_CONFIG_DIR"); dir != nullptr && *dir != '\0') return dir;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "TevH6";
  }
  return homeDir() / ".config" / "TevH6";
}

std::filesystem::path userFile() { return configDir() / "user.reg"; }

std::filesystem::path classesFile() { return configDir() / "classes.reg"; }

}  // namespace tev::settings
