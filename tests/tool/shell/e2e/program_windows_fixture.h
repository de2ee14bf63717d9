#pragma once
// The main window against the simulated drive with every tool window the
// program registers (parameter editor, oscilloscope, frequency-response
// windows, monitors, operation tables, backup), their settings files written
// into a copy of the sample data set, and the steps a user takes with them:
// open a window through its menu button, press its buttons, Stop and the
// port's off option.

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "tool/app/program.h"
#include "tests/drivesim/drive_state.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/scope_install.h"
#include "tool/services/text/app_paths.h"
#include "tool/terminal/terminal_install.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/rules/change_enable.h"
#include "tool/ui/tool_window.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

class ProgramWindowsTest : public SimulatorTest {
 protected:
  // A loaded machine stretches the link's cycle: waits are generous.
  static constexpr int kWaitMs = 20000;

  // `cycleMs`: the link cycle (the oscilloscope needs 10 ms); `fullFrequency`:
  // the start-up switch that offers frmFRA instead of frmFFT.
  void setUpWindows(int cycleMs, bool fullFrequency) {
    std::filesystem::copy(TEV_SAMPLE_DATA_DIR, data.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    services::setProgramFolder(data.path());
    context.settings.wCommT0 = cycleMs;
    context.connection.boFeatureFRA = fullFrequency;
    vInstallParamReader(context);
    app::installFeatureWindows(context);
    // The oscilloscope's settings as a user leaves them: channel 1 on the
    // speed monitor, the auto trigger, 100 ms per division.
    auto scope = std::make_unique<scope::Oscillo>();
    scope->vDefaultScopeChannels();
    scope->vDefaultScopeTrigger();
    scope::ScopeChannelSetting& ch = scope->udScopeChannels[0];
    ch.boOn = scope::kFlagOn;
    ch.boDisplay = scope::kFlagOn;
    ch.wSource = 340;
    scope->udScopeTrigger.wTrigMode = 0;
    scope->udScopeTrigger.wTimeDiv = 100;
    ASSERT_EQ(scope->wSaveWaveSet(0), 0);
    ASSERT_EQ(scope->wSaveTriggerSet(0), 0);
  }

  void TearDown() override {
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* name : {"frmSetParam", "frmOscilloB", "frmOscEasy", "frmFFT", "frmFRA", "frmSvWez", "frmViewBackup",
                             "frmViewParam", "frmViewTable", "frmViewIO", "frmViewText"}) {
      ui::unregisterWindow(name);
    }
    terminal::uninstallTerminalWindows();
    services::setParamReader(nullptr);
    SimulatorTest::TearDown();
  }

  // A J6 drive with its servo on and sweeps long enough to stop them, connected.
  void connectDrive() {
    startLine([](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.withDrive(0, [](drivesim::SimDrive& d) {
        d.state().motion.servoOn = true;
        d.state().streams.plant.points = 500;
        d.markChanged();
      });
    });
    connectWindow(60000);
  }

  QPushButton* mainButton(const char* name) { return window->controls().get<QPushButton>(name); }

  // The window `name`, opened through the menu button `button` and past its
  // first activation.
  QPointer<ui::ToolWindow> openThroughMenu(const char* button, const char* name) {
    QPushButton* b = mainButton(button);
    EXPECT_NE(b, nullptr) << button;
    if (!b) return {};
    EXPECT_TRUE(b->isVisible() && b->isEnabled()) << button << " is offered";
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return ui::WindowList::instance().isShown(name); }, kWaitMs)) << name;
    QPointer<ui::ToolWindow> opened = qobject_cast<ui::ToolWindow*>(ui::WindowList::instance().find(name));
    EXPECT_TRUE(opened) << name;
    if (opened) {
      EXPECT_TRUE(waitFor([&] { return !opened || opened->firstActivationDone(); }, kWaitMs));
    }
    return opened;
  }

  // The button `button` of the loaded window `name`, or null.
  static QPushButton* buttonOf(const char* name, const char* button) {
    auto* tool = qobject_cast<ui::ToolWindow*>(ui::WindowList::instance().find(name));
    return tool && tool->isVisible() ? tool->controls().get<QPushButton>(button) : nullptr;
  }

  // Presses that button when it is there and enabled.
  static bool press(const char* name, const char* button) {
    QPushButton* b = buttonOf(name, button);
    if (!b || !b->isEnabled()) return false;
    b->window()->activateWindow();
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
  }

  // The loaded windows of these names, held to see them destroyed.
  static std::vector<QPointer<QWidget>> held(std::initializer_list<const char*> names) {
    std::vector<QPointer<QWidget>> windows;
    for (const char* name : names) {
      if (QWidget* w = ui::WindowList::instance().find(name)) windows.emplace_back(w);
    }
    return windows;
  }

  // Each window held is destroyed within the wait.
  static bool destroyed(const std::vector<QPointer<QWidget>>& windows) {
    return waitFor(
        [&] {
          for (const QPointer<QWidget>& w : windows) {
            if (w) return false;
          }
          return true;
        },
        kWaitMs);
  }

  // Stop (while the main window shows a connection) and the port's off
  // option: offline work, the main window usable.
  void backToOfflineWork() {
    if (context.connection.boChActive && context.connection.boPortOpen) {
      QPushButton* startStop = mainButton("cmdChOpe");
      ASSERT_TRUE(startStop->isEnabled());
      QTest::mouseClick(startStop, Qt::LeftButton);
      ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active() && !context.connection.boChActive; },
                          kWaitMs));
    }
    auto* portOff = window->controls().get<QRadioButton>("optPortOff");
    ASSERT_TRUE(portOff->isEnabled());
    QTest::mouseClick(portOff, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active(); }, kWaitMs));
    EXPECT_EQ(linkStateOf(context.connection.boPortOpen, context.connection.boChActive), LinkState::Offline);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
  }

  tev::testing::TempDir data;
};

}  // namespace tev::shell::testing
