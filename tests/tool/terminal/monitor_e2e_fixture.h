#pragma once
// A monitor window of the terminal folder opened through the main window's
// display button against the simulated J6 drive, through the real link
// control, the wrappers, the answer router and the program's stop keeper with
// its Qt timer.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "link/control/amp.h"
#include "link/engine/link_engine.h"
#include "tests/drivesim/sim_drive.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/answer_timing_stops.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/lang/text_fill.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/monitor_window.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/link/keeper_host.h"
#include "tool/shell/link/stop_keeper.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

// How long a monitor test waits for the drive.
inline constexpr int kMonitorWaitMs = 20000;

// A fault of a monitor's stream, set before START (the drive takes a
// stream's faults at its start), after its first kMonitorFaultAfter records:
// stray bytes on the line (the link fails), a stream that falls silent while
// the drive still answers polls and takes the stop and answers it, a stalled
// stream whose drive holds the stop's answer for ever (the link ends the stop
// within its busy limit, which the row holds short, and fails), or a drive
// that falls silent once its stream has stalled (a lost link). The two silent
// streams (`silentStream`) are the link's to find: it asks the drive, which
// answers, and the window sends the stop.
inline constexpr int kMonitorFaultAfter = 40;
inline constexpr std::chrono::milliseconds kMonitorShortBusyLimit{1500};
// How soon after its stop reached the drive a silent stream's window shows it.
inline constexpr int kMonitorShownWithinMs = 1000;
// The link's stop code (RealtimeStop).
inline constexpr std::uint16_t kMonitorLinkStop = 0x0101;
struct MonitorStreamFault {
  const char* name;
  void (*fault)(drivesim::StreamFault&);
  bool muteInTheStall;
  bool linkFails;
  bool shortBusyLimit = false;
  bool silentStream = false;
};
inline const MonitorStreamFault kMonitorStreamFaults[] = {
    {"StrayBytes", [](drivesim::StreamFault& f) { f.strayAfter = kMonitorFaultAfter; }, false, true},
    {"AStalledStream", [](drivesim::StreamFault& f) { f.silentAfter = kMonitorFaultAfter; }, false, false, false,
     true},
    {"AStalledStreamHoldingItsStop", [](drivesim::StreamFault& f) { f.stallAfter = kMonitorFaultAfter; }, false, true,
     true, true},
    {"TheDriveFallsSilent", [](drivesim::StreamFault& f) { f.stallAfter = kMonitorFaultAfter; }, true, true},
};
inline void PrintTo(const MonitorStreamFault& f, std::ostream* os) { *os << f.name; }
inline std::string monitorFaultName(const ::testing::TestParamInfo<MonitorStreamFault>& info) {
  return info.param.name;
}
// How long past the line's time-outs a monitor's run may take to end on a
// loaded machine.
inline constexpr int kMonitorFaultBoundMs = 8000;

// Stands in for the program's keeper host and holds its timer back until
// release(): the stops a closing window sends itself are then counted before
// the keeper's first retry, however long the close's own waits last on a
// loaded machine. Puts the program's host back when it ends.
class HeldKeeperHost final : public StopKeeperHost {
 public:
  HeldKeeperHost(StopKeeper& keeper, QtStopKeeperHost& program) : keeper_(keeper), program_(program) {
    keeper_.setHost(this);
  }
  ~HeldKeeperHost() override {
    if (keeper_.host() == this) keeper_.setHost(&program_);
  }
  HeldKeeperHost(const HeldKeeperHost&) = delete;
  HeldKeeperHost& operator=(const HeldKeeperHost&) = delete;

  void runTimer(bool run) override {
    wanted_ = run;
    if (!held_) program_.runTimer(run);
  }
  void showStopAbandoned(const std::string& text) override { program_.showStopAbandoned(text); }
  // Whether the keeper asked for its timer while it was held.
  bool timerWanted() const { return wanted_; }
  // From now on the program's timer runs as the keeper asks.
  void release() {
    held_ = false;
    program_.runTimer(wanted_);
  }

 private:
  StopKeeper& keeper_;
  QtStopKeeperHost& program_;
  bool held_ = true;
  bool wanted_ = false;
};

template <class Window>
class MonitorE2E : public SimulatorTest {
 protected:

  void SetUp() override {
    SimulatorTest::SetUp();
    terminal::installTerminalWindows(context);
  }
  void TearDown() override {
    if (monitor) monitor->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    terminal::uninstallTerminalWindows();
    keeperHost.reset();
    SimulatorTest::TearDown();
  }

  void connect() {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    connectWindow();
    keeperHost = std::make_unique<QtStopKeeperHost>(context.stopKeeper);
  }
  // Presses the display group's `button`, which must be enabled, and returns
  // the window `name` after its first activation, holding display slot `slot`.
  Window& openMonitor(MainControl button, const char* name, std::int32_t slot) {
    EXPECT_TRUE(window->model().view().controls[button].enabled);
    window->pressButton(button);
    EXPECT_TRUE(waitFor([name] { return ui::WindowList::instance().isShown(name); }, kMonitorWaitMs));
    monitor = dynamic_cast<Window*>(ui::WindowList::instance().find(name));
    if (!monitor) {
      // The case ends here instead of reading through a null window.
      ADD_FAILURE() << name << " did not open";
      throw std::runtime_error("the monitor did not open");
    }
    EXPECT_TRUE(waitFor([&] { return monitor->firstActivationDone(); }, kMonitorWaitMs));
    EXPECT_EQ(context.menuSlots.wSlotDsp, slot);
    return *monitor;
  }
  bool streaming() {
    return sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); });
  }
  // Before connecting: the link at its real 10 ms cycle, against a line that
  // ticks as a drive does, with its frames kept for the case's failure.
  void atTheRealCycle() {
    context.settings.wCommT0 = 10;
    lineTick = drivesim::kRealCycleTick;
    traceFrames = true;
  }
  // START and STOP of the open monitor through its own button, for the runs
  // against the drive's answer timings and its recordings.
  StreamStopSteps actionSteps() {
    return {.start = [this] { if (monitor) monitor->pressAction(); },
            .stop = [this] { if (monitor) monitor->pressAction(); },
            .running = [this] { return monitor && monitor->actionRunning(); },
            .linkLost = [this] { return context.connection.boReinitNeeded || !monitor; },
            .waitFor = [](const std::function<bool()>& done, int ms) { return waitFor(done, ms); }};
  }

  // Before connecting: a row that ends by the link's busy limit holds a
  // short one, in a control of the test's own image.
  void holdBusyLimitOf(const MonitorStreamFault& row) {
    if (!row.shortBusyLimit) return;
    busyLimit.emplace(kMonitorShortBusyLimit);
    control = std::make_shared<::tev::link::control::Amp>();
  }

  // Whether the window's running lamp is lit (its picture's centre is green).
  static bool lampLit(const ui::MonitorWindow& w) {
    const QImage picture = w.controls().template get<QLabel>("picAction")->pixmap().toImage();
    if (picture.isNull()) return false;
    return picture.pixelColor(picture.width() / 2, picture.height() / 2) == ui::lampColor(ui::SigImage::Green);
  }

  // START on the open monitor with `row`'s fault on its stream (of `code`):
  // the run ends within its bound. A silent stream's window no longer shows
  // itself running (START, the lamp dark) and says that its stream stopped by
  // itself within kMonitorShownWithinMs of its stop reaching the drive, while
  // the drive still holds that stop where it does. A failed link closes the
  // window with the drive's other windows, and the main window tells it in
  // one message that names the window and Init. `showsDriveValues` holds
  // throughout (nothing the drive did not send is shown); the window closes,
  // Init connects again to a drive that is sound, and the main window's Stop
  // is carried out. `shot` names the picture of a silent stream's window.
  void runIntoStreamFault(const MonitorStreamFault& row, std::uint16_t code,
                          const std::function<bool()>& showsDriveValues, const std::string& shot = {}) {
    ASSERT_TRUE(monitor);
    const int recordsBefore = sim([&](drivesim::SimDrive& d) {
      row.fault(d.faults().streams[code]);
      return d.stats().recordsSent;
    });
    const std::size_t told = messages->messages.size();
    const std::string title = monitor->windowTitle().toStdString();
    const int since = mark();
    QElapsedTimer took;
    took.start();
    monitor->pressAction();
    // On a loaded machine the fault may come inside START's own wait: the
    // monitor need not show "running" after it.
    if (row.muteInTheStall) {
      ASSERT_TRUE(waitFor([&] {
        return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsBefore + kMonitorFaultAfter;
      }, kMonitorWaitMs));
      sim([](drivesim::SimDrive& d) { return (d.mute(), 0); });
    }
    const std::string stalled = services::csGetMsgTextFilled(ui::MonitorWindow::kMsgStreamEnded, {title});
    if (row.silentStream) {
      ASSERT_TRUE(waitFor([&] { return !sentSince(since, kMonitorLinkStop).empty(); }, kMonitorWaitMs))
          << "the program finds the stream silent and sends its stop";
      QElapsedTimer shown;
      shown.start();
      ASSERT_TRUE(monitor);
      EXPECT_TRUE(waitFor([&] {
        return !monitor || (!monitor->actionRunning() && messages->messages.size() > told);
      }, kMonitorShownWithinMs)) << "the window shows it at once";
      EXPECT_LT(shown.elapsed(), kMonitorShownWithinMs);
      ASSERT_TRUE(monitor) << "still open while the drive holds the stop";
      EXPECT_FALSE(lampLit(*monitor));
      EXPECT_EQ(monitor->controls().template get<QPushButton>("cmdAction")->text(), "START");
      ASSERT_GT(messages->messages.size(), told);
      EXPECT_EQ(messages->messages[told], stalled);
      if (row.linkFails) {
        // Nothing waited on the held stop: the link has not given it up yet.
        EXPECT_FALSE(isLinkFailureCode(context.wrappers.channelStatus(context.settings.wActiveCh)))
            << "the drive still holds the stop";
        EXPECT_TRUE(sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); }));
      }
      if (!shot.empty()) tev::testing::saveScreenshot(*monitor, shot);
    }
    ASSERT_TRUE(waitFor([&] { return !monitor || !monitor->actionRunning(); }, 30000)) << "the run ends";
    EXPECT_LT(took.elapsed(), kMonitorFaultBoundMs) << "within the line's time-outs";
    EXPECT_TRUE(showsDriveValues());
    if (row.linkFails) {
      EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kMonitorWaitMs)) << "the link failed";
      EXPECT_TRUE(waitFor([&] { return !monitor || !ui::WindowList::instance().contains(monitor.data()); },
                          kMonitorWaitMs))
          << "the main window closes the monitor";
      // The window's own message, where it had time to tell the silent
      // stream, then the main window's one message.
      const std::size_t own = row.silentStream ? 1 : 0;
      EXPECT_TRUE(waitFor([&] { return messages->messages.size() >= told + own + 1; }, kMonitorWaitMs));
      ASSERT_EQ(messages->messages.size(), told + own + 1) << "one message of the failed link";
      EXPECT_EQ(messages->messages.back(), streamsCutText({title}));
    } else {
      EXPECT_TRUE(waitFor([&] { return messages->messages.size() > told; }, kMonitorWaitMs))
          << "the window tells the end the user did not ask for";
      if (messages->messages.size() > told) {
        EXPECT_EQ(messages->messages[told], stalled);
      }
      EXPECT_FALSE(context.connection.boReinitNeeded) << "the drive still answers";
      EXPECT_TRUE(waitFor([&] { return !sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); }); },
                          kMonitorWaitMs))
          << "the drive took the stop and ended its stream";
    }
    if (monitor && ui::WindowList::instance().contains(monitor.data())) {
      EXPECT_EQ(monitor->controls().template get<QPushButton>("cmdAction")->text(), "START");
      monitor->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(monitor.isNull()) << "the window closes";
    }
    if (row.linkFails && !row.muteInTheStall) {
      // The fault was the line's or the stream's, the drive answers: Init connects to it again.
      window->findChild<QPushButton*>("cmdInit")->click();
      EXPECT_TRUE(waitFor([&] { return !context.connection.boReinitNeeded; }, 30000)) << "Init reconnects";
    }
    window->findChild<QPushButton*>("cmdChOpe")->click();
    EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop is carried out";
    EXPECT_FALSE(context.jobs.running());
  }

  std::unique_ptr<QtStopKeeperHost> keeperHost;
  QPointer<Window> monitor;
  std::optional<::tev::link::ScopedBusyLimit> busyLimit;
};

}  // namespace tev::shell::testing
