#pragma once
// The common windows as the shell's main window reaches them: the progress
// window, the connection-error window, the splash and vLoadDefFile behind the
// shell's interface (tool/shell/common/common_windows.h), and the windows the
// main window opens by name from its window catalog.

#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "tool/shell/common/common_windows.h"

namespace tev::windows {

class ShellAccess;
// Gives the shell access the windows are made with, when they are made.
using ShellAccessSource = std::function<ShellAccess&()>;

std::shared_ptr<shell::CommonWindows> makeCommonWindows(ShellAccessSource access);

struct WindowFactoryEntry {
  std::string_view name;
  std::function<QWidget*(QWidget* owner)> make;
};
// frmAbout, frmConfigMotor, frmConfigOptions, frmDrvType, frmListing and
// frmTest.
std::vector<WindowFactoryEntry> commonWindowFactories(const ShellAccessSource& access);

}  // namespace tev::windows
