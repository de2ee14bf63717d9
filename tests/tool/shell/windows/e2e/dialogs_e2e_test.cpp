// The communication-cycle and motor-less dialogs against the simulated drive,
// through the main window's real link control: a drive of family J6 on
// channel 0, connected by the connection sequence.

#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/automation/dispatch_client.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tests/tool/shell/windows/window_probe.h"
#include "tool/shell/windows/qt/cycle_dialog.h"
#include "tool/shell/windows/qt/motor_dialog.h"
#include "tool/shell/windows/qt/options_dialog.h"

namespace tev::shell::testing {
namespace {

using windows::childOf;

// Command codes that sentSince filters by, to pick T0 reads and writes out of the recorded
// traffic.
constexpr std::uint16_t kGetT0 = 0x0110;
constexpr std::uint16_t kSetT0 = 0x0111;

// Each test starts with connectedWindow(), works a dialog through its widgets, then compares the
// result with the simulator's own state through drive().
class DialogsE2E : public SimulatorTest {
 protected:
  // A J6 drive on channel 0, connected.
  MainWindow& connectedWindow() {
    line = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = std::chrono::milliseconds(1)});
    line->addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    line->start();
    // The simulated line's path is stored under the COM name before the window starts, so that
    // openPort() finds the simulator behind that port. Loading first keeps the file's other
    // entries when it is saved.
    settings::Store user(settings::userFile());
    EXPECT_TRUE(user.load());
    user.setString("Ports", "COM" + std::to_string(kPort), line->slavePath());
    EXPECT_TRUE(user.save()) << user.lastError();
    MainWindow& w = startWindow();
    openPort();
    EXPECT_TRUE(context.connection.boPortOpen);
    w.model().cmdChOpeClick();
    // The click only starts the sequence. The wait ends when it stops for whatever reason, so the
    // state check after it tells a connection from a failed attempt.
    EXPECT_TRUE(waitFor([&] { return !w.model().sequence().active(); }, 15000));
    EXPECT_EQ(w.model().sequence().state(), ConnectionSequence::State::Connected);
    return w;
  }
  template <class F>
  auto drive(F&& fn) {
    // The state is reached only inside withDrive. The result comes back by value, so it can be
    // used after the call has returned.
    return line->withDrive(0, [&](drivesim::SimDrive& d) { return fn(d.state()); });
  }
  std::int32_t cycleTime() {
    // A read that leaves ms alone yields 0, which equals none of the cycles the tests expect.
    std::int32_t ms = 0;
    automation::DispatchClient(context.cAmp().control()).get(amp::kCycleTime, &ms);
    return ms;
  }
};

TEST_F(DialogsE2E, TheCycleDialogSetsT0InTheDriveTheControlAndTheSetting) {
  MainWindow& w = connectedWindow();
  ASSERT_EQ(drive([](drivesim::DriveState& s) { return s.params.t0Ms; }), 50) << "the sequence set the program's T0";
  bool first = true;
  // The first 50 equals the cycle already set, so nothing is sent and the label stays empty. Each
  // later value differs from the one before it (50 to 20, 20 to 10, 10 to 50) and must be sent.
  for (std::int32_t t0 : {50, 20, 10, 50}) {
    // The dialog is built anew in each pass with wCommT0 as the current cycle, so a pass depends
    // on the previous one having updated that setting.
    windows::ConfigCycleDialog dialog(*context.shellAccess, &w, context.settings.wCommT0);
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>("cmbCycle");
    // The entry is found by its stored number of milliseconds, not by its position or text.
    list->setCurrentIndex(list->findData(t0));
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(dialog.model().lblSet(), first ? "" : "Setting...OK") << "the current cycle sends nothing";
    first = false;
    EXPECT_FALSE(dialog.isVisible()) << t0;
    EXPECT_EQ(drive([](drivesim::DriveState& s) { return s.params.t0Ms; }), t0);
    EXPECT_EQ(context.settings.wCommT0, t0) << "read back from the drive";
    EXPECT_EQ(cycleTime(), t0) << "the link control paces its polling by it";
  }
}

TEST_F(DialogsE2E, TheOptionsDialogOpensTheCycleDialogOnTheDrivesT0ButNotWhileAJobHoldsTheDrive) {
  MainWindow& w = connectedWindow();
  // Only the drive changes here. The setting stays at 50, so a preselected 20 must have been read
  // from the drive.
  drive([](drivesim::DriveState& s) { return s.params.t0Ms = 20; });  // the program's is 50
  int preselected = -1;
  windows::ConfigOptionsDialog options(*context.shellAccess, &w);
  options.show();
  // This has to be in place before the click: the click does not return until the modal dialog has
  // been closed.
  windows::whenModal([&](QWidget* cycle) {
    preselected = childOf<QComboBox>(cycle, "cmbCycle")->currentData().toInt();
    childOf<QPushButton>(cycle, "cmdCancel")->click();
  });
  childOf<QPushButton>(&options, "cmdChConfig")->click();
  EXPECT_EQ(preselected, 20);
  options.reject();

  // While a job holds the drive work, the cycle cannot be changed from the
  // options: its button is off, and a click sends the drive nothing (no T0
  // read, no SetT0, no drive window closed).
  JobRegistry::Job job = context.jobs.begin(services::csGetLangText(7000));
  // Taken before the second options dialog is built, so anything sent by its construction counts
  // as well.
  const int since = mark();
  windows::ConfigOptionsDialog during(*context.shellAccess, &w);
  during.show();
  auto* cycle = childOf<QPushButton>(&during, "cmdChConfig");
  EXPECT_FALSE(cycle->isEnabled());
  EXPECT_EQ(cycle->toolTip(), "The communication cycle can be changed once Restore of a backup has ended.");
  bool opened = false;
  QTimer answer;  // a cycle dialog that opened anyway: 10 ms chosen and OK
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // The timer fires every 5 ms; the flag limits it to one answer.
    if (!modal || !modal->isVisible() || opened) return;
    opened = true;
    auto* list = childOf<QComboBox>(modal, "cmbCycle");
    // 10 differs from the drive's 20, so an OK here would have to send SetT0 and show up in the
    // traffic check.
    list->setCurrentIndex(list->findData(10));
    childOf<QPushButton>(modal, "cmdOK")->click();
    // A dialog left open would keep the click below from returning and hang the test.
    if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
  });
  answer.start();
  QTest::mouseClick(cycle, Qt::LeftButton);
  // Leaves the 5 ms timer several turns to notice a dialog before it is stopped.
  QTest::qWait(50);
  answer.stop();
  EXPECT_FALSE(opened) << "the cycle dialog does not open";
  EXPECT_TRUE(sentSince(since, kSetT0).empty()) << "no SetT0 reaches the drive while the job runs";
  EXPECT_TRUE(sentSince(since, kGetT0).empty());
  during.reject();
  job.end();
}

TEST_F(DialogsE2E, TheMotorlessDialogSwitchesTheDriveToMotorlessOperation) {
  MainWindow& w = connectedWindow();
  {
    // The inner scope destroys this dialog before the second one is built from the refreshed
    // state.
    windows::ConfigMotorDialog dialog(*context.shellAccess, &w);
    dialog.show();
    ASSERT_FALSE(dialog.model().locked());
    childOf<QRadioButton>(&dialog, "optMotor", 1)->click();
    childOf<QRadioButton>(&dialog, "optPower", 1)->click();
    QTest::keyClicks(childOf<QLineEdit>(&dialog, "txtLoad"), "50");
    childOf<QPushButton>(&dialog, "cmdOK")->click();
    // OK does not close the dialog at once, so the result is read only after it has disappeared.
    EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 5000)) << "closes after the settling time";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_TRUE(drive([](drivesim::DriveState& s) { return s.motion.motorless; }));
  // optPower index 1 is the choice without power, hence false here although the button was
  // clicked.
  EXPECT_FALSE(drive([](drivesim::DriveState& s) { return s.motion.motorlessPower; }));
  EXPECT_EQ(drive([](drivesim::DriveState& s) { return s.motion.motorlessLoad; }), 50);

  // The main window reads the state again; the dialog then only shows it.
  w.model().RedrawMotorStatus();
  EXPECT_TRUE(context.drive.boMotorless);
  // Built after RedrawMotorStatus, so it finds the drive already motor-less: it is locked, shows
  // the load of 50 and offers no OK.
  windows::ConfigMotorDialog again(*context.shellAccess, &w);
  EXPECT_TRUE(again.model().locked());
  EXPECT_TRUE(childOf<QRadioButton>(&again, "optPower", 1)->isChecked());
  EXPECT_EQ(childOf<QLineEdit>(&again, "txtLoad")->text(), "50");
  EXPECT_FALSE(childOf<QPushButton>(&again, "cmdOK")->isEnabled());
}

TEST_F(DialogsE2E, WithTheServoOnTheMotorlessDialogShowsMessage20AndSendsNothing) {
  MainWindow& w = connectedWindow();
  drive([](drivesim::DriveState& s) {
    s.motion.servoOn = true;
    s.changed = true;
    return 0;
  });
  windows::ConfigMotorDialog dialog(*context.shellAccess, &w);
  dialog.show();
  childOf<QRadioButton>(&dialog, "optMotor", 1)->click();
  childOf<QPushButton>(&dialog, "cmdOK")->click();
  // A refusal leaves the dialog open, unlike the accepted change, which closes it.
  EXPECT_TRUE(dialog.isVisible());
  // back() on an empty list is undefined, so the test stops here if no message was shown.
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages.back(), services::csGetMsgText(windows::kMsgServoOn));
  EXPECT_FALSE(drive([](drivesim::DriveState& s) { return s.motion.motorless; }));
}

}  // namespace
}  // namespace tev::shell::testing
