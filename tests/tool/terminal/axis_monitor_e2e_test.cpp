// The axis monitor opened through the main window's display button against
// the simulated drive, through the real link control, the wrappers, the
// answer router and the program's stop keeper with its Qt timer: the stream
// of the three status words, the lamps following the drive, a failed channel,
// refused stops at close, StopAction and the redraw after another window's
// status read.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/sim_scope_stops.h"
#include "tests/tool/terminal/monitor_e2e_fixture.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/link/keeper_host.h"
#include "tool/terminal/axis_monitor_window.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/lamp_pictures.h"

namespace tev::shell::testing {
namespace {

using terminal::AxisMonitorWindow;

constexpr std::uint16_t kAxisRealtimeStart = 0x1000;
constexpr std::uint16_t kAxisLinkStop = 0x0101;
constexpr int kAxisWaitMs = kMonitorWaitMs;

class AxisMonitorE2E : public MonitorE2E<AxisMonitorWindow> {
 protected:
  // The display group's axis-monitor button, and the monitor after its first activation.
  AxisMonitorWindow& open() { return openMonitor(MainControl::cmdDspAxis, "frmMonAxis", 4); }
  std::size_t countSince(int since, std::uint16_t code) { return sentSince(since, code).size(); }
  void servo(bool on) {
    sim([on](drivesim::SimDrive& d) {
      d.state().motion.servoOn = on;
      d.markChanged();
      return 0;
    });
  }
  QColor lampCentre(const char* name) {
    const QImage image = window->findChild<QLabel*>(name)->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
};

TEST_F(AxisMonitorE2E, StartStreamsTheStatusWordsAndTheLampsFollowTheDrive) {
  connect();
  // The main window's lamps are the program's lamp pictures.
  const ui::SigImage mode1 = window->model().view().mode1 == Lamp::Green ? ui::SigImage::Green : ui::SigImage::Black;
  EXPECT_EQ(lampCentre("picMode1"), ui::lampColor(mode1));

  AxisMonitorWindow& m = open();
  EXPECT_TRUE(m.lampLit(1, 14)) << "the first activation read the normal state";
  EXPECT_FALSE(m.lampLit(1, 9));
  const int since = mark();
  m.controls().get<QPushButton>("cmdAction")->click();
  ASSERT_TRUE(m.actionRunning());
  const auto starts = sentSince(since, kAxisRealtimeStart);
  ASSERT_EQ(starts.size(), 1U);
  const auto& r = starts[0];
  EXPECT_EQ((std::vector<int>{r.h(0), r.h(1), r.h(2), r.h(3)}), (std::vector<int>{320, 321, 322, 320}));

  servo(true);
  ASSERT_TRUE(waitFor([&] { return m.lampLit(1, 9); }, kAxisWaitMs)) << "servo ready follows the stream";
  servo(false);
  ASSERT_TRUE(waitFor([&] { return !m.lampLit(1, 9); }, kAxisWaitMs));

  // StopAction presses the monitor's button.
  window->StopAction();
  EXPECT_FALSE(m.actionRunning());
  EXPECT_EQ(countSince(since, kAxisLinkStop), 1U);
  ASSERT_TRUE(waitFor([&] { return !streaming(); }, kAxisWaitMs));

  // Another window's status read redraws the stopped monitor. (The main
  // window's own status poll may do it first: it redraws the same way.)
  EXPECT_FALSE(m.lampLit(1, 9));
  servo(true);
  EXPECT_EQ(context.wrappers.GetStatusRegAll(context.settings.wActiveCh), 0);
  EXPECT_TRUE(m.lampLit(1, 9));
}

TEST_F(AxisMonitorE2E, ABadRecordFailsTheChannelAndTheMainWindowClosesTheMonitorWithOneMessage) {
  connect();
  AxisMonitorWindow& m = open();
  const std::string title = m.windowTitle().toStdString();
  sim([](drivesim::SimDrive& d) {
    d.faults().streams[kAxisRealtimeStart].badSumAt = 5;
    return 0;
  });
  // On a slow machine the bad record and the link failure may already arrive
  // inside START's own wait, so the monitor need not show "running" after it.
  m.pressAction();
  EXPECT_TRUE(waitFor([&] { return monitor.isNull() || !ui::WindowList::instance().isShown("frmMonAxis"); }, kAxisWaitMs));
  EXPECT_TRUE(context.connection.boReinitNeeded);
  // The stop handed to the keeper for the ended stream is dropped with the link.
  EXPECT_TRUE(waitFor([&] { return !context.stopKeeper.pending(); }, kAxisWaitMs));
  // The main window's one message of the failed link names the monitor; the
  // keeper gave nothing up and the monitor does not tell a stall.
  EXPECT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kAxisWaitMs));
  ASSERT_EQ(messages->messages.size(), 1U);
  EXPECT_EQ(messages->messages[0], streamsCutText({title}));
}

// The line is cut while the drive holds START's answer: the failed link
// closes the monitor inside START's own wait, and the main window's one
// message still names it.
TEST_F(AxisMonitorE2E, ALinkCutWhileStartWaitsClosesTheMonitorWithOneMessageNamingIt) {
  connect();
  AxisMonitorWindow& m = open();
  const std::string title = m.windowTitle().toStdString();
  sim([](drivesim::SimDrive& d) { return (d.faults().busyAtCode = kAxisRealtimeStart, 0); });
  const int since = mark();
  bool cut = false;
  QTimer cutter;
  cutter.setInterval(5);
  QObject::connect(&cutter, &QTimer::timeout, [&] {
    // Once the start has gone out, while the drive holds it.
    if (cut || sentSince(since, kAxisRealtimeStart).empty()) return;
    cut = true;
    line->hangUp();
  });
  cutter.start();
  m.pressAction();
  cutter.stop();
  EXPECT_TRUE(cut) << "the line was cut inside START's wait";
  EXPECT_TRUE(waitFor([&] { return monitor.isNull() || !ui::WindowList::instance().isShown("frmMonAxis"); },
                      kAxisWaitMs));
  EXPECT_TRUE(context.connection.boReinitNeeded);
  EXPECT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kAxisWaitMs));
  ASSERT_EQ(messages->messages.size(), 1U);
  EXPECT_EQ(messages->messages[0], streamsCutText({title}));
  EXPECT_FALSE(context.stopKeeper.pending());
}

TEST_F(AxisMonitorE2E, ARefusedStopAtCloseIsTakenOverByTheKeeperAndTheMonitorStartsAgain) {
  connect();
  AxisMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 2); });
  const int since = mark();
  {
    // The keeper's retries wait until the window's own stops are counted.
    HeldKeeperHost held(context.stopKeeper, *keeperHost);
    EXPECT_TRUE(m.close()) << "closes although the stop is refused";
    EXPECT_EQ(countSince(since, kAxisLinkStop), 1U) << "one stop from the window";
    EXPECT_TRUE(context.stopKeeper.pending());
    EXPECT_TRUE(held.timerWanted()) << "the keeper runs its timer";
    held.release();
    EXPECT_TRUE(waitFor([&] { return !context.stopKeeper.pending(); }, kAxisWaitMs));
  }
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kAxisWaitMs));
  // The window's stop and the keeper's refused and accepted ones (a stop
  // whose answer outlasted the wrapper's wait on a loaded machine is tried
  // once more).
  const int asked = sim([&](drivesim::SimDrive&) { return stops->asked(); });
  EXPECT_GE(asked, 3);
  QTest::qWait(300);
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return stops->asked(); }), asked) << "no stop after the accepted one";
  EXPECT_TRUE(messages->messages.empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  AxisMonitorWindow& again = open();
  again.pressAction();
  EXPECT_TRUE(again.actionRunning()) << "the stream of the closed window no longer holds the channel";
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kAxisWaitMs));
  again.pressAction();
  EXPECT_FALSE(again.actionRunning());
}

TEST_F(AxisMonitorE2E, AStopTheDriveAlwaysRefusesEndsTheKeepersRetriesWithAMessage) {
  connect();
  AxisMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 1000); });
  m.close();
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kAxisWaitMs));
  EXPECT_EQ(messages->messages.front(), services::csGetMsgText(StopKeeper::kMsgStopAbandoned));
  EXPECT_FALSE(context.stopKeeper.pending());
  const int asked = sim([&](drivesim::SimDrive&) { return stops->asked(); });
  EXPECT_EQ(asked, 1 + StopKeeper::kRefusalLimit) << "the window's stop and ten retries";
  QTest::qWait(400);
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return stops->asked(); }), asked) << "no more tries";
}

}  // namespace
}  // namespace tev::shell::testing
