#pragma once
// The oscilloscope against the simulated drive: the main window over the real
// link control at the 10 ms cycle the oscilloscope requires, the scope's
// windows installed, its settings files written into a copy of the sample
// data set, and a J6 drive whose speed and torque monitors follow the
// waveforms a test gives.

#include <QApplication>
#include <QEvent>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/drivesim/drive_state.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/scope/scope_install.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/ui/window_catalog.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

class ScopeSimulatorTest : public SimulatorTest {
 protected:
  // Monitors the simulated drive answers, whose waveforms the tests set.
  static constexpr int kSpeedMonitor = 340;
  static constexpr int kTorqueMonitor = 342;
  // A loaded machine stretches the link's cycle: waits are generous.
  static constexpr int kWaitMs = 20000;

  void SetUp() override {
    SimulatorTest::SetUp();
    // The scope's settings files are written into a copy of the data set.
    std::filesystem::copy(TEV_SAMPLE_DATA_DIR, data.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    services::setProgramFolder(data.path());
    // The oscilloscope runs only at the 10 ms cycle.
    context.settings.wCommT0 = 10;
    vInstallParamReader(context);
    scope::installScopeWindows(context);
  }
  void TearDown() override {
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::unregisterWindow("frmOscilloB");
    services::setParamReader(nullptr);
    SimulatorTest::TearDown();
  }

  // WAVESET.DAT and TRIGGER.DAT of the J6 family, as the panel loads them:
  // the defaults changed by `edit`.
  void prepare(const std::function<void(scope::Oscillo&)>& edit) {
    auto files = std::make_unique<scope::Oscillo>();
    files->vDefaultScopeChannels();
    files->vDefaultScopeTrigger();
    edit(*files);
    ASSERT_EQ(files->wSaveWaveSet(0), 0);
    ASSERT_EQ(files->wSaveTriggerSet(0), 0);
  }

  // A J6 drive whose two monitors follow the waveforms given, connected.
  void connect(std::function<std::int32_t(double)> speed = {}, std::function<std::int32_t(double)> torque = {}) {
    startLine([&](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      drivesim::SimDrive& d = l.driveLocked(0);
      if (speed) d.state().waveforms[kSpeedMonitor] = speed;
      if (torque) d.state().waveforms[kTorqueMonitor] = torque;
    });
    connectWindow();
  }

  // The oscilloscope button: the panel of the plot window.
  scope::ScopePanelWindow& openScope() {
    window->pressButton(MainControl::cmdDspOscillo);
    EXPECT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmOscilloC"); }, kWaitMs));
    auto* panel = dynamic_cast<scope::ScopePanelWindow*>(ui::WindowList::instance().find("frmOscilloC"));
    // A case that cannot reach the panel (a failed connection) ends here as
    // a failure instead of reading through a null window.
    if (!panel) throw std::runtime_error("the oscilloscope's panel did not open");
    return *panel;
  }


  tev::testing::TempDir data;
};

}  // namespace tev::shell::testing
