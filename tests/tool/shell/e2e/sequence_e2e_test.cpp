// The connection sequence of the main window against the simulated drive
// line, through the real link control and its drive commands.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>

#include "tests/tool/shell/e2e/recording_windows.h"
#include "tests/tool/shell/e2e/scripted_drive.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/windows/model/connection_error_model.h"
#include "tool/ui/tool_window.h"

namespace tev::shell::testing {
namespace {

using State = ConnectionSequence::State;

// The common windows are replaced by a recorder, so a case can count window loads and read error
// reports without a real window. A case scripts its drives on the line first, then calls
// startWindow(), openPort() and, if it needs a connection, connect(); each step relies on the one
// before.
class SequenceE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    // Has to be in place before startWindow() builds the main window from this context.
    context.commonWindows = windows;
  }
  void TearDown() override {
    // The factory registered for this name captures the fixture, so it must not outlive the test.
    // The call also runs after cases that registered nothing.
    ui::unregisterWindow("frmTerm");
    SimulatorTest::TearDown();
  }
  // One drive on channel 0 (address 0 answers the single-drive address).
  ScriptedDrive& singleDrive(DriveScript script = {}) {
    startLine({0});
    // The script is attached to the line, so startLine() has to come first. As a member of the
    // derived class, the scripted drive is also destroyed before the base's line that it was
    // given.
    drive = std::make_unique<ScriptedDrive>(*line, 0, std::move(script));
    return *drive;
  }
  // Connects and waits for the end of the run.
  State connect() {
    MainWindow& w = *window;
    w.model().cmdChOpeClick();
    // The result of the wait is dropped: after 15 s without an end, the state reached so far is
    // returned, and the caller's comparison has to catch it.
    waitFor([&] { return !w.model().sequence().active(); }, 15000);
    return w.model().sequence().state();
  }

  // The shell access is looked up when the recorder asks for it, not here, because this member is
  // built before a test has a main window.
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>(
      [this]() -> windows::ShellAccess& { return *context.shellAccess; });
  std::unique_ptr<ScriptedDrive> drive;

  // A scan that finds several drives chooses the several-drives option and
  // leaves the channel list usable at its first entry: when the user opens
  // the port, and when the port of the last session opens again at start-up
  // (the start-up's choice of option from the saved channel must not undo it).
  void expectMultiDropAfterAScanOfThreeDrives(bool atStartUp) {
    // The settings are written before startWindow(), since the start-up path acts on the saved
    // port: 3 makes the window open it by itself, while 0 leaves that to openPort() below.
    context.settings.wConnectMode = 0;
    context.settings.wActiveCh = 0;
    context.settings.wComPort = atStartUp ? kPort : 0;
    startLine([](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.addDrive(1, drivesim::DrivePreset::of(drivesim::Family::L6));
      l.addDrive(2, drivesim::DrivePreset::of(drivesim::Family::N6));
    });
    MainWindow& w = startWindow();
    if (!atStartUp) openPort();
    ASSERT_TRUE(context.connection.boPortOpen);
    const MainView& v = w.model().view();
    ASSERT_EQ(v.channels.size(), 3u);
    EXPECT_EQ(v.chOption, 1) << "several drives";
    EXPECT_EQ(v.channelIndex, 0);
    EXPECT_TRUE(v.controls[MainControl::cmbCh].enabled);
    EXPECT_TRUE(v.controls[MainControl::optCh1].enabled);
    // The model's view has been checked above; pending events are delivered before the real
    // widgets are compared with it.
    QCoreApplication::processEvents();
    auto* list = w.controls().get<QComboBox>("cmbCh");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEnabled()) << "the channel list";
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(w.controls().get<QRadioButton>("optCh", 1)->isChecked()) << "Multi-drop";
    EXPECT_FALSE(w.controls().get<QRadioButton>("optCh", 0)->isChecked()) << "Single drive";
  }
};

TEST_F(SequenceE2E, AMultiDropScanListsExactlyTheDrivesAtChannelsTwoAndFive) {
  context.settings.wConnectMode = 0;
  startLine({1, 4});
  // Both drives need their scripts before openPort(), because the scan reads their base strings.
  ScriptedDrive second(*line, 1, DriveScript{.base = "TEV-J6-0100-STD1-C"});
  ScriptedDrive fifth(*line, 4, DriveScript{.base = "TEV-L6-0200-STD3-P"});
  MainWindow& w = startWindow();
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);
  // The label carries the drive's address and the number beside it is the address plus one:
  // address 1 gives CH1 with channel 2, address 4 gives CH4 with channel 5. The comparison is
  // exact, so an extra entry or another order fails too.
  const std::vector<ChannelEntry> expected = {{"CH1:TEV-J6-0100-STD1-C", 2}, {"CH4:TEV-L6-0200-STD3-P", 5}};
  EXPECT_EQ(w.model().view().channels, expected);
  EXPECT_EQ(w.model().view().lblDriver, "TEV-L6-0200-STD3-P");
  EXPECT_EQ(w.model().view().chOption, 1);
}

TEST_F(SequenceE2E, AScanOfThreeDrivesChoosesMultiDropWhenThePortIsOpened) {
  expectMultiDropAfterAScanOfThreeDrives(false);
}

TEST_F(SequenceE2E, AScanOfThreeDrivesChoosesMultiDropWhenTheSavedPortOpensAtStartUp) {
  expectMultiDropAfterAScanOfThreeDrives(true);
}

TEST_F(SequenceE2E, SingleDriveModeProbesChannelZeroOnly) {
  ScriptedDrive& d = singleDrive();
  MainWindow& w = startWindow();
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);
  EXPECT_EQ(w.model().view().lblDriver, "TEV-J6-0100-STD1-C");
  const auto taken = d.requests();
  // all_of is true for an empty list, so without this check a drive that was never asked would
  // pass.
  ASSERT_FALSE(taken.empty());
  EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](const TakenRequest& r) { return r.address == 0x0E; }))
      << "only the single-drive address is asked";
}

TEST_F(SequenceE2E, TheFullSequenceReadsTheDriveUploadsItsListsAndNamesIt) {
  // The two counts are scripted to differ, 6 and 4, so that parameter and monitor lists taken for
  // each other would show in the counts below.
  ScriptedDrive& d = singleDrive(DriveScript{.params = 6, .monitors = 4});
  MainWindow& w = startWindow();
  openPort();
  ASSERT_EQ(connect(), State::Connected);
  const services::DriveGlobals& id = context.drive;
  const services::DriveGlobals& g = context.drive;
  EXPECT_EQ(g.csDriveId, "TEVJ6A");
  EXPECT_EQ(g.csDriveVer, "1.02");
  EXPECT_EQ(g.csRomSum, "3FA0");
  EXPECT_EQ(g.wDriveFamily, 0);
  EXPECT_EQ(g.csBaseString, "TEV-J6-0100-STD1-C");
  EXPECT_EQ(g.csAdjustString, "ADJ-0001");
  EXPECT_EQ(g.csSerialNo, "SN-000123");
  EXPECT_EQ(id.wDriveInterface, 1);
  EXPECT_EQ(id.wMotorType, 1);
  EXPECT_EQ(id.wDriveKind, 1);
  EXPECT_FALSE(id.boMotorless);
  EXPECT_EQ(context.driveModel().io.hInBitCount, 16);
  EXPECT_EQ(context.driveModel().io.hOutRegCount, 2);
  EXPECT_EQ(context.driveModel().params.wDriveParamCount, 6);
  EXPECT_EQ(context.driveModel().monitors.wDriveMonitorCount, 4);
  EXPECT_EQ(w.controls().get<QLabel>("lblDriver")->text(), "TEV-J6-0100-STD1-C");
  EXPECT_EQ(w.windowTitle(), "TevH6 Support Tool - [TevJ6]");
  EXPECT_EQ(windows->variantLoads, 1);
  // The whole request list is compared, so a second opening, a missing close or the reverse order
  // fails.
  EXPECT_EQ(d.requestsOf(0x4063), (std::vector<std::int16_t>{1, 0})) << "protected parameters opened and closed";
  EXPECT_EQ(d.requestsOf(0x0111), (std::vector<std::int16_t>{0})) << "T0 set (its value is in wData1)";
  EXPECT_FALSE(w.model().boBusy());
}

TEST_F(SequenceE2E, StatusBitZeroClearGivesRestrictedOperationAndTheErrorWindowWithTheAlarms) {
  // 0x20 has bit 0 clear, which leads to the restricted state. Of the alarm pairs, {16, 3} is
  // reported as ERR16.3 and {31, 12} as ERR31.2.
  singleDrive(DriveScript{.reg1 = 0x20, .alarms = {{16, 3}, {31, 12}}});
  MainWindow& w = startWindow();
  openPort();
  ASSERT_EQ(connect(), State::Restricted);
  ASSERT_EQ(windows->errorReports.size(), 1u);
  const std::string& report = windows->errorReports[0];
  // rfind with position 0 matches at the very start alone, so the failed step's name must head the
  // report.
  EXPECT_EQ(report.rfind("GetStatusReg1\r\n", 0), 0u) << report;
  EXPECT_NE(report.find(services::csGetMsgText(windows::kMsgDriveNotReady)), std::string::npos) << report;
  EXPECT_NE(report.find("ERR16.3 ALM16\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("ERR31.2 ALM31\r\n"), std::string::npos) << report;
  // Restricted operation leaves the terminal usable while the parameter window stays disabled.
  EXPECT_TRUE(context.connection.boTermOnly);
  EXPECT_TRUE(w.model().view().controls[MainControl::cmdOpeTerm].enabled);
  EXPECT_FALSE(w.model().view().controls[MainControl::cmdSetParam].enabled);
}

TEST_F(SequenceE2E, ADriveThatFallsSilentInPhase13EndsThroughPhase17WithinTheTimeOut) {
  ScriptedDrive& d = singleDrive(DriveScript{.infoRecordsBeforeSilence = 2});
  MainWindow& w = startWindow();
  // The sequence belongs to the window's model, so this follows startWindow(). At the fixture's
  // cycle of 50 the link's time-outs are 10 and 15 cycles, 500 and 750 ms, both below these 1500
  // ms.
  w.model().sequence().setUploadTimeout(std::chrono::milliseconds(1500));
  openPort();
  QElapsedTimer timer;
  timer.start();
  ASSERT_EQ(connect(), State::Inactive);
  // The bound lies below the 15 s that connect() waits, so a run that merely outlasts that wait
  // cannot pass. The timer starts after openPort(), which keeps the scan out of the measurement.
  EXPECT_LT(timer.elapsed(), 8000);
  EXPECT_EQ(w.model().sequence().wInitPhase(), 17);
  EXPECT_FALSE(context.connection.boChActive);
  EXPECT_FALSE(context.connection.boTermOnly);
  // A stream whose records stop while its drive still answers: the link
  // asks the drive after its answer time-out (before the upload's own
  // time-out), ends the stalled stream alone, and the run ends through the
  // abort phase, whose SecretParam 0 closes the protected parameters again.
  EXPECT_EQ(d.requestsOf(0x4063), (std::vector<std::int16_t>{1, 0}));
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the link is up";
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdChOpe")->isEnabled()) << "a new start is possible";
}

TEST_F(SequenceE2E, AFamilyWhoseCommandFileIsMissingEndsTheProgramInPhase6AfterItsMessage) {
  tev::testing::TempDir data;
  // The case deletes a file, so it works on a copy and leaves the sample data whole. SetUp() has
  // already loaded the texts from the original folder.
  for (const char* folder : {"RES", "J6", "L6", "N6"}) {
    std::filesystem::copy(std::filesystem::path(TEV_SAMPLE_DATA_DIR) / folder, data.path() / folder,
                          std::filesystem::copy_options::recursive);
  }
  std::filesystem::remove(data.path() / "L6/DAT/E_COM.CSV");
  services::setProgramFolder(data.path());
  // The base string alone is changed, and the family checked at the end comes out as 1, where the
  // default J6 drive gives 0.
  singleDrive(DriveScript{.base = "TEV-L6-0200-STD1-C"});
  MainWindow& w = startWindow();
  openPort();
  ASSERT_EQ(connect(), State::Fatal);
  EXPECT_TRUE(w.programEnded());
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_NE(messages->messages[0].find("Command Files"), std::string::npos) << messages->messages[0];
  EXPECT_EQ(context.drive.wDriveFamily, 1);
}

TEST_F(SequenceE2E, ALinkFailureWhileConnectedMarksReinitialisationAndInitBringsItBack) {
  singleDrive();
  ui::registerWindow("frmTerm", [this](QWidget* owner) -> QWidget* {
    return new ui::ToolWindow(context.settings, ui::WindowLayout{.name = "frmTerm", .width = 3000, .height = 1500, .title = "frmTerm"},
                              {.group = ui::MenuGroup::Ope}, owner);
  });
  MainWindow& w = startWindow();
  openPort();
  ASSERT_EQ(connect(), State::Connected);
  w.pressButton(MainControl::cmdOpeTerm);
  // A guarded pointer, because closing may delete the window; the check after the failure accepts
  // a deleted window as well as a hidden one.
  QPointer<QWidget> terminal = ui::WindowList::instance().find("frmTerm");
  ASSERT_TRUE(terminal);
  ASSERT_TRUE(terminal->isVisible());
  ASSERT_FALSE(context.connection.boReinitNeeded) << "the link still works when the drive falls silent";
  line->withDrive(0, [](drivesim::SimDrive& d) { d.faults().muteAfterTaking = true; });
  context.wrappers.GetStatusReg1(context.settings.wActiveCh);  // taken, never answered: the link fails
  // The request's own result is not used: what counts is that the failure reaches the program's
  // state, and waitFor() runs the event loop meanwhile.
  ASSERT_TRUE(waitFor([this] { return context.connection.boReinitNeeded; }, 10000));
  EXPECT_TRUE(terminal.isNull() || !terminal->isVisible()) << "drive-bound windows are closed";
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdInit")->isEnabled());
  // Both steps are needed: unmute() ends the present silence, and with the flag still set the next
  // request taken would silence the drive again.
  line->withDrive(0, [](drivesim::SimDrive& d) {
    d.faults().muteAfterTaking = false;
    d.unmute();
  });
  w.controls().get<QPushButton>("cmdInit")->click();
  // Checked with no wait after the click, so Init must have restored the link by the time its
  // handler returns.
  EXPECT_FALSE(context.connection.boReinitNeeded);
  EXPECT_FALSE(w.controls().get<QPushButton>("cmdInit")->isEnabled());
  // A real request has to succeed, since the cleared flag alone would not show that the drive
  // answers.
  EXPECT_EQ(context.wrappers.GetStatusReg1(context.settings.wActiveCh), 0) << "the link works again";
}

}  // namespace
}  // namespace tev::shell::testing
