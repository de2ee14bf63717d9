// The common windows of tool/shell/windows in the program: behind the main
// window's interface, in its window catalog, and with the main window's
// reactions as the windows' hooks.
#include "tool/shell/common/common_windows.h"

#include "tool/services/eval/wait_ms.h"
#include "tool/shell/main/main_window.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/qt/experiment_window.h"
#include "tool/shell/windows/qt/install.h"
#include "tool/shell/windows/qt/key_source.h"
#include "tool/shell/windows/qt/shell_windows.h"

namespace tev::shell {

void installProgramCommonWindows(ProgramContext& context) {
  windows::installCommonWindows();
  if (!context.shellAccess) context.shellAccess = std::make_shared<windows::OfflineShellAccess>(context.settings, context.drive, context.driveModel());
  const windows::ShellAccessSource access = [&context]() -> windows::ShellAccess& { return *context.shellAccess; };
  context.commonWindows = windows::makeCommonWindows(access);
  for (windows::WindowFactoryEntry& entry : windows::commonWindowFactories(access)) {
    ui::registerWindow(entry.name, std::move(entry.make));
  }
  windows::ExperimentWindow::setWindowOpener(ui::createWindow);
  context.keySource = std::make_shared<windows::QtKeySource>();
  setKeyChordProbe([&context] {
    return context.keySource && windows::drvTypeChord(*context.keySource, [] { services::pumpEvents(); });
  });
  context.atEnd.push_back([] { setKeyChordProbe({}); });
}

}  // namespace tev::shell
