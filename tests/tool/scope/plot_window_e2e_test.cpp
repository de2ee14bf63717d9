// The plot window beside the main window connected to the simulated drive
// through the real link control, at the fixture's 50 ms cycle: opening it
// shows message 18 once and locks its file, Calibration, Measure and Easy
// Setups buttons, which stay locked after an acquisition and after the main
// window's RedrawMotorStatus; the main window's RebootForm closes it.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/plot_window_fixture.h"
#include "tests/tool/shell/e2e/scripted_drive.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/settings_files.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"

namespace tev::scope::testing {
namespace {

class PlotWindowE2E : public shell::testing::SimulatorTest {
 protected:
  void TearDown() override {
    if (plot) plot->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::testing::SimulatorTest::TearDown();
  }
  bool enabled(const char* name) const { return plot->controls().get<QPushButton>(name)->isEnabled(); }

  std::unique_ptr<Oscillo> scope = std::make_unique<Oscillo>();
  Calls calls;
  TestDialogs dialogs{*scope, calls};
  QPointer<OscilloPlotWindow> plot;
  tev::testing::TempDir scopeFolder;
};

TEST_F(PlotWindowE2E, ADriveAtAnotherCycleThan10msLocksThePlotWindowOnce) {
  startLine({0});
  shell::testing::ScriptedDrive drive(*line, 0, shell::testing::DriveScript{});
  shell::MainWindow& main = startWindow();
  openPort();
  main.model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([&] { return !main.model().sequence().active(); }, 15000));
  ASSERT_TRUE(context.connection.boPortOpen);
  ASSERT_TRUE(context.connection.boChActive);
  ASSERT_EQ(context.settings.wCommT0, 50);
  // The scope's settings files go to a folder of the test's own.
  services::setProgramFolder(scopeFolder.path());

  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  scope->udScopeChannels[0].boOn = scope->udScopeChannels[0].boDisplay = kFlagOn;
  messages->messages.clear();
  context.menuSlots.wSlotDsp = 1;
  plot = new OscilloPlotWindow(context, *scope, dialogs, &main);
  plot->show();
  ASSERT_TRUE(waitFor([&] { return plot->firstActivationDone(); }));
  QCoreApplication::processEvents();

  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], services::csGetMsgText(18));
  EXPECT_TRUE(plot->form().boUnload());
  EXPECT_TRUE(dialogs.panelWindow.locked) << "the panel's LockWindow";
  for (const char* name : {"cbFilePrint", "cbCalibration", "cbMeasure", "cbEasySetting"}) {
    EXPECT_FALSE(enabled(name)) << name;
  }
  EXPECT_TRUE(enabled("cbClose"));

  // An acquisition of the test panel starts and stops; the main window redraws its status.
  dialogs.panelWindow.pressAction();
  dialogs.panelWindow.pressAction();
  main.RedrawMotorStatus();
  QCoreApplication::processEvents();
  for (const char* name : {"cbFilePrint", "cbCalibration", "cbMeasure", "cbEasySetting"}) {
    EXPECT_FALSE(enabled(name)) << name;
  }
  EXPECT_EQ(messages->messages.size(), 1u) << "message 18 once per opening";

  // A drive restart closes the drive-bound windows: the plot window unloads.
  main.RebootForm();
  EXPECT_TRUE(plot.isNull() || plot->closing()) << "closed at once";
  EXPECT_TRUE(waitFor([&] { return plot.isNull(); })) << "destroyed once the closing call has returned";
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  EXPECT_FALSE(dialogs.panelWindow.loaded);
  EXPECT_TRUE(std::filesystem::exists(scopeSettingsFolder(context.drive.wDriveFamily) / kTriggerSetFileName));
  EXPECT_NE(context.settings.udWindowRects[static_cast<std::size_t>(services::WindowSlot::OscilloB)].width, 0);
}

}  // namespace
}  // namespace tev::scope::testing
