// The oscilloscope's dialogs and test window through the main window against
// the simulated drive at the 10 ms cycle: the oscilloscope button with the
// Esc, left Ctrl and Shift chord (a scripted key source) opens the test
// window without taking the display slot and brings it to the front on a
// second chord, without the chord it opens the plot window; and an
// acquisition's start closes the open FILE & PRINT, MEASURE and EASY SETTING
// dialogs.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "tests/drivesim/drive_state.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/scope/scope_e2e_fixture.h"
#include "tool/scope/osc_test_window.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/scope_install.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using scope::kFlagOn;
using scope::ScopeDialog;
using scope::ScopePanelWindow;

// Esc, left Ctrl and Shift, held or not as the test says.
class HeldKeys : public windows::KeySource {
 public:
  bool held = false;
  windows::KeyState query(windows::Key) override { return {held, false}; }
};

class ScopeDialogsE2E : public ScopeSimulatorTest {
 protected:
  void SetUp() override {
    ScopeSimulatorTest::SetUp();
    setKeyChordProbe([this] { return windows::drvTypeChord(*keys, [] { QCoreApplication::processEvents(); }); });
  }
  void TearDown() override {
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setKeyChordProbe({});
    ui::unregisterWindow("frmOscEasy");
    ScopeSimulatorTest::TearDown();
  }

  // Channel 1 on the speed monitor, auto trigger, 100 per division.
  void prepare() {
    ScopeSimulatorTest::prepare([](scope::Oscillo& files) {
      files.udScopeChannels[0].boOn = files.udScopeChannels[0].boDisplay = kFlagOn;
      files.udScopeChannels[0].wSource = kSpeedMonitor;
      files.udScopeTrigger.wTrigMode = 0;
      files.udScopeTrigger.wTimeDiv = 100;
    });
  }
  static int shownCount(const char* name) {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) count += (w->objectName() == name && w->isVisible()) ? 1 : 0;
    return count;
  }
  static QPushButton* plotButton(const char* name) {
    auto* plot = dynamic_cast<scope::OscilloPlotWindow*>(ui::WindowList::instance().find("frmOscilloB"));
    return plot ? plot->controls().get<QPushButton>(name) : nullptr;
  }

  std::shared_ptr<HeldKeys> keys = std::make_shared<HeldKeys>();
};

TEST_F(ScopeDialogsE2E, TheChordOpensTheTestWindowWithoutTheDisplaySlot) {
  connect();
  keys->held = true;
  window->pressButton(MainControl::cmdDspOscillo);
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmOscEasy"); }, kWaitMs));
  auto* easy = dynamic_cast<scope::OscTestWindow*>(ui::WindowList::instance().find("frmOscEasy"));
  ASSERT_NE(easy, nullptr);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmOscilloB"));

  // A second chord brings the same window to the front.
  window->activateWindow();
  QCoreApplication::processEvents();
  window->pressButton(MainControl::cmdDspOscillo);
  EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == easy; }, kWaitMs));
  EXPECT_EQ(shownCount("frmOscEasy"), 1);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);

  // Without the chord the button opens the plot window.
  keys->held = false;
  window->pressButton(MainControl::cmdDspOscillo);
  EXPECT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmOscilloB"); }, kWaitMs));
  EXPECT_EQ(context.menuSlots.wSlotDsp, 1);
  EXPECT_EQ(shownCount("frmOscEasy"), 1);
}

TEST_F(ScopeDialogsE2E, AnAcquisitionStartClosesTheOpenDialogs) {
  prepare();
  connect();
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();
  ASSERT_TRUE(waitFor([] { return plotButton("cbFilePrint") && plotButton("cbFilePrint")->isEnabled(); }, kWaitMs));
  plotButton("cbFilePrint")->click();
  plotButton("cbMeasure")->click();
  ASSERT_TRUE(session.visible(ScopeDialog::File));
  ASSERT_TRUE(session.visible(ScopeDialog::Measure));
  panel.pressAction();
  ASSERT_TRUE(session.acquisition().running());
  EXPECT_FALSE(session.visible(ScopeDialog::File));
  EXPECT_FALSE(session.visible(ScopeDialog::Measure));
  EXPECT_FALSE(plotButton("cbFilePrint")->isEnabled()) << "no file and print while recording";
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));

  ASSERT_TRUE(waitFor([] { return plotButton("cbEasySetting")->isEnabled(); }, kWaitMs));
  plotButton("cbEasySetting")->click();
  ASSERT_TRUE(session.visible(ScopeDialog::Easy));
  panel.pressAction();
  ASSERT_TRUE(session.acquisition().running());
  EXPECT_FALSE(session.visible(ScopeDialog::Easy));
  panel.pressAction();
  EXPECT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));
}

}  // namespace
}  // namespace tev::shell::testing
