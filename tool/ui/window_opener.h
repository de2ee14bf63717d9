#pragma once
// The window catalog (tool/ui/window_catalog.h) as a
// window of a subsystem uses it to open another window by name, handed in by
// the subsystem's install function so that the window's library does not
// link the shell. Empty functions: no window is available.

#include <functional>
#include <string_view>

class QWidget;

namespace tev::ui {

struct WindowOpener {
  std::function<bool(std::string_view name)> available;
  std::function<QWidget*(std::string_view name, QWidget* owner)> create;

  bool canOpen(std::string_view name) const { return available && create && available(name); }
};

}  // namespace tev::ui
