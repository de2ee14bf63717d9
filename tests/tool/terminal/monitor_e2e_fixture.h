#pragma once
// A monitor window of the terminal folder opened through the main window's
// display button against the simulated J6 drive, through the real link
// control, the wrappers, the answer router and the program's stop keeper with
// its Qt timer.

#include <QApplication>
#include <QPointer>
#include <memory>

#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/link/keeper_host.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

// How long a monitor test waits for the drive.
inline constexpr int kMonitorWaitMs = 20000;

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
    EXPECT_NE(monitor, nullptr);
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
