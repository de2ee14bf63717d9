#include "tool/app/program.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <memory>

#include "tool/app/single_instance.h"
#include "tool/maintenance/maintenance_install.h"
#include "tool/params/install_windows.h"
#include "tool/scope/scope_install.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/locale_language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/qt/qt_language.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/event_loop_wait.h"
#include "tool/shell/link/keeper_host.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/main/main_window.h"
#include "tool/shell/main/startup_state.h"
#include "tool/shell/state/shell_globals.h"
#include "tool/tables/install_windows.h"
#include "tool/terminal/terminal_install.h"
#include "tool/tuning/tuning_install.h"
#include "tool/ui/destroy_guard.h"

namespace tev::app {

using shell::installEventLoopWait;
using shell::installProgramCommonWindows;
using shell::loadStartupState;
using shell::MainWindow;
using shell::ProgramContext;
using shell::QtStopKeeperHost;
using shell::setPumpingWait;
using shell::waitPumping;

void installFeatureWindows(ProgramContext& context) {
  scope::installScopeWindows(context);
  params::installParamsWindows(context);
  // The wizard edits its test tables' entries through the table windows' set.
  const std::shared_ptr<tables::TableSet> tableSet = tables::installTablesWindows(context);
  tuning::installTuningWindows(context, tableSet);
  terminal::installTerminalWindows(context);
  maintenance::installMaintenanceWindows(context);
}

int runProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TevH6st"));
  services::installQtServiceHooks();
  installEventLoopWait();
  // The program's state, owned here for the whole run; the main window and
  // every tool window are handed it.
  ProgramContext context;
  // The stop keeper's timer and message, for the whole run.
  QtStopKeeperHost keeperHost(context.stopKeeper);
  installProgramCommonWindows(context);
  installFeatureWindows(context);

  context.connection.boFeatureTools = true;
  context.connection.boFeatureFRA = true;

  SingleInstance instance(QStringLiteral("TevH6st"));
  if (!instance.acquire()) return 0;  // the running copy comes to the front

  // A damaged or unreadable settings file is told on the standard error
  // stream by the settings store itself, once.
  loadStartupState(context);
  // Qt's own dialogs and menus in the language chosen.
  services::followQtLanguage();

  auto window = std::make_unique<MainWindow>(context);
  instance.onRaiseRequest([w = window.get()] {
    w->showNormal();
    w->raise();
    w->activateWindow();
  });
  if (!window->Load()) return 1;
  window->setSplash(context.commonWindows->showSplash(window.get()));
  services::pumpEvents();
  if (context.settings.wConnectMode == 1 || context.settings.wComPort == 0) {
    waitPumping(std::chrono::milliseconds(100));
  }
  window->show();
  // The first activation sets the window up; without a window manager that
  // activates it, it runs once the event loop starts.
  QTimer::singleShot(0, window.get(), [w = window.get()] {
    if (w->model().boFirstActivate()) w->runActivation();
  });
  // The main loop holds no window: the splash, made before it, goes once the
  // main window's first activation has closed it.
  const int result = ui::runMainLoop();
  setPumpingWait({});
  return window->programEnded() ? 0 : result;
}

}  // namespace tev::app
