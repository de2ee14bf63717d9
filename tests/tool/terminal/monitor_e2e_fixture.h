#pragma once
// A monitor window of the terminal folder opened through the main window's
// display button against the simulated J6 drive, through the real link
// control, the wrappers, the answer router and the program's stop keeper with
// its Qt timer.

#include <QApplication>
#include <QPointer>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/link/keeper_host.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

// How long a monitor test waits for the drive.
inline constexpr int kMonitorWaitMs = 20000;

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

  std::unique_ptr<QtStopKeeperHost> keeperHost;
  QPointer<Window> monitor;
};

}  // namespace tev::shell::testing
