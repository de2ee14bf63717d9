// The CC-Link monitor against the simulated CC-Link drive, through the real
// link control and the wrappers: opened by name as the I/O monitor opens it,
// it reads monitor 50 once and shows the word; a refused read turns every
// lamp off and empties the boxes; a stand-in of the I/O monitor switches its
// timer and Close button through the coupling interface.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "tests/support/screenshot.h"
#include "tests/tool/terminal/monitor_e2e_fixture.h"
#include "tool/ui/window_catalog.h"
#include "tool/terminal/cc_link_monitor_window.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using terminal::CCLinkMonitorWindow;
using terminal::CCLinkState;

constexpr std::uint16_t kMonitorRead = 0x9102;
constexpr int kCcWaitMs = kMonitorWaitMs;
// Station 5 at 10Mbps on two stations, status bit 24 set, error bits 16 and 21.
constexpr std::uint32_t kWord = (1U << 24) | (1U << 12) | (4U << 8) | 5U | (1U << 16) | (1U << 21);

// What the I/O monitor does to the CC-Link monitor at its START and STOP,
// reached only through the coupling interface.
struct IoMonitorStandIn {
  ui::CoupledTimerWindow* cc = nullptr;
  void started() {
    cc->setRefreshTimer(true);
    cc->setCloseEnabled(false);
  }
  void stopped() {
    cc->setRefreshTimer(false);
    cc->setCloseEnabled(true);
  }
};

class CCLinkMonitorE2E : public MonitorE2E<CCLinkMonitorWindow> {
 protected:
  void connect() {
    startLine([](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::L6, "STD1"));
    });
    connectWindow();
  }
  void setWord(std::uint32_t word) {
    sim([word](drivesim::SimDrive& d) {
      d.state().params.fieldbusMonitors[terminal::kCCLinkMonitor].value = static_cast<std::int32_t>(word);
      return 0;
    });
  }
  void eraseMonitor() {
    sim([](drivesim::SimDrive& d) { return d.state().params.fieldbusMonitors.erase(terminal::kCCLinkMonitor); });
  }
  CCLinkMonitorWindow& open() {
    EXPECT_TRUE(ui::windowAvailable("frmMonCC"));
    QWidget* made = ui::createWindow("frmMonCC", nullptr);
    monitor = dynamic_cast<CCLinkMonitorWindow*>(made);
    EXPECT_NE(monitor, nullptr);
    monitor->show();
    EXPECT_TRUE(waitFor([&] { return monitor->firstActivationDone(); }, kCcWaitMs));
    return *monitor;
  }
  QString box(int index) { return monitor->controls().get<QLineEdit>("txtData", index)->text(); }
  bool anyLampLit() {
    for (const auto& lamp : terminal::kCCLamps)
      if (monitor->shown().lit(lamp)) return true;
    return false;
  }
};

TEST_F(CCLinkMonitorE2E, ShowsTheWordOfMonitor50AndARefusedReadTurnsEverythingOff) {
  connect();
  EXPECT_EQ(context.drive.wDriveInterface, 1) << "the L6 STD1 drive has the CC-Link interface";
  setWord(kWord);
  const int since = mark();
  CCLinkMonitorWindow& m = open();
  EXPECT_EQ(m.reads(), 1) << "one read at the first activation";
  const auto sent = sentSince(since, kMonitorRead);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].h(0), terminal::kCCLinkMonitor);
  EXPECT_FALSE(m.timerActive()) << "the timer is the I/O monitor's to switch";
  EXPECT_EQ(box(0), " 5");
  EXPECT_EQ(box(1), "2");
  EXPECT_EQ(box(2), "10Mbps");
  EXPECT_EQ(m.shown(), terminal::decodeCCLinkWord(kWord));
  EXPECT_TRUE(m.shown().status[0]);
  EXPECT_TRUE(m.shown().status[1]) << "status lamp 1 is lit while bit 25 is clear";
  EXPECT_TRUE(m.shown().error[0]);
  EXPECT_TRUE(m.shown().error[5]);
  EXPECT_EQ(m.width(), 7140 / 15);
  EXPECT_EQ(m.height(), 3615 / 15);
  tev::testing::saveScreenshot(m, "terminal_cc_link_monitor.png");

  eraseMonitor();
  m.tick();
  EXPECT_EQ(m.reads(), 2);
  EXPECT_TRUE(m.isEnabled()) << "the tick enables the window again after the read";
  EXPECT_FALSE(anyLampLit());
  EXPECT_TRUE(box(0).isEmpty() && box(1).isEmpty() && box(2).isEmpty());
  EXPECT_EQ(m.shown(), terminal::ccLinkNoData());
  EXPECT_TRUE(messages->messages.empty()) << "a failed read shows no message";
}

TEST_F(CCLinkMonitorE2E, TheIoMonitorsStartAndStopSwitchTheTimerAndClose) {
  connect();
  setWord(0);
  CCLinkMonitorWindow& m = open();
  EXPECT_EQ(m.shown(), terminal::decodeCCLinkWord(0));
  EXPECT_EQ(dynamic_cast<ui::ActionWindow*>(monitor.data()), nullptr) << "StopAction does not reach it";
  auto* close = m.controls().get<QPushButton>("cmdClose");
  ASSERT_TRUE(close->isEnabled());

  IoMonitorStandIn io{dynamic_cast<ui::CoupledTimerWindow*>(ui::WindowList::instance().find("frmMonCC"))};
  ASSERT_NE(io.cc, nullptr);
  io.started();
  EXPECT_TRUE(m.timerActive());
  EXPECT_FALSE(close->isEnabled());
  setWord(kWord);
  ASSERT_TRUE(waitFor([&] { return m.shown() == terminal::decodeCCLinkWord(kWord); }, kCcWaitMs))
      << "the running timer reads once a second";
  EXPECT_EQ(box(2), "10Mbps");

  io.stopped();
  EXPECT_FALSE(m.timerActive());
  EXPECT_TRUE(close->isEnabled());
  const int reads = m.reads();
  setWord(0);
  QApplication::processEvents();
  EXPECT_EQ(m.reads(), reads) << "stopped, the window keeps the state it read";
  EXPECT_EQ(box(0), " 5");

  close->click();
  EXPECT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown("frmMonCC"); }));
}

}  // namespace
}  // namespace tev::shell::testing
