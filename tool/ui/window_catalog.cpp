/*
 * Keeps one program-wide table from window name to factory, which registration fills and the menu
 * side queries. An entry holding an empty function counts as absent in every query, so a window
 * reported available has a factory to call.
 */
#include "tool/ui/window_catalog.h"

#include <map>

namespace tev::ui {
namespace {

std::map<std::string, WindowFactory, std::less<>>& catalog() {
  // Made on first use, so a registration during static initialisation finds the table ready.
  static std::map<std::string, WindowFactory, std::less<>> windows;
  return windows;
}

}  // namespace

void registerWindow(std::string_view name, WindowFactory factory) {
  // Registering a name again replaces its factory.
  catalog()[std::string(name)] = std::move(factory);
}

void unregisterWindow(std::string_view name) {
  const auto found = catalog().find(name);
  if (found != catalog().end()) catalog().erase(found);
}

bool windowAvailable(std::string_view name) {
  const auto found = catalog().find(name);
  return found != catalog().end() && static_cast<bool>(found->second);
}

std::vector<std::string> registeredWindows() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : catalog()) {
    if (factory) names.push_back(name);
  }
  return names;
}

QWidget* createWindow(std::string_view name, QWidget* owner) {
  const auto found = catalog().find(name);
  return found == catalog().end() || !found->second ? nullptr : found->second(owner);
}

}  // namespace tev::ui
