// A drive that vanishes while the main window is connected to it, through the
// real link control against the simulated line: the line hangs up (as when
// the simulator is killed) or falls silent, the user presses the window's
// buttons, and a drive comes back at the same device path. After every step
// the window shows a state of the enable table that is real: the port option,
// the port list, the channel options, start/stop with its caption, Init, the
// mode frame and the lamps follow the port and the connection as they are,
// the link holds the device open exactly while the window says the port is
// open, the lamps show no state of a drive the link has lost, and no message
// is shown.

#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <ostream>

#include "tests/drivesim/device_link.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/rules/change_enable.h"
#include "tool/shell/windows/qt/shell_windows.h"

namespace tev::shell::testing {
namespace {

using C = MainControl;

// Pseudo-terminal devices this process holds open.
int heldTerminals() {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code readError;
    const std::string target = std::filesystem::read_symlink(entry.path(), readError).string();
    if (!readError && target.starts_with("/dev/pts/")) ++count;
  }
  return count;
}

const char* stateName(LinkState s) {
  switch (s) {
    case LinkState::Connected: return "connected";
    case LinkState::PortOpen: return "port open";
    case LinkState::Offline: return "offline work";
    case LinkState::Idle: return "idle";
  }
  return "?";
}

enum class Act {
  Connect,      // port on, then start: connected to the drive
  HangUp,       // the line hangs up: the simulator is gone with its device
  FallSilent,   // the drive takes the next request and then says nothing; the device stays
  Serve,        // the silent drive answers again
  Request,      // a drive request finds the link dead (the link reports the error)
  Stop,         // start/stop while it reads stop
  Start,        // start/stop while it reads start
  Init,         // cmdInit
  Close,        // the port-off option
  Reopen,       // the port-on option
  NewDrive,     // a new simulator, its device named by the same link
};

const char* actName(Act a) {
  switch (a) {
    case Act::Connect: return "connect";
    case Act::HangUp: return "hang up";
    case Act::FallSilent: return "fall silent";
    case Act::Serve: return "serve again";
    case Act::Request: return "request";
    case Act::Stop: return "stop";
    case Act::Start: return "start";
    case Act::Init: return "init";
    case Act::Close: return "close";
    case Act::Reopen: return "reopen";
    case Act::NewDrive: return "new drive";
  }
  return "?";
}

struct Step {
  Act act;
  LinkState state;            // the state the step ends in
  bool reinitNeeded = false;  // Init enabled
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& out, const Scenario& s) { return out << s.name; }

using S = LinkState;

const Scenario kScenarios[] = {
    {"StopAfterTheLineHungUpThenStartGoesOffline",
     {{Act::Connect, S::Connected},
      {Act::HangUp, S::Connected},
      {Act::Stop, S::PortOpen},
      {Act::Start, S::Offline},
      {Act::Reopen, S::Offline},
      {Act::NewDrive, S::Offline},
      {Act::Reopen, S::PortOpen},
      {Act::Start, S::Connected}}},
    {"InitAgainstTheVanishedDriveKeepsInitThenStopEndsTheConnection",
     {{Act::Connect, S::Connected},
      {Act::HangUp, S::Connected},
      {Act::Request, S::Connected, true},
      {Act::Init, S::Connected, true},
      {Act::Init, S::Connected, true},
      {Act::Stop, S::PortOpen},
      {Act::Start, S::Offline},
      {Act::NewDrive, S::Offline},
      {Act::Reopen, S::PortOpen},
      {Act::Start, S::Connected}}},
    {"CloseAfterAFailedInitGoesOffline",
     {{Act::Connect, S::Connected},
      {Act::HangUp, S::Connected},
      {Act::Request, S::Connected, true},
      {Act::Init, S::Connected, true},
      {Act::Stop, S::PortOpen},
      {Act::Close, S::Offline},
      {Act::Reopen, S::Offline},
      {Act::NewDrive, S::Offline},
      {Act::Reopen, S::PortOpen},
      {Act::Start, S::Connected}}},
    {"ASilentDriveKeepsThePortAndIsConnectedAgainWhenItAnswers",
     {{Act::Connect, S::Connected},
      {Act::FallSilent, S::Connected},
      {Act::Request, S::Connected, true},
      {Act::Init, S::Connected, true},
      {Act::Stop, S::PortOpen},
      {Act::Start, S::PortOpen},
      {Act::Serve, S::PortOpen},
      {Act::Start, S::Connected},
      {Act::Stop, S::PortOpen},
      {Act::Close, S::Offline}}},
};

class VanishingDriveE2E : public SimulatorTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    // The common windows as the program registers them, so that the buttons
    // that open them are available.
    for (const windows::WindowFactoryEntry& entry : windows::commonWindowFactories(shellAccess())) {
      ui::registerWindow(entry.name, entry.make);
    }
    baseline_ = heldTerminals();
    settings::Store user(settings::userFile());
    ASSERT_TRUE(user.load());
    user.setString("Ports", "COM" + std::to_string(kPort), device_.path().string());
    ASSERT_TRUE(user.save()) << user.lastError();
  }

  // The shell access of the main window the test opens.
  windows::ShellAccessSource shellAccess() {
    return [this]() -> windows::ShellAccess& { return *context.shellAccess; };
  }

  void TearDown() override {
    for (const windows::WindowFactoryEntry& entry : windows::commonWindowFactories(shellAccess())) {
      ui::unregisterWindow(entry.name);
    }
    SimulatorTest::TearDown();
  }

  // A new simulated line with a J6 drive, named by the device link.
  void serveNewDrive() {
    line = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = 1ms});
    line->addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    line->start();
    std::string error;
    ASSERT_TRUE(device_.pointTo(line->slavePath(), &error)) << error;
    keeperOpen_ = true;
  }

  // Whether the link control holds the line's device open (the simulated line
  // keeps one descriptor of its own until it hangs up).
  bool portHeld() const { return heldTerminals() - baseline_ - (keeperOpen_ ? 1 : 0) > 0; }

  QPushButton* button(const char* name) { return window->controls().get<QPushButton>(name); }
  QRadioButton* option(const char* name, int index = -1) {
    return index < 0 ? window->controls().get<QRadioButton>(name) : window->controls().get<QRadioButton>(name, index);
  }

  void waitForTheSequence() {
    ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active(); }, 20000));
  }

  void pressStartStop(bool stopCaption) {
    QPushButton* startStop = button("cmdChOpe");
    ASSERT_TRUE(startStop->isEnabled());
    ASSERT_EQ(startStop->text(), caption(stopCaption));
    startStop->click();
    waitForTheSequence();
  }

  void run(Act act) {
    switch (act) {
      case Act::Connect:
        serveNewDrive();
        option("optPortOn")->click();
        ASSERT_TRUE(context.connection.boPortOpen);
        pressStartStop(false);
        break;
      case Act::HangUp: {
        line->hangUp();
        keeperOpen_ = false;
        // The hung-up terminal's number is free again, and a test running
        // beside this one may get it for its own line: the device link then
        // leads nowhere, as the vanished device's path does for a user.
        std::string error;
        ASSERT_TRUE(device_.pointTo((devices.path() / "vanished").string(), &error)) << error;
        break;
      }
      case Act::FallSilent:
        line->withDrive(0, [](drivesim::SimDrive& d) { d.faults().muteAfterTaking = true; });
        break;
      case Act::Serve:
        line->withDrive(0, [](drivesim::SimDrive& d) {
          d.faults().muteAfterTaking = false;
          d.unmute();
        });
        break;
      case Act::Request:
        EXPECT_NE(context.wrappers.GetStatusReg1(context.settings.wActiveCh), 0) << "the request fails";
        ASSERT_TRUE(waitFor([this] { return context.connection.boReinitNeeded; }, 10000)) << "the link reports the error";
        break;
      case Act::Stop:
        pressStartStop(true);
        break;
      case Act::Start:
        pressStartStop(false);
        break;
      case Act::Init:
        ASSERT_TRUE(button("cmdInit")->isEnabled());
        button("cmdInit")->click();
        break;
      case Act::Close:
        ASSERT_TRUE(option("optPortOff")->isEnabled());
        ASSERT_FALSE(option("optPortOff")->isChecked());
        option("optPortOff")->click();
        break;
      case Act::Reopen:
        ASSERT_TRUE(option("optPortOn")->isEnabled());
        ASSERT_FALSE(option("optPortOn")->isChecked());
        option("optPortOn")->click();
        break;
      case Act::NewDrive:
        serveNewDrive();
        break;
    }
    QTest::qWait(50);  // the link's events of the step are delivered
  }

  static QString caption(bool stop) {
    return services::mnemonicCaption(services::csGetLangText(stop ? kTextStop : kTextStart));
  }

  // The window shows `expected` in single-drive mode, as the enable table
  // gives it, and that state is the real one.
  void expectState(const std::string& at, LinkState expected, bool reinit) {
    SCOPED_TRACE(at);
    MainWindow& w = *window;
    const ConnectionState& s = context.connection;
    const LinkState actual = linkStateOf(s.boPortOpen, s.boChActive);
    ASSERT_EQ(stateName(actual), std::string(stateName(expected)));
    EXPECT_EQ(s.boReinitNeeded, reinit);
    EXPECT_EQ(portHeld(), s.boPortOpen) << "the window shows the port " << (s.boPortOpen ? "open" : "closed");
    EXPECT_TRUE(w.isEnabled());

    const bool connected = expected == LinkState::Connected;
    const bool portOpen = expected == LinkState::PortOpen;
    const bool offline = expected == LinkState::Offline;
    EXPECT_EQ(option("optPortOn")->isChecked(), !offline) << "the port option";
    EXPECT_EQ(option("optPortOff")->isChecked(), offline);
    EXPECT_EQ(option("optPortOn")->isEnabled(), !connected);
    EXPECT_EQ(option("optPortOff")->isEnabled(), !connected);
    EXPECT_EQ(w.controls().find("cmbPort")->isEnabled(), offline) << "the port list";
    EXPECT_EQ(option("optCh", 0)->isEnabled(), portOpen);
    EXPECT_FALSE(option("optCh", 1)->isEnabled()) << "single-drive mode";
    EXPECT_FALSE(w.controls().find("cmbCh")->isEnabled());
    EXPECT_TRUE(w.controls().find("cmbCh")->isVisible());
    EXPECT_EQ(button("cmdChOpe")->isEnabled(), !offline) << "start/stop";
    EXPECT_EQ(button("cmdChOpe")->text(), caption(connected));
    EXPECT_EQ(button("cmdInit")->isEnabled(), reinit) << "Init";
    EXPECT_EQ(w.controls().find("fMode")->isEnabled(), connected) << "the mode frame";
    EXPECT_EQ(button("cmdMode")->isEnabled(), connected);
    const MainView& v = w.model().view();
    EXPECT_EQ(v.mode1 == Lamp::Black, portOpen || reinit)
        << "the lamps are dark exactly without a connection or offline work, or after a link failure";
    EXPECT_EQ(v.mode2 == Lamp::Black, portOpen || reinit);
    EXPECT_EQ(w.windowTitle().contains("[TevJ6]"), connected) << w.windowTitle().toStdString();
    EXPECT_TRUE(messages->messages.empty()) << messages->messages.front();
  }

  tev::testing::TempDir devices;
  drivesim::DeviceLink device_{devices.path() / "ttySIM0"};

 private:
  int baseline_ = 0;
  bool keeperOpen_ = false;
};

TEST_P(VanishingDriveE2E, EveryStepEndsInARealStateOfTheTable) {
  const Scenario& scenario = GetParam();
  startWindow();
  expectState("start", LinkState::Offline, false);
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    const std::string at = "step " + std::to_string(i + 1) + " (" + actName(step.act) + ")";
    {
      SCOPED_TRACE(at);
      run(step.act);
      if (step.act == Act::Reopen && step.state == LinkState::Offline) {
        // The vanished device's port does not open: the window says why.
        ASSERT_EQ(messages->messages.size(), 1u);
        EXPECT_EQ(messages->messages[0], "COM" + std::to_string(kPort) + " (" + device_.path().string() +
                                             ") was not found. Check that the adapter is plugged in, then open the "
                                             "port again.");
        messages->messages.clear();
      }
    }
    if (HasFatalFailure()) return;
    expectState(at, step.state, step.reinitNeeded);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, VanishingDriveE2E, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::shell::testing
