// The servo tuning wizard's oscilloscope button against the drive simulator at
// the oscilloscope's 10 ms cycle: the plot window opens with the adjustment
// preset, keeps the wizard open on FINISH (message 33) and, once closed,
// lets FINISH close it.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "tests/tool/scope/scope_e2e_fixture.h"
#include "tool/scope/plot_window.h"
#include "tool/tuning/tuning_install.h"

namespace tev::tuning {
namespace {

using shell::MainControl;

class WizardScopeE2E : public shell::testing::ScopeSimulatorTest {
 protected:
  void SetUp() override {
    ScopeSimulatorTest::SetUp();
    installTuningWindows(context, nullptr);
  }
  void TearDown() override {
    for (const char* name : {"frmOscilloB", "frmSvWez"}) {
      if (QWidget* w = ui::WindowList::instance().find(name)) ui::forceCloseWindow(w);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* name : {"frmFFT", "frmFRA", "frmSvWez"}) ui::unregisterWindow(name);
    ScopeSimulatorTest::TearDown();
  }
  QPushButton* button(QWidget* w, const char* name) {
    return dynamic_cast<WizardWindow*>(w)->controls().get<QPushButton>(name);
  }
};

TEST_F(WizardScopeE2E, TheOscilloscopeOpensWithTheAdjustmentPresetAndKeepsTheWizardOpen) {
  prepare([](scope::Oscillo& files) { files.udScopeTrigger.wTimeDiv = 100; });
  connect();
  window->pressButton(MainControl::cmdServoWiz);
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown(kWizardWindow); }, kWaitMs));
  QPointer<WizardWindow> w = dynamic_cast<WizardWindow*>(ui::WindowList::instance().find(kWizardWindow));
  ASSERT_TRUE(w);
  ASSERT_TRUE(waitFor(
      [&] { return w->firstActivationDone() && !w->model().reading() && !w->model().uploadRunning(); }, kWaitMs));
  w->controls().get<QRadioButton>("obInitFilter", static_cast<int>(FilterStart::Keep))->click();
  button(w, "cmdNext")->click();
  button(w, "cmdNext")->click();
  w->controls().get<QCheckBox>("cbFF_Next")->click();
  button(w, "cmdNext")->click();
  // A link that fails (a time-out of the 10 ms cycle) closes the wizard with
  // the drive's windows: said as such rather than as a page not reached.
  ASSERT_FALSE(context.connection.boReinitNeeded) << "the link to the drive failed; the wizard closed with it";
  ASSERT_EQ(w->model().wPage, 3);

  button(w, "cmdOscilloscope")->click();
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmOscilloC"); }, kWaitMs));
  auto* panel = dynamic_cast<scope::ScopePanelWindow*>(ui::WindowList::instance().find("frmOscilloC"));
  ASSERT_NE(panel, nullptr);
  // The preset's trigger: 20 per division.
  ASSERT_TRUE(waitFor([&] { return panel->session().scope().udScopeTrigger.wTimeDiv == 20; }, kWaitMs))
      << "the adjustment preset is loaded";
  EXPECT_EQ(context.menuSlots.wSlotTools, 1);

  // The button again only brings it to the front.
  QWidget* plot = ui::WindowList::instance().find("frmOscilloB");
  button(w, "cmdOscilloscope")->click();
  int plots = 0;
  for (QWidget* any : ui::WindowList::instance().windows()) plots += any->objectName() == "frmOscilloB";
  EXPECT_EQ(plots, 1);

  // FINISH keeps the wizard open while the oscilloscope is shown.
  const std::size_t before = messages->messages.size();
  button(w, "cmdNext")->click();
  ASSERT_EQ(messages->messages.size(), before + 1);
  EXPECT_EQ(messages->messages.back(), services::csGetMsgText(kMsgCloseScope));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->model().wPage, 3);

  plot->close();
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOscilloB"); }, kWaitMs));
  button(w, "cmdNext")->click();
  EXPECT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown(kWizardWindow); }, kWaitMs));
  EXPECT_EQ(context.menuSlots.wSlotTools, 0);
  EXPECT_FALSE(context.menuSlots.boSvWezOpen);
}

}  // namespace
}  // namespace tev::tuning
