// A frequency-response sweep whose record stream stalls while the drive still
// answers, the drive holding the sweep's stop until the stream's last record,
// which never comes. The program finds the stall and sends the stop; the user
// clicks STOP again while the program waits on the held stop, then Close,
// each through the X server: the clicks arrive, the stop gives up within its
// bound, the window closes, #8 is set back, and the program lives (the main
// window's Stop is carried out).

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/drivesim/sim_drive.h"
#include "tests/tool/desktop/desktop_fixture.h"
#include "tests/tool/desktop/x_click.h"
#include "tool/shell/context/job_registry.h"
#include "tool/tuning/fra_window.h"

namespace tev::shell::testing {
namespace {

constexpr std::uint16_t kStallSweepStart = 0x1400;
constexpr std::uint16_t kStallSweepStop = 0x1401;
constexpr std::int32_t kStallPosFreqBefore = 30;

class StalledSweepSuite : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
  }
};

TEST_F(StalledSweepSuite, StopClickedAgainThenCloseClosesTheWindowAndTheProgramLives) {
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  sim([](drivesim::SimDrive& d) { return d.state().params.find(8)->value = kStallPosFreqBefore; });
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu("cmdDspFRA", "frmFRA");
  ASSERT_TRUE(opened);
  auto* w = qobject_cast<tuning::FraWindow*>(opened.data());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(press("frmFRA", "tbSetting"));
  auto* test = w->controls().get<QCheckBox>("cbPosFreq1");
  ASSERT_TRUE(waitFor([test] { return test->isVisible() && test->isEnabled(); }, kWaitMs));
  QTest::mouseClick(test, Qt::LeftButton, {}, QPoint(8, test->height() / 2));
  ASSERT_TRUE(test->isChecked());
  auto* value = w->controls().get<QLineEdit>("txtPosFreq1");
  value->selectAll();
  QTest::keyClicks(value, "10");
  const int sinceStart = mark();
  const int recordsBefore = sim([](drivesim::SimDrive& d) {
    d.faults().streams[kStallSweepStart].stallAfter = 5;
    return d.stats().recordsSent;
  });
  QPushButton* action = w->controls().get<QPushButton>("cmdAction");
  ASSERT_TRUE(clickThroughX(action));  // START; the deflection question is answered by the test
  // The sweep runs until its stream stalls after 5 records.
  ASSERT_TRUE(waitFor(
      [&] {
        return !opened || (w->measurement().boAction() &&
                           sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsBefore + 5);
      },
      kWaitMs))
      << "the sweep's start " << (sentSince(sinceStart, kStallSweepStart).empty() ? "was not sent" : "was sent")
      << ", the sweep " << (w->measurement().boAction() ? "runs" : "does not run") << ", records sent since: "
      << sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) - recordsBefore;
  ASSERT_TRUE(opened);
  // The program finds the stream stalled and sends the sweep's stop, which
  // the drive holds. The user clicks STOP again while the program waits on it.
  ASSERT_TRUE(waitFor([&] { return !opened || !sentSince(sinceStart, kStallSweepStop).empty(); }, kWaitMs))
      << "the stalled sweep's stop goes out";
  ASSERT_TRUE(opened);
  // The program waits on the held stop with STOP greyed: the click still
  // arrives (the program is not frozen in a wait on the drive) and starts nothing.
  EXPECT_TRUE(clickThroughX(action)) << "STOP clicked again is received while the stop is held";
  QPushButton* close = w->controls().get<QPushButton>("cmdClose");
  ASSERT_TRUE(waitFor([&] { return !opened || close->isEnabled(); }, kWaitMs)) << "Close is offered";
  if (opened) {
    ASSERT_TRUE(clickThroughX(close));
  }
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmFRA"); }, kWaitMs)) << "the window closes";
  EXPECT_FALSE(context.jobs.running());
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(8, -1); }), kStallPosFreqBefore)
      << "#8 is set back";
  EXPECT_TRUE(window->isVisible()) << "the program lives";
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
}

}  // namespace
}  // namespace tev::shell::testing
