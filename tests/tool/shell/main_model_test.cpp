/*
 * Drives MainModel through clicks, activations, uploads and link errors, and checks the view, the
 * shared context, the host's record and the calls on the fake control. Tests first set the line
 * and the settings, then call start(), open the port and start the channel; the sequence stops at
 * its first upload until records are delivered. Sequence, VanishingDrive and DriveWorkWait build
 * on one another's steps to reach a connected drive, a lost one or one with work under way. Later
 * tests cover shutdown, saving, refused ports and definition files, where fresh models or replaced
 * steps give each case its own start.
 */
#include "tool/shell/main/main_model.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/tool/shell/main_fixture.h"
#include "platform/atomicfile/atomic_file.h"
#include "platform/serial/open_errors.h"
#include "platform/serial/port_list.h"
#include "platform/serial/tty_port.h"
#include "tests/platform/serial/pty_pair.h"
#include "platform/settings/store.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/rules/change_enable.h"
#include "tool/shell/sequence/drive_identity.h"

namespace tev::shell::testing {
namespace {

using C = MainControl;
using State = ConnectionSequence::State;

// Matches a whole entry, so one with a number has to be given in full, such as "vLoadDefFile 0".
bool logged(const FakeMainHost& host, const std::string& entry) {
  return std::find(host.log.begin(), host.log.end(), entry) != host.log.end();
}

// wComPort is 0 here, so the first activation opens no port. Offline work is the pair boChActive
// true and boPortOpen false: the channel counts as active although no drive is there.
TEST_F(MainModelTest, WithoutASavedPortTheProgramOpensInOfflineWork) {
  MainModel& m = start();
  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_TRUE(context.connection.boChActive);
  EXPECT_FALSE(m.boFirstActivate());
  EXPECT_FALSE(m.view().optPortOn);
  EXPECT_TRUE(m.view().controls[C::tbDrvType].enabled);
  EXPECT_FALSE(m.view().controls[C::cmdChOpe].enabled) << "offline work: start/stop off";
  EXPECT_EQ(m.view().controls.chOpeCaptionId, kTextStart);
  EXPECT_EQ(m.view().title, "TevH6 Support Tool - [No Connect]");
  EXPECT_TRUE(logged(host, "closeSplash"));
  EXPECT_TRUE(logged(host, "restoreRect"));
}

TEST_F(MainModelTest, OfflineWorkOnAChosenVariantNamesItsFamilyInTheTitle) {
  MainModel& m = start();
  ASSERT_TRUE(context.connection.boChActive && !context.connection.boPortOpen);
  // Set directly in place of the dialog. The title follows only at the next activation, where
  // family 1 picks text 9931, "TevL6", from the records loaded in SetUp.
  context.drive.wDriveFamily = 1;  // the drive-type dialog chose an L6 variant
  m.Activate();
  EXPECT_EQ(m.view().title, "TevH6 Support Tool - [TevL6]");
}

// The list names a channel one lower than its number on the link: channel 2 becomes CH1 and
// channel 5 becomes CH4. Each entry keeps the link's number beside the text, and that number is
// the one used to connect.
TEST_F(MainModelTest, AMultiDropScanListsExactlyTheDrivesFound) {
  context.settings.wConnectMode = 0;
  line.drives = {{2, "TEV-J6-0100-STD1-C"}, {5, "TEV-L6-0200-STD3-P"}};
  MainModel& m = start();
  openPort();
  EXPECT_TRUE(context.connection.boPortOpen);
  const std::vector<ChannelEntry> expected = {{"CH1:TEV-J6-0100-STD1-C", 2}, {"CH4:TEV-L6-0200-STD3-P", 5}};
  EXPECT_EQ(m.view().channels, expected);
  EXPECT_EQ(m.view().lblDriver, "TEV-L6-0200-STD3-P");
  EXPECT_EQ(m.view().chOption, 1) << "several drives force the several-drives option";
  EXPECT_EQ(host.progressCaption, 1116);
  EXPECT_EQ(host.progressMax, 10.0);
  // One step for each probed channel, 1 to 10, whether a drive answered or not. This keeps the bar
  // in line with its maximum of 10.
  EXPECT_EQ(host.progressSteps, 10);
  std::vector<std::int32_t> probed;
  for (const auto& c : amp->callsOf(amp::kOpenCh)) probed.push_back(c.inputs.at(0));
  EXPECT_EQ(probed, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(amp->count(amp::kCloseCh), 10) << "every probed channel is closed again";
  EXPECT_FALSE(m.boBusy());
  EXPECT_TRUE(m.boScanDone());
}

// Connect mode 1 comes from SetUp. With a single probe there is no progress window, so the
// recorded caption stays at its initial 0.
TEST_F(MainModelTest, SingleDriveModeProbesChannelZeroOnly) {
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  MainModel& m = start();
  openPort();
  std::vector<std::int32_t> probed;
  for (const auto& c : amp->callsOf(amp::kOpenCh)) probed.push_back(c.inputs.at(0));
  EXPECT_EQ(probed, std::vector<std::int32_t>{0});
  EXPECT_FALSE(host.progress);
  EXPECT_EQ(host.progressCaption, 0) << "no progress window";
  EXPECT_EQ(m.view().lblDriver, "TEV-J6-0100-STD1-C");
  EXPECT_TRUE(m.view().controls[C::cmdChOpe].enabled);
  EXPECT_FALSE(m.view().controls[C::optCh1].enabled);
}

// The several-drives option is forced by two or more drives found, not by the mode alone. With one
// drive the user may still choose it, and only that choice enables the channel list.
TEST_F(MainModelTest, SeveralDrivesModeWithOneDriveLeavesBothOptionsAndTheListOffWhileOneDriveIsChosen) {
  context.settings.wConnectMode = 0;
  line.drives = {{4, "TEV-J6-0100-STD1-C"}};
  MainModel& m = start();
  openPort();
  ASSERT_EQ(m.view().channels, (std::vector<ChannelEntry>{{"CH3:TEV-J6-0100-STD1-C", 4}}));
  EXPECT_EQ(m.view().chOption, 0) << "one drive does not force the several-drives option";
  EXPECT_TRUE(m.view().controls[C::optCh0].enabled);
  EXPECT_TRUE(m.view().controls[C::optCh1].enabled);
  EXPECT_FALSE(m.view().controls[C::cmbCh].enabled);
  EXPECT_TRUE(m.view().controls[C::cmdChOpe].enabled);
  m.optChClick(1);
  EXPECT_TRUE(m.view().controls[C::cmbCh].enabled) << "the several-drives option opens the list";
}

// The port itself opens, since portOpens is true, but channel 0 has no drive. The model closes the
// port again and sets the saved port to 0, so the next start does not try it.
TEST_F(MainModelTest, APortWithoutDriveFallsBackToOfflineWork) {
  MainModel& m = start();
  openPort();
  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_TRUE(context.connection.boChActive);
  EXPECT_FALSE(m.view().optPortOn);
  EXPECT_EQ(context.settings.wComPort, 0);
}

TEST_F(MainModelTest, ASavedPortWithoutDriveAlsoEndsInOfflineWorkAtStart) {
  // Here start() opens the port by itself. The failure falls inside the first activation, and must
  // still end with boChActive set as offline work needs.
  context.settings.wComPort = 3;
  MainModel& m = start();
  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_TRUE(context.connection.boChActive) << "offline work, also when the port fails during the first activation";
  EXPECT_FALSE(m.view().optPortOn);
}

class Sequence : public MainModelTest {
 protected:
  // Returns while the sequence is still waiting in phase 12 for the parameter list. A test that
  // needs a connected drive has to call deliverUploads() next, while one about time-outs or aborts
  // works from this point.
  MainModel& connectToChannel0() {
    line.drives = {{0, "TEV-J6-0100-STD1-C"}};
    MainModel& m = start();
    openPort();
    m.cmdChOpeClick();
    return m;
  }
};

// Checks both halves of a connection: the wait in phase 12 with the progress window up, then phase
// 16 once the three uploads have ended. The last record of each upload starts the next phase from
// within record(), so no tick is needed in between.
TEST_F(Sequence, TheFullSequenceFillsTheIdentityUploadsTheListsAndConnects) {
  MainModel& m = connectToChannel0();
  EXPECT_EQ(m.sequence().state(), State::Waiting);
  EXPECT_EQ(m.sequence().wInitPhase(), 12);
  EXPECT_TRUE(m.boBusy());
  EXPECT_EQ(host.progressCaption, 1113);
  EXPECT_EQ(host.progressMax, 14.0);
  deliverUploads(3, 2);
  EXPECT_EQ(m.sequence().state(), State::Connected);
  EXPECT_EQ(m.sequence().wInitPhase(), 16);
  EXPECT_FALSE(m.boBusy());
  EXPECT_TRUE(context.connection.boChActive);
  EXPECT_TRUE(context.connection.boPortOpen);
  const services::DriveGlobals& d = context.drive;
  const services::DriveGlobals& g = context.drive;
  // The version text "TEVJ6A:1.02:3FA0" is split at its colons into identity, version and sum.
  EXPECT_EQ(g.csDriveId, "TEVJ6A");
  EXPECT_EQ(g.csDriveVer, "1.02");
  EXPECT_EQ(g.csRomSum, "3FA0");
  EXPECT_EQ(g.csBaseString, "TEV-J6-0100-STD1-C");
  EXPECT_EQ(d.csDriveName, "TEV-J6-0100-STD1-C");
  EXPECT_EQ(g.csAdjustString, "ADJ-0001");
  EXPECT_EQ(g.csSerialNo, "SN-000123");
  EXPECT_EQ(context.drive.wDriveFamily, 0);
  EXPECT_EQ(d.wDriveInterface, 1);
  EXPECT_EQ(d.wMotorType, 1);
  EXPECT_EQ(d.wDriveKind, 1);
  EXPECT_EQ(context.settings.wKindSetting, 1);
  EXPECT_EQ(context.drive.wDriveKindValue, 1);
  EXPECT_FALSE(d.boMotorless);
  const auto& io = context.driveModel().io;
  EXPECT_EQ(io.hInBitCount, 16);
  EXPECT_EQ(io.hOutBitCount, 8);
  EXPECT_EQ(context.driveModel().params.wDriveParamCount, 3);
  EXPECT_EQ(context.driveModel().monitors.wDriveMonitorCount, 2);
  EXPECT_EQ(m.view().lblDriver, "TEV-J6-0100-STD1-C");
  EXPECT_EQ(m.view().controls.chOpeCaptionId, kTextStop);
  EXPECT_EQ(m.view().title, "TevH6 Support Tool - [TevJ6]");
  EXPECT_TRUE(logged(host, "vLoadDefFile 0"));
  // 0x21 & 0x10 is 0, so the protected parameters were closed. They are opened with request 1
  // before the uploads and closed with 0 after them.
  EXPECT_EQ(line.secretModes, (std::vector<std::int16_t>{1, 0})) << "bit 0x10 clear: opened around the uploads";
  EXPECT_EQ(host.progressValue, host.progressMax);
  EXPECT_FALSE(host.progress);
  EXPECT_TRUE(m.view().controls[C::cmdMode].enabled);
  EXPECT_TRUE(m.view().controls[C::cmdServoWiz].enabled);
}

// The reports of drive work the main window tells name the drive's channel
// on a multi-drop line as the channel list does ("CHn:" and the drive), as
// the windows' own reports do (on a line of one drive they stand alone: the
// drive-work waits below).
TEST_F(Sequence, AReportOfDriveWorkNamesTheChannelOnAMultiDropLine) {
  context.settings.wConnectMode = 0;
  line.drives = {{2, "TEV-J6-0100-STD1-C"}, {5, "TEV-L6-0200-STD3-P"}};
  MainModel& m = start();
  openPort();
  // Entry 1 is the second drive found, channel 5, which the list shows as CH4. The report below
  // must carry that same CH4.
  m.cmbChClick(1);
  m.cmdChOpeClick();
  deliverUploads();
  ASSERT_EQ(m.sequence().state(), State::Connected);
  {
    // The scope ends the job before the messages are compared, as its destructor runs at the
    // closing brace.
    JobRegistry::Job read = context.jobs.begin("Page read");
    read.report("Page read stopped: #001 could not be read from the drive.");
  }
  EXPECT_EQ(host.messages,
            std::vector<std::string>{"CH4:TEV-L6-0200-STD3-P\nPage read stopped: #001 could not be read from the drive."});
}

TEST_F(Sequence, WhileItRunsAnActivationFocusesTheProgressWindowAndAfterAFailureTheNextOneEndsBusy) {
  MainModel& m = connectToChannel0();
  ASSERT_EQ(m.sequence().state(), State::Waiting);
  m.Activate();
  EXPECT_TRUE(logged(host, "focusProgress"));
  EXPECT_TRUE(m.boBusy());
  // A final of -1 aborts the upload. The sequence becomes inactive at once, but boBusy stays set
  // until the next Activate() finds the progress window closed.
  record(1, 0, -1, amp::kComParamList, 0);
  ASSERT_EQ(m.sequence().state(), State::Inactive);
  EXPECT_TRUE(m.boBusy()) << "busy until an activation finds the progress window gone";
  m.Activate();
  EXPECT_FALSE(m.boBusy());
}

TEST_F(Sequence, OpenProtectedParametersAreLeftAsTheyAre) {
  // 0x31 is 0x21 with bit 0x10 added: the parameters are open already. The sequence then sends no
  // request at all, so it does not close what it did not open.
  line.reg1 = 0x31;
  MainModel& m = connectToChannel0();
  deliverUploads();
  EXPECT_EQ(m.sequence().state(), State::Connected);
  EXPECT_TRUE(line.secretModes.empty());
}

// Counts of 0 are replaced by 12 inputs and 6 outputs, so the model holds usable counts for a
// drive that reports none.
TEST_F(Sequence, ADriveWithoutIOBitsGetsTwelveInAndSixOut) {
  line.inBits = 0;
  line.outBits = 0;
  connectToChannel0();
  EXPECT_EQ(context.driveModel().io.hInBitCount, 12);
  EXPECT_EQ(context.driveModel().io.hOutBitCount, 6);
}

TEST_F(Sequence, StatusBitZeroClearGivesRestrictedOperationAndTheErrorWindow) {
  // 0x20 keeps bit 5 but clears bit 0. The check fails, and the channel stays active for the
  // terminal only.
  line.reg1 = 0x20;
  MainModel& m = connectToChannel0();
  EXPECT_EQ(m.sequence().state(), State::Restricted);
  ASSERT_EQ(host.errorWindows.size(), 1u);
  EXPECT_EQ(host.errorWindows[0], "GetStatusReg1\r\n");
  EXPECT_TRUE(context.connection.boTermOnly);
  EXPECT_TRUE(context.connection.boChActive);
  EXPECT_TRUE(m.view().controls[C::cmdOpeTerm].enabled);
  for (C c : {C::cmdOpeOpe, C::cmdSetParam, C::cmdDspOscillo, C::cmdMntParam, C::cmdMntVersion, C::cmdMode}) {
    EXPECT_FALSE(m.view().controls[c].enabled) << mainControlName(c);
  }
  EXPECT_EQ(m.view().controls.chOpeCaptionId, kTextStop);
  // The failed status check comes before the sending of T0, so a restricted connection has sent
  // none.
  EXPECT_EQ(amp->count(amp::kSetT0), 0);
}

TEST_F(Sequence, AFailedT0ReadIsAFailedCheck) {
  // Replaces the handler from scriptLine before connecting. The status check still passes, so the
  // error window names only the T0 read, followed by message 125 for the time-out.
  amp->answers(amp::kGetT0, amp::RET_TIMEOUT);
  MainModel& m = connectToChannel0();
  EXPECT_EQ(m.sequence().state(), State::Restricted);
  ASSERT_EQ(host.errorWindows.size(), 1u);
  EXPECT_EQ(host.errorWindows[0], "GetT0 Error\r\nNo answer.\r\n") << "the drive did not answer the read";
}

TEST_F(Sequence, AStatusReadThatFailsDoesNotPassOnAStaleRegister) {
  // 0x21 is a value that would pass the check. If the failed read left it standing and the model
  // tested it, the sequence would go on with a drive that never answered.
  context.registers.wStatusReg1 = 0x21;
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  MainModel& m = start();
  openPort();
  // Set only after the port has been opened, so that the scan runs with the usual answers and the
  // time-out first meets the sequence.
  amp->answers(amp::kGetParam, amp::RET_TIMEOUT);
  m.cmdChOpeClick();
  EXPECT_EQ(m.sequence().state(), State::Restricted);
  EXPECT_EQ(host.errorWindows.at(0), "GetStatusReg1\r\nNo answer.\r\n");
}

TEST_F(Sequence, WorkThatOutlivesItsWindowEndsBeforeTheChannelAndPortCloseAtShutDown) {
  MainModel& m = connectToChannel0();
  deliverUploads(3, 2);
  ASSERT_EQ(m.sequence().state(), State::Connected);
  ASSERT_TRUE(context.connection.boChActive);
  std::vector<std::string> order;
  // Gives the two close counts as one text. Each callback stores it when it runs, so equal texts
  // prove that neither the channel nor the port had been closed by then.
  const auto closes = [this] {
    return std::to_string(amp->count(amp::kCloseCh)) + " " + std::to_string(amp->count(amp::kClosePort));
  };
  const std::string before = closes();
  context.beforeLinkClose.push_back([&] { order.push_back("first " + closes()); });
  context.beforeLinkClose.push_back([&] { order.push_back("second " + closes()); });
  EXPECT_EQ(m.QueryUnload(), CloseDecision::Proceed);
  EXPECT_EQ(order, (std::vector<std::string>{"first " + before, "second " + before}));
  EXPECT_NE(closes(), before) << "the channel and the port are closed afterwards";
}

// Unlike a failed status or T0 check, this failure gives neither restricted operation nor an error
// window. The count of at least two closes covers the scan's probe of channel 0 and the close
// after the failure.
TEST_F(Sequence, AMotorlessReadFailureEndsQuietlyWithTheChannelClosed) {
  amp->answers(amp::kReferMotorless, amp::RET_TIMEOUT);
  MainModel& m = connectToChannel0();
  EXPECT_EQ(m.sequence().state(), State::Inactive);
  EXPECT_TRUE(host.errorWindows.empty());
  EXPECT_FALSE(context.connection.boChActive);
  EXPECT_GE(amp->count(amp::kCloseCh), 2);
}

TEST_F(Sequence, ADriveThatFallsSilentInPhase13EndsThroughPhase17WithinTheTimeOut) {
  MainModel& m = connectToChannel0();
  // Set while the sequence already waits. The fake clock has not moved, so the limit of 2000 ms is
  // measured against additions to now alone.
  m.sequence().setUploadTimeout(std::chrono::milliseconds(2000));
  for (int i = 0; i < 3; ++i) record(1, i, i == 2 ? 1 : 0, amp::kComParamList, static_cast<std::int16_t>(i));
  // The list is complete and the first info record has come, so the sequence is in phase 13 with
  // more records due. No further record follows.
  record(2, 0, 0, amp::kComParamInfo, 0);
  EXPECT_EQ(m.sequence().wInitPhase(), 13);
  const int closesBefore = amp->count(amp::kCloseCh);
  // 1900 ms is below the limit of 2000, and the next 200 make 2100, which is past it. tick() has
  // to be called each time, since moving now alone triggers nothing.
  now += std::chrono::milliseconds(1900);
  m.tick();
  EXPECT_EQ(m.sequence().state(), State::Waiting) << "not yet";
  now += std::chrono::milliseconds(200);
  m.tick();
  EXPECT_EQ(m.sequence().state(), State::Inactive);
  EXPECT_EQ(m.sequence().wInitPhase(), 17);
  // The time-out takes the same way out as an abort: a close request for the protected parameters,
  // one close of the channel, and cleared flags and registers.
  EXPECT_EQ(line.secretModes, (std::vector<std::int16_t>{1, 0})) << "the protected parameters are closed again";
  EXPECT_EQ(amp->count(amp::kCloseCh), closesBefore + 1);
  EXPECT_FALSE(context.connection.boChActive);
  EXPECT_FALSE(context.connection.boTermOnly);
  EXPECT_EQ(context.registers.wStatusReg1, 0) << "the registers of the ended connection are cleared";
  EXPECT_FALSE(host.progress);
  EXPECT_EQ(m.QueryUnload(), CloseDecision::Proceed) << "the program can be closed";
}

// The first two records are stored and the third, with final -1, only carries the abort. The count
// therefore stays at 2, and the parameters opened before the uploads are closed again.
TEST_F(Sequence, AnAbortedUploadEndsThroughPhase17AndKeepsTheStoredRecords) {
  MainModel& m = connectToChannel0();
  record(1, 0, 0, amp::kComParamList, 0);
  record(1, 1, 0, amp::kComParamList, 1);
  record(1, 2, -1, amp::kComParamList, 2);
  EXPECT_EQ(m.sequence().state(), State::Inactive);
  EXPECT_EQ(context.driveModel().params.wDriveParamCount, 2);
  EXPECT_EQ(line.secretModes, (std::vector<std::int16_t>{1, 0}));
}

// A link error during the sequence is an abort, not a lost connection. boReinitNeeded must stay
// false, because Init is for a drive that had been connected.
TEST_F(Sequence, ALinkFailureWhileAnUploadIsAwaitedAbortsAtOnce) {
  MainModel& m = connectToChannel0();
  m.OnError(0, amp::RET_TIMEOUT);
  EXPECT_EQ(m.sequence().state(), State::Inactive);
  EXPECT_FALSE(context.connection.boReinitNeeded);
}

TEST_F(Sequence, AnUploadThatCannotStartIsMergedAndTheSequenceGoesOn) {
  // The parameter list cannot start, so the sequence skips its records and goes from phase 12 to
  // 13 without any being delivered. It then waits for the parameter info as usual.
  amp->starts(amp::kParamStart, amp::RET_NG, 0);
  MainModel& m = connectToChannel0();
  EXPECT_EQ(m.sequence().wInitPhase(), 13);
  EXPECT_EQ(m.sequence().state(), State::Waiting);
}

TEST_F(Sequence, RecordsThatArriveWhileTheStartStillRunsAreTakenAndTheRunGoesOn) {
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  MainModel& m = start();
  openPort();
  // The parameter-list upload delivers its whole stream during the start's
  // message pass, before the phase has returned.
  amp->on(amp::kParamStart, [](std::span<Variant> args, Variant* r) {
    // The start must hand out key 1, the one the record below is sent with, or the model would not
    // take that record as part of this upload.
    args.back().setThrough(Variant(std::int32_t{1}));
    *r = Variant(std::int32_t{0});
    return automation::S_OK;
  });
  services::setEventPump([this] {
    // Guards against the pump being entered again from within record(). The tests below hold the
    // delivery back until phase 12 is running and its start has been called, and stop it once a
    // parameter is stored.
    static bool delivering = false;
    if (delivering || model_->sequence().wInitPhase() != 12 || model_->sequence().state() != State::Running) return;
    if (amp->count(amp::kParamStart) == 0 || context.driveModel().params.wDriveParamCount > 0) return;
    delivering = true;
    // The index is 0 and final is 1, so this one record is the whole stream and completes the
    // upload before the start has returned.
    record(1, 0, 1, amp::kComParamList, 0);
    delivering = false;
  });
  m.cmdChOpeClick();
  EXPECT_EQ(context.driveModel().params.wDriveParamCount, 1);
  EXPECT_EQ(m.sequence().wInitPhase(), 13) << "the run went on to the next upload";
  EXPECT_EQ(m.sequence().state(), State::Waiting);
}

TEST_F(Sequence, SeveralDrivesShowTheConnectedChannelInTheSecondLabel) {
  context.settings.wConnectMode = 0;
  line.drives = {{2, "TEV-J6-0100-STD1-C"}, {3, "TEV-L6-0200-STD3-P"}};
  MainModel& m = start();
  openPort();
  // Entry 1 is the drive on channel 3. The setting keeps the link's number 3 while the label shows
  // CH2, one lower.
  m.cmbChClick(1);
  m.cmdChOpeClick();
  EXPECT_EQ(context.settings.wActiveCh, 3);
  deliverUploads();
  EXPECT_EQ(m.view().lblDriver2, "CH2:TEV-L6-0200-STD3-P");
  // With several drives the connected one is named in the second label, which takes the place of
  // the hidden channel list. The first label is left empty so that the name does not appear twice.
  EXPECT_EQ(m.view().lblDriver, "");
  EXPECT_FALSE(m.view().controls[C::cmbCh].visible);
  EXPECT_TRUE(m.view().controls[C::lblDriver2].visible);
}

// requestExit() marks the next close as wanted even though the sequence runs. That close then ends
// the sequence in order, with the protected parameters closed and the port shut, before the
// program ends.
TEST_F(Sequence, AClosedRequestWhileTheSequenceRunsIsRefusedButTheExitButtonCloses) {
  MainModel& m = connectToChannel0();
  EXPECT_EQ(m.QueryUnload(), CloseDecision::Refuse);
  EXPECT_EQ(m.sequence().state(), State::Waiting);
  m.requestExit();
  EXPECT_EQ(m.QueryUnload(), CloseDecision::Proceed);
  EXPECT_EQ(line.secretModes, (std::vector<std::int16_t>{1, 0}));
  EXPECT_TRUE(host.ended);
  EXPECT_FALSE(context.connection.boPortOpen);
}

// Stop leaves the port open and gives up only the channel. The family goes back to -1, so nothing
// keeps naming the drive that was connected.
TEST_F(Sequence, StopEndsTheConnectionAndClearsTheRegisters) {
  MainModel& m = connectToChannel0();
  deliverUploads();
  m.cmdChOpeClick();
  EXPECT_FALSE(context.connection.boChActive);
  EXPECT_TRUE(context.connection.boPortOpen);
  EXPECT_EQ(context.registers.wStatusReg1, 0);
  EXPECT_EQ(context.drive.wDriveFamily, -1);
  EXPECT_EQ(m.view().controls.chOpeCaptionId, kTextStart);
  EXPECT_TRUE(logged(host, "unloadOthers"));
}

// Stop, the close and the port's off option wait for running drive work: the
// work is asked to end at its next step, nothing closes meanwhile, and once
// the work has ended its report is shown and the action goes on.
enum class MainAction { Stop, Close, PortOff };

std::string actionName(const ::testing::TestParamInfo<MainAction>& info) {
  switch (info.param) {
    case MainAction::Stop: return "Stop";
    case MainAction::Close: return "Close";
    case MainAction::PortOff: return "PortOff";
  }
  return "?";
}

// Runs each test once for Stop, the close and the port's off option. act() asks for the action and
// done() tells whether it has taken effect, so the tests need not know which of them it is.
class DriveWorkWait : public Sequence, public ::testing::WithParamInterface<MainAction> {
 protected:
  void act(MainModel& m) {
    switch (GetParam()) {
      case MainAction::Stop: m.cmdChOpeClick(); break;
      // The request itself is refused while work runs. The window is closed later through
      // closeMain(), which is what done() looks for.
      case MainAction::Close: EXPECT_EQ(m.QueryUnload(), CloseDecision::Refuse); break;
      case MainAction::PortOff: m.optPortOffClick(); break;
    }
  }
  bool done() {
    switch (GetParam()) {
      case MainAction::Stop: return !context.connection.boChActive;
      case MainAction::Close: return logged(host, "closeMain");
      case MainAction::PortOff: return !context.connection.boPortOpen;
    }
    return false;
  }
};

TEST_P(DriveWorkWait, TheActionWaitsForTheWorkToEndAndShowsWhatItReported) {
  MainModel& m = connectToChannel0();
  deliverUploads();
  ASSERT_TRUE(context.connection.boChActive);
  bool asked = false;
  // The third argument is called when the work is asked to end. It only sets a flag here, so the
  // work goes on and the action has to wait.
  JobRegistry::Job work = context.jobs.begin("restore", nullptr, [&] { asked = true; });
  // Connecting has already logged entries of its own. Cleared, the log shows only what the action
  // causes.
  host.log.clear();
  act(m);
  EXPECT_TRUE(asked) << "the work is asked to end";
  EXPECT_TRUE(m.waitingForDriveWork());
  EXPECT_FALSE(done()) << "nothing goes on while the work runs";
  EXPECT_TRUE(context.connection.boChActive && context.connection.boPortOpen);
  EXPECT_FALSE(logged(host, "unloadOthers"));
  EXPECT_FALSE(m.view().controls[C::cmdChOpe].enabled) << "the main window's controls are off meanwhile";
  // The report comes while the job still runs, and ending the job is what lets the action go on.
  // The message must therefore be there by the time done() is true.
  work.report("restore ended early");
  work.end();
  EXPECT_TRUE(done()) << "the action ran once the work had ended";
  EXPECT_EQ(host.messages, std::vector<std::string>{"restore ended early"});
  EXPECT_FALSE(m.waitingForDriveWork());
}

// While it waits, the main window names the work it waits for; the note is
// gone once the work has ended.
TEST_P(DriveWorkWait, TheWindowSaysWhatItWaitsForUntilTheWorkHasEnded) {
  // SetUp loads no text 7080, so it is added here. %1 is replaced by the names of the running
  // jobs, joined with a comma.
  context.texts.lang.loadRecords("7080,%1の終了を待っています...,Waiting for %1 to end...,,\r\n");
  MainModel& m = connectToChannel0();
  deliverUploads();
  ASSERT_TRUE(context.connection.boChActive);
  EXPECT_EQ(m.view().waitNote, "");
  std::optional<JobRegistry::Job> restore(context.jobs.begin("Restore of a backup", &host));
  std::optional<JobRegistry::Job> motion(context.jobs.begin("Operation with the operation panel"));
  std::vector<std::string> notes;
  host.onRender = [&] {
    // Stores a note only when it differs from the last one, so repeated renders add nothing and
    // notes.back() is the text shown last.
    if (notes.empty() || notes.back() != m.view().waitNote) notes.push_back(m.view().waitNote);
  };
  act(m);
  EXPECT_EQ(m.view().waitNote, "Waiting for Restore of a backup, Operation with the operation panel to end...");
  // Ending one of two jobs must not release the action. It runs when motion, the last one, ends as
  // well.
  restore.reset();
  EXPECT_FALSE(done());
  EXPECT_NE(m.view().waitNote, "") << "one work still runs";
  motion.reset();
  EXPECT_TRUE(done());
  EXPECT_EQ(m.view().waitNote, "") << "the note is gone once the work has ended";
  const std::string waiting = "Waiting for Restore of a backup, Operation with the operation panel to end...";
  EXPECT_TRUE(std::find(notes.begin(), notes.end(), waiting) != notes.end()) << "the window was shown the note";
  EXPECT_EQ(notes.back(), "") << "and then shown without it";
  // The hook refers to locals of this test, and the host outlives them.
  host.onRender = nullptr;
}

// An activation of the main window while it waits (a click on it through
// the window manager) leaves its controls off and reads nothing from the
// drive between the work's steps.
TEST_P(DriveWorkWait, AnActivationWhileItWaitsLeavesTheControlsOffAndReadsNothing) {
  MainModel& m = connectToChannel0();
  deliverUploads();
  ASSERT_TRUE(context.connection.boChActive);
  JobRegistry::Job work = context.jobs.begin("restore");
  act(m);
  ASSERT_TRUE(m.waitingForDriveWork());
  // Counts calls of every kind on the control, so a status read by the activation would show as
  // well as a request to the drive.
  const std::size_t callsBefore = amp->calls().size();
  m.Activate();
  EXPECT_EQ(amp->calls().size(), callsBefore) << "nothing sent to the drive";
  for (C c : {C::cmdChOpe, C::optPortOff, C::cmdOpeOpe, C::cmdMntBackup, C::tbToolBar}) {
    EXPECT_FALSE(m.view().controls[c].enabled) << mainControlName(c);
  }
  work.end();
  EXPECT_TRUE(done());
}

// The click on Stop (or Init, or the close) activates the main window
// first: while work runs, that activation reads nothing from the drive, and
// the note says what the action waits for before anything lets events run,
// so a slow drive never holds it back.
TEST_P(DriveWorkWait, TheNoteShowsAtOnceAndTheActivationBeforeItReadsNothing) {
  context.texts.lang.loadRecords("7080,%1の終了を待っています...,Waiting for %1 to end...,,\r\n");
  MainModel& m = connectToChannel0();
  deliverUploads();
  ASSERT_TRUE(context.connection.boChActive);
  JobRegistry::Job work = context.jobs.begin("Upload from the drive");
  const std::size_t callsBefore = amp->calls().size();
  m.Activate();
  EXPECT_EQ(amp->calls().size(), callsBefore) << "the activation reads nothing while work runs";
  // Removes pointer changes logged while connecting. Otherwise the hook would find "pointer 11"
  // from earlier and take the note as late.
  host.log.clear();
  bool shownBeforeEvents = false;
  host.onRender = [&] {
    // The pointer's change stands for the moment events may run. The note counts only if a render
    // shows it while that entry is not yet in the log.
    const bool pointerChanged = std::find(host.log.begin(), host.log.end(), "pointer 11") != host.log.end();
    if (!pointerChanged && m.view().waitNote == "Waiting for Upload from the drive to end...") shownBeforeEvents = true;
  };
  act(m);
  host.onRender = nullptr;
  EXPECT_TRUE(shownBeforeEvents) << "the note is drawn before the pointer's change lets events run";
  EXPECT_EQ(amp->calls().size(), callsBefore) << "no drive request of its own";
  work.end();
  EXPECT_TRUE(done());
}

// Work that waits on the drive's answers (an Upload's list) cannot end once
// the link has failed: the link's failure ends it with its report, and an
// action asked while the link is down never waits on it.
TEST_P(DriveWorkWait, WorkWaitingOnALostLinkEndsAndTheActionRuns) {
  MainModel& m = connectToChannel0();
  deliverUploads();
  ASSERT_TRUE(context.connection.boChActive);
  // The first round asks for the action with the link already down, and the second lets the
  // failure arrive first. In both the upload must end exactly once.
  for (const bool failureFirst : {false, true}) {
    // The close with nothing running closes at once: its round is the first.
    if (failureFirst && GetParam() == MainAction::Close) break;
    SCOPED_TRACE(failureFirst ? "the link fails, then the action" : "the action while the link is down");
    host.messages.clear();
    std::optional<JobRegistry::Job> upload(context.jobs.begin("Upload from the drive"));
    int ends = 0;
    // Ends its own job from inside the callback, as a window would. The counter would show a
    // second call if both the failure and the action ended the work.
    upload->whenLinkLost([&] {
      ++ends;
      upload->report("Upload from the drive stopped: the list was cut off");
      upload.reset();
    });
    if (failureFirst) {
      m.OnError(0, amp::RET_TIMEOUT);
      EXPECT_EQ(ends, 1) << "the link's failure ends it";
      EXPECT_EQ(host.messages, std::vector<std::string>{"Upload from the drive stopped: the list was cut off"});
    } else {
      // Only the flag is set and OnError is not called, so the upload is still running when act()
      // meets the lost link and has to end it.
      context.connection.boReinitNeeded = true;
    }
    host.log.clear();
    act(m);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(context.jobs.running());
    EXPECT_FALSE(m.waitingForDriveWork()) << "nothing waits";
    EXPECT_TRUE(done()) << "the action ran";
    if (!failureFirst) {
      EXPECT_EQ(host.messages, std::vector<std::string>{"Upload from the drive stopped: the list was cut off"});
    }
    // Connected again for the next round.
    context.connection.boReinitNeeded = false;
    // Puts back by hand the flags that the action cleared. No new connection sequence runs between
    // the rounds.
    context.connection.boPortOpen = true;
    context.connection.boChActive = true;
  }
}

INSTANTIATE_TEST_SUITE_P(Actions, DriveWorkWait,
                         ::testing::Values(MainAction::Stop, MainAction::Close, MainAction::PortOff), actionName);

// A close asked while another action waits for the work is not lost: once
// the work has ended the waiting action runs and then the close, for the
// close box and for the exit button; and an action asked while the close
// waits does not replace it.
struct CloseAfterCase {
  const char* name;
  bool exitButton;
  bool closeFirst;
};

class CloseWhileAnActionWaits : public Sequence, public ::testing::WithParamInterface<CloseAfterCase> {};

TEST_P(CloseWhileAnActionWaits, TheCloseRunsOnceTheWorkHasEnded) {
  const CloseAfterCase& c = GetParam();
  MainModel& m = connectToChannel0();
  deliverUploads();
  ASSERT_TRUE(context.connection.boChActive);
  std::optional<JobRegistry::Job> work(context.jobs.begin("restore"));
  host.log.clear();
  // The exit button only adds requestExit(). Even so the close is refused while work runs, unlike
  // during the connection sequence.
  const auto close = [&] {
    if (c.exitButton) m.requestExit();
    EXPECT_EQ(m.QueryUnload(), CloseDecision::Refuse);
  };
  if (c.closeFirst) close();
  m.cmdChOpeClick();  // Stop
  if (!c.closeFirst) close();
  EXPECT_FALSE(logged(host, "closeMain"));
  EXPECT_TRUE(context.connection.boChActive) << "nothing goes on while the work runs";
  work->report("restore ended early");
  work.reset();
  EXPECT_TRUE(logged(host, "closeMain")) << "the close was kept";
  // When the close came first, Stop was not taken up and the channel is still active here.
  // closeMain() on the fake host only logs, so the shutdown itself has not run.
  EXPECT_EQ(!context.connection.boChActive, !c.closeFirst) << "Stop, asked first, ran before the close";
  EXPECT_EQ(host.messages, std::vector<std::string>{"restore ended early"}) << "the report is shown once, first";
  EXPECT_FALSE(m.waitingForDriveWork());
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseWhileAnActionWaits,
                         ::testing::Values(CloseAfterCase{"StopThenCloseBox", false, false},
                                           CloseAfterCase{"StopThenExit", true, false},
                                           CloseAfterCase{"CloseBoxThenStop", false, true},
                                           CloseAfterCase{"ExitThenStop", true, true}),
                         [](const ::testing::TestParamInfo<CloseAfterCase>& info) {
                           return std::string(info.param.name);
                         });

// A window with changes not yet saved to a file that stays open when asked
// keeps the main window from opening a port over offline work and from
// closing; answered otherwise, they go on.
enum class OfflineAction { PortOn, Close };

// The pair is the action and whether an edited window stays open. Combine gives all four cases.
class EditedWindows : public MainModelTest,
                      public ::testing::WithParamInterface<std::tuple<OfflineAction, bool>> {};

TEST_P(EditedWindows, AWindowThatStaysKeepsOfflineWorkAndTheProgram) {
  const auto [action, stays] = GetParam();
  MainModel& m = start();
  ASSERT_TRUE(context.connection.boChActive && !context.connection.boPortOpen) << "offline work";
  // closeEditedWindows() answers true when the windows let the main window go on, so the value is
  // the opposite of stays.
  host.editedWindowsClose = !stays;
  host.log.clear();
  if (action == OfflineAction::PortOn) {
    m.optPortOnClick();
  } else {
    // The decision is not compared. Whether the close went on is read from boClosing() below,
    // which is what later steps depend on.
    m.QueryUnload();
  }
  EXPECT_TRUE(logged(host, "closeEdited")) << "the windows were asked";
  // The port's opening ends offline work (its windows unloaded) before it
  // looks for a drive; the close ends the program.
  const bool wentOn = action == OfflineAction::PortOn ? logged(host, "unloadOthers") : m.boClosing();
  EXPECT_EQ(wentOn, !stays);
  if (stays) {
    EXPECT_TRUE(context.connection.boChActive && !context.connection.boPortOpen) << "offline work goes on";
    EXPECT_FALSE(m.view().optPortOn);
    EXPECT_FALSE(logged(host, "unloadOthers"));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, EditedWindows,
                         ::testing::Combine(::testing::Values(OfflineAction::PortOn, OfflineAction::Close),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<OfflineAction, bool>>& info) {
                           return std::string(std::get<0>(info.param) == OfflineAction::PortOn ? "PortOn" : "Close") +
                                  (std::get<1>(info.param) ? "_TheWindowStays" : "_TheWindowCloses");
                         });

TEST_F(Sequence, ALinkErrorWhileConnectedMarksReinitialisationAndASecondInitSucceeds) {
  MainModel& m = connectToChannel0();
  deliverUploads();
  // Windows may already have been closed during the connection, so the count is compared with this
  // value and not with 0.
  const int rebootsBefore = host.reboots;
  m.OnError(0, amp::RET_TIMEOUT);
  EXPECT_TRUE(context.connection.boReinitNeeded);
  EXPECT_EQ(host.reboots, rebootsBefore + 1) << "the drive-bound windows are closed";
  EXPECT_TRUE(m.view().controls[C::cmdInit].enabled);
  // The first Init fails, the second succeeds: T0 is sent again.
  auto inits = std::make_shared<int>(0);
  // The shared counter is kept alive by the handler as well, which stays on the fake control after
  // this scope ends.
  amp->on(amp::kInit, [inits](std::span<Variant> args, Variant* r) {
    args[args.size() - 1].setThrough(Variant(++*inits == 1 ? amp::RET_NG : amp::RET_OK));
    *r = Variant::fromUtf8("");
    return automation::S_OK;
  });
  const int t0Before = amp->count(amp::kSetT0);
  // A single click makes both attempts: the first answers RET_NG and the second RET_OK. T0 is sent
  // once more, since the drive has to be set up again after a successful Init.
  m.cmdInitClick();
  EXPECT_EQ(*inits, 2);
  EXPECT_EQ(amp->count(amp::kSetT0), t0Before + 1);
  EXPECT_FALSE(context.connection.boReinitNeeded);
  EXPECT_FALSE(m.view().controls[C::cmdInit].enabled);
}

// A failed link while the stops of streams the link had ended were not yet
// answered: the main window names their jobs and Init in one message.
TEST_F(Sequence, ALinkErrorNamesTheStreamsWhoseStopWasNotAnsweredInOneMessage) {
  MainModel& m = connectToChannel0();
  deliverUploads();
  const std::int32_t language = context.settings.wLanguage;
  context.texts.msg.set(language, StopKeeper::kMsgStreamCut, "%1 stopped: the link was lost.");
  context.texts.msg.set(language, StopKeeper::kMsgInitFirst, "Press Init first.");
  alwaysBusy();  // the stops wait for a free channel: not answered
  RecordingReceiver monitor;
  // The stops return false because the line is busy, so both stay pending with the keeper. OnError
  // must collect their names, in the order they were asked, and leave nothing pending.
  EXPECT_FALSE(context.stopKeeper.stopSilent(0, StreamStop::Realtime, "Parameter Monitor", &monitor));
  EXPECT_FALSE(context.stopKeeper.stopSilent(0, StreamStop::Sweep, "Frequency Response", &monitor));
  host.messages.clear();
  m.OnError(0, amp::RET_TIMEOUT);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Parameter Monitor stopped: the link was lost.\n"
                                                    "Frequency Response stopped: the link was lost.\n"
                                                    "Press Init first."});
  EXPECT_FALSE(context.stopKeeper.pending());
  // A later failure names nothing again.
  context.connection.boReinitNeeded = false;
  // With the flag cleared above, the next error is handled as a new failure. An empty list then
  // proves that the names were used up by the first message.
  host.messages.clear();
  m.OnError(0, amp::RET_TIMEOUT);
  EXPECT_TRUE(host.messages.empty());
}

// A window's drive work meets the failed link in its call before the link
// control's report of the failure reaches the main window (a stream of
// another window is under way): the work's report is not shown on its own.
// The main window's one lost-link message holds it, names the stream, and
// asks for Init once, at its end.
TEST_F(Sequence, AReportOfWorkThatMetTheFailureFirstJoinsTheOneLostLinkMessage) {
  MainModel& m = connectToChannel0();
  deliverUploads();
  const std::int32_t language = context.settings.wLanguage;
  context.texts.msg.set(language, kMsgJobCut, "%1 stopped: the link was lost.");
  context.texts.msg.set(language, kMsgLinkInitFirst, "Press Init first.");
  // Only the addresses matter: they give the two jobs different owners, so they count as the work
  // of two windows.
  const int monitorWindow = 0;
  const int editorWindow = 0;
  const JobRegistry::Job stream = context.jobs.begin("Parameter Monitor", &monitorWindow, {}, JobKind::Named);
  JobRegistry::Job read = context.jobs.begin("Reading of the parameters", &editorWindow);
  host.messages.clear();
  // The read's call met the failure; the control's report of it comes later.
  context.registers.wLastLinkFailure = amp::RET_TIMEOUT;
  read.report("Reading of the parameters stopped: #002 could not be read from the drive.");
  read.end();
  EXPECT_TRUE(host.messages.empty()) << "the report waits for the lost-link message";
  m.OnError(0, amp::RET_TIMEOUT);
  // The held report comes first, then a blank line, the named stream and the request for Init. The
  // request appears once, although two jobs were affected.
  EXPECT_EQ(host.messages, std::vector<std::string>{"Reading of the parameters stopped: #002 could not be read "
                                                    "from the drive.\n\n"
                                                    "Parameter Monitor stopped: the link was lost.\n"
                                                    "Press Init first."});
}

// No drive is connected yet, so there is nothing to initialise again and no window bound to a
// drive. Both the flag and the reboot count stay as they were.
TEST_F(Sequence, ALinkErrorWithOnlyThePortOpenChangesNothing) {
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  MainModel& m = start();
  openPort();
  const int rebootsBefore = host.reboots;
  m.OnError(0, amp::RET_TIMEOUT);
  EXPECT_FALSE(context.connection.boReinitNeeded);
  EXPECT_EQ(host.reboots, rebootsBefore);
}

// The port, channel and mode controls of each state in single-drive mode, as
// the enable table gives them.
void expectControlsOf(const MainView& v, const ConnectionState& s, LinkState state, bool reinit,
                      const std::string& at) {
  // Puts the caller's description on each failure below, as the same checks run at many moments of
  // one test.
  SCOPED_TRACE(at);
  // An assertion here leaves only this helper. The calling test goes on, with the failure
  // recorded.
  ASSERT_EQ(linkStateOf(s.boPortOpen, s.boChActive), state);
  const bool connected = state == LinkState::Connected;
  const bool portOpen = state == LinkState::PortOpen;
  const bool offline = state == LinkState::Offline;
  EXPECT_EQ(s.boReinitNeeded, reinit);
  EXPECT_EQ(v.optPortOn, !offline);
  EXPECT_EQ(v.controls[C::optPortOn].enabled, !connected);
  EXPECT_EQ(v.controls[C::optPortOff].enabled, !connected);
  EXPECT_EQ(v.controls[C::cmbPort].enabled, offline);
  EXPECT_EQ(v.controls[C::optCh0].enabled, portOpen);
  EXPECT_FALSE(v.controls[C::optCh1].enabled);
  EXPECT_FALSE(v.controls[C::cmbCh].enabled);
  EXPECT_EQ(v.controls[C::cmdChOpe].enabled, !offline);
  EXPECT_EQ(v.controls.chOpeCaptionId, connected ? kTextStop : kTextStart);
  EXPECT_EQ(v.controls[C::cmdInit].enabled, reinit);
  EXPECT_EQ(v.controls[C::fMode].enabled, connected);
  EXPECT_EQ(v.controls[C::cmdMode].enabled, connected);
  // The lamps show a mode only for a connected drive that answers. Offline work is not counted as
  // dark here, since neither portOpen nor reinit holds for it.
  EXPECT_EQ(v.mode1 == Lamp::Black, portOpen || reinit) << "dark without a connection, or with a lost drive";
  EXPECT_EQ(v.mode2 == Lamp::Black, portOpen || reinit);
}

// A drive that vanishes while connected, on a control that keeps its channels
// as the link does: OpenCh opens the channel of a drive that answers, CloseCh
// closes an open channel and refuses any other, and the status check answers
// for open channels only.
class VanishingDrive : public Sequence {
 protected:
  // The handlers replace those of scriptLine and must be set before connecting, so that the scan's
  // opens and closes already go through the set.
  MainModel& connected() {
    auto open = open_;
    ScriptedLine* l = &line;
    amp->on(amp::kOpenCh, [l, open](std::span<Variant> args, Variant* r) {
      const std::int32_t ch = FakeAmp::in(args, 0);
      const bool answers = l->drives.count(ch) != 0;
      if (answers) open->insert(ch);
      *r = Variant(answers ? amp::RET_OK : amp::RET_NG);
      return automation::S_OK;
    });
    // erase() gives 1 for a channel that was open and 0 otherwise, so closing the same channel
    // twice answers RET_OK and then RET_NG.
    amp->on(amp::kCloseCh, [open](std::span<Variant> args, Variant* r) {
      *r = Variant(open->erase(FakeAmp::in(args, 0)) != 0 ? amp::RET_OK : amp::RET_NG);
      return automation::S_OK;
    });
    amp->on(amp::kGetCommandStatus, [open](std::span<Variant> args, Variant* r) {
      *r = Variant(open->count(FakeAmp::in(args, 0)) != 0 ? amp::RET_OK : amp::RET_NG);
      return automation::S_OK;
    });
    // Closing the port drops all its channels, so none can still count as open after the port is
    // opened again.
    amp->on(amp::kClosePort, [open](std::span<Variant>, Variant* r) {
      open->clear();
      *r = Variant(amp::RET_OK);
      return automation::S_OK;
    });
    MainModel& m = connectToChannel0();
    deliverUploads();
    EXPECT_EQ(m.sequence().state(), State::Connected);
    return m;
  }
  // The drive is gone; the link reports its channel failed.
  void vanish(bool deviceGone) {
    line.drives.clear();
    // With only the drive gone the port can still be opened. With the device gone as well, the
    // next attempt to open the port fails.
    line.portOpens = !deviceGone;
    model_->OnError(0, amp::RET_TIMEOUT);
  }
  // Also checks that a failed Init is silent. Tests that look for messages afterwards can rely on
  // both lists being empty.
  void failedInit() {
    model_->cmdInitClick();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.errorWindows.empty());
  }

  // Shared with the handlers by value, so the set lives as long as any of them does.
  std::shared_ptr<std::set<std::int32_t>> open_ = std::make_shared<std::set<std::int32_t>>();
};

TEST_F(VanishingDrive, TheLampsAreDarkFromTheLinkFailureUntilAReinitialisationSucceeds) {
  MainModel& m = connected();
  EXPECT_EQ(m.view().mode1, Lamp::Green);
  EXPECT_EQ(m.view().mode2, Lamp::Green);
  vanish(false);
  EXPECT_TRUE(logged(host, "unloadLinkLost")) << "the wizard closes with the drive's windows";
  expectControlsOf(m.view(), context.connection, LinkState::Connected, true, "after the link failure");
  EXPECT_EQ(m.view().mode1, Lamp::Black);
  EXPECT_EQ(m.view().mode2, Lamp::Black);
  failedInit();
  // Init failed, so the drive's mode is not known and the lamps must not return to their last
  // colour.
  EXPECT_EQ(m.view().mode1, Lamp::Black) << "still unknown";
  // The drive answers again, so the same click now opens the channel and succeeds.
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  m.cmdInitClick();
  expectControlsOf(m.view(), context.connection, LinkState::Connected, false, "after a successful Init");
  EXPECT_EQ(m.view().mode1, Lamp::Green);
  EXPECT_EQ(m.view().mode2, Lamp::Green);
}

// A tool window opening locks the main window's controls, and its first
// activation unlocks them: the port, channel and Init controls come back as
// the connected column of the enable table has them, never all on.
TEST_F(VanishingDrive, UnlockingTheMenuGivesTheConnectedControlsBackAsTheTableHasThem) {
  MainModel& m = connected();
  // Covers all eight port, channel and Init controls, also those the table would have on. After
  // the unlock, cmdInit must be off for a healthy drive and on for a lost one.
  m.lockMenu();
  for (C c : {C::optPortOff, C::optPortOn, C::cmbPort, C::optCh0, C::optCh1, C::cmbCh, C::cmdChOpe, C::cmdInit}) {
    EXPECT_FALSE(m.view().controls[c].enabled) << mainControlName(c) << " while the menu is locked";
  }
  m.unlockMenu();
  expectControlsOf(m.view(), context.connection, LinkState::Connected, false, "after the unlock");
  vanish(false);
  m.lockMenu();
  m.unlockMenu();
  expectControlsOf(m.view(), context.connection, LinkState::Connected, true, "after the unlock with a lost drive");
}

TEST_F(VanishingDrive, AFailedReinitialisationKeepsInitEnabledWithoutAMessage) {
  MainModel& m = connected();
  vanish(false);
  expectControlsOf(m.view(), context.connection, LinkState::Connected, true, "the link failed");
  failedInit();
  expectControlsOf(m.view(), context.connection, LinkState::Connected, true, "Init failed");
  // Init closes the channel before it opens it, and with no drive on the line the open is refused.
  // The connection still counts as active, with Init as the way back.
  EXPECT_TRUE(open_->empty()) << "the channel was closed and did not open again";
  failedInit();
  expectControlsOf(m.view(), context.connection, LinkState::Connected, true, "Init failed again");
}

TEST_F(VanishingDrive, StopEndsTheConnectionThatAFailedReinitialisationLeftWithoutAChannel) {
  MainModel& m = connected();
  vanish(false);
  failedInit();
  // Counted as a difference, since connecting and the lost link may have logged the same entry
  // before.
  const int unloadsBefore = static_cast<int>(std::count(host.log.begin(), host.log.end(), "unloadOthers"));
  // The channel is closed already, so CloseCh refuses it, and the status check refuses it too.
  // Stop must take that as ended, or the user could not leave the lost connection.
  m.cmdChOpeClick();
  expectControlsOf(m.view(), context.connection, LinkState::PortOpen, false, "stopped");
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "unloadOthers"), unloadsBefore + 1);
  EXPECT_EQ(context.settings.wActiveCh, 0);
  EXPECT_EQ(context.drive.wDriveFamily, -1);
}

TEST_F(VanishingDrive, CloseAfterAFailedReinitialisationEndsInOfflineWork) {
  MainModel& m = connected();
  vanish(false);
  failedInit();
  // Stop has to come first: while connected the port's options are off, and they come back with
  // the state PortOpen.
  m.cmdChOpeClick();
  m.optPortOffClick();
  expectControlsOf(m.view(), context.connection, LinkState::Offline, false, "closed");
  EXPECT_TRUE(m.view().controls[C::tbDrvType].enabled) << "offline work";
}

TEST_F(VanishingDrive, APortThatTheSequenceCannotOpenAgainGoesBackToOfflineWork) {
  MainModel& m = connected();
  vanish(true);
  m.cmdChOpeClick();
  expectControlsOf(m.view(), context.connection, LinkState::PortOpen, false, "stopped");
  // This click starts the sequence, which opens the port again for itself. portOpens is false, so
  // it fails there and the model falls back to offline work with a saved port of 0.
  m.cmdChOpeClick();
  EXPECT_EQ(m.sequence().state(), State::Inactive);
  expectControlsOf(m.view(), context.connection, LinkState::Offline, false, "the port did not open again");
  EXPECT_EQ(context.settings.wComPort, 0);
  EXPECT_EQ(m.view().portIndex, 0) << "the port list shows the former port";
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.errorWindows.empty());
  EXPECT_FALSE(host.progress);
  // The drive comes back: the port opens again and the drive is connected.
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  line.portOpens = true;
  // portIndex still points to the former port, so no new choice in the list is needed before the
  // port is opened again.
  m.optPortOnClick();
  expectControlsOf(m.view(), context.connection, LinkState::PortOpen, false, "reopened");
  m.cmdChOpeClick();
  deliverUploads();
  expectControlsOf(m.view(), context.connection, LinkState::Connected, false, "connected again");
}

TEST_F(VanishingDrive, AChannelThatRefusesToCloseWhileTheLinkServesItStaysConnected) {
  MainModel& m = connected();
  // Replaces only the answer to the close. The channel stays in the open set, so the status check
  // still gives RET_OK and the model must keep the connection, unlike after a failed Init.
  amp->returns(amp::kCloseCh, amp::RET_NG);
  m.cmdChOpeClick();
  expectControlsOf(m.view(), context.connection, LinkState::Connected, false, "the channel did not close");
  EXPECT_TRUE(logged(host, "unloadOthers")) << "the other windows are unloaded as on a successful stop";
  // The family is reset by Stop even though the channel stayed open, just as the other windows are
  // unloaded.
  EXPECT_EQ(context.drive.wDriveFamily, -1);
}

// The drive-type button chooses the drive of offline work (its dialog
// rebuilds the working list for the chosen drive). From the port's opening
// to its close no render shows it offered: through the line scan, the
// connection sequence, a window's lock and unlock, an activation, a link
// failure and Init, Stop, a start-up check that fails; with one drive and
// with ten drives on a multi-drop line. Offline work offers it again.
struct LineCase {
  const char* name;
  std::int32_t connectMode;  // 1: one drive on channel 0; 0: a multi-drop line
  int drives;                // on channels 1 to `drives` of a multi-drop line
  std::int32_t entry;        // the channel list's entry that is connected
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

class DriveTypeButton : public Sequence, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DriveTypeButton, IsNeverOfferedWhileThePortIsOpen) {
  const LineCase& c = GetParam();
  context.settings.wConnectMode = c.connectMode;
  line.drives.clear();
  if (c.connectMode == 1) {
    line.drives[0] = "TEV-J6-0100-STD1-C";
  } else {
    for (std::int32_t ch = 1; ch <= c.drives; ++ch) line.drives[ch] = "TEV-J6-0100-STD1-C";
  }
  std::string moment = "the start";
  std::vector<std::string> offered;
  // Checks the button at each render and not only after each step, so a short appearance in the
  // middle of a sequence is caught too. model_ is still null while the constructor runs.
  host.onRender = [&] {
    if (!model_ || !context.connection.boPortOpen || !model_->view().controls.usable(C::tbDrvType)) return;
    // Stores each moment once, however many renders fall into it.
    if (offered.empty() || offered.back() != moment) offered.push_back(moment);
  };
  // The look ends with the case, however it ends.
  struct Unhook {
    FakeMainHost& host;
    // An ASSERT returns from the test early. The destructor still takes the hook off, which refers
    // to moment and offered in this scope.
    ~Unhook() { host.onRender = {}; }
  } unhook{host};
  MainModel& m = start();
  EXPECT_TRUE(m.view().controls.usable(C::tbDrvType)) << "offline work offers it";
  const auto windowOpens = [&m] {
    m.lockMenu();
    m.unlockMenu();
  };
  moment = "the port opens and the line is scanned";
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);
  // A line of one drive leaves the list empty, so the expected size is 0 there and 10 for the
  // multi-drop line.
  ASSERT_EQ(m.view().channels.size(), c.connectMode == 1 ? 0u : static_cast<std::size_t>(c.drives));
  moment = "a window opens with the port open";
  windowOpens();
  moment = "the connection sequence";
  // On the line of ten, entry 6 is channel 7, as the list starts with channel 1. On the line of
  // one drive the list is empty and the connection uses channel 0.
  m.cmbChClick(c.entry);
  m.cmdChOpeClick();
  deliverUploads();
  ASSERT_EQ(m.sequence().state(), State::Connected);
  moment = "a window opens while connected";
  windowOpens();
  moment = "an activation while connected";
  m.Activate();
  moment = "a link failure";
  // Uses the connected channel, which is 0 or 7 depending on the case. An error on another channel
  // would not be this connection's failure.
  m.OnError(context.settings.wActiveCh, amp::RET_TIMEOUT);
  ASSERT_TRUE(context.connection.boReinitNeeded);
  moment = "Init";
  m.cmdInitClick();
  ASSERT_FALSE(context.connection.boReinitNeeded);
  moment = "Stop";
  m.cmdChOpeClick();
  ASSERT_FALSE(context.connection.boChActive);
  moment = "a start-up check that fails";
  // Clears bit 0 of the status register, so the next start ends in restricted operation without
  // any uploads.
  line.reg1 = 0x20;
  m.cmdChOpeClick();
  ASSERT_EQ(m.sequence().state(), State::Restricted);
  moment = "a window opens in restricted operation";
  windowOpens();
  moment = "Stop after restricted operation";
  m.cmdChOpeClick();
  moment = "the port closes";
  m.optPortOffClick();
  ASSERT_FALSE(context.connection.boPortOpen);
  // The text is built only when the check fails, and then lists each moment at which the button
  // was offered.
  EXPECT_TRUE(offered.empty()) << [&] {
    std::string all;
    for (const std::string& o : offered) all += "\n  " + o;
    return "the drive-type button was offered with the port open:" + all;
  }();
  EXPECT_TRUE(m.view().controls.usable(C::tbDrvType)) << "offline work offers it again";
}

INSTANTIATE_TEST_SUITE_P(Lines, DriveTypeButton,
                         ::testing::Values(LineCase{"OneDrive", 1, 1, 0}, LineCase{"TenDrivesOnAMultiDropLine", 0, 10, 6}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(MainModelTest, AFamilyFileThatFailsInPhase6EndsTheProgramAfterItsMessage) {
  line.drives = {{0, "TEV-L6-0200-STD1-C"}};
  MainModel& m = start();
  openPort();
  // Replaced after start(), so start-up loaded its files without trouble. The second step fails
  // only once the L6 name has set the family to 1, which puts the failure inside the sequence.
  steps = {{"Parameter Files", [] { return 0; }},
           {"Command Files", [this] { return context.drive.wDriveFamily == 1 ? -1 : 0; }}};
  m.cmdChOpeClick();
  EXPECT_EQ(m.sequence().state(), State::Fatal);
  EXPECT_TRUE(host.ended);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Command Files"), std::string::npos) << host.messages[0];
}

TEST_F(MainModelTest, ATableNameFileFailingInPhase6IsNamedDataFiles) {
  line.drives = {{0, "TEV-L6-0200-STD1-C"}};
  MainModel& m = start();
  openPort();
  // The step's name is not what the message shows: "Table name Files" is told to the user as "Data
  // Files".
  steps = {{"Table name Files", [this] { return context.drive.wDriveFamily == 1 ? -1 : 0; }}};
  m.cmdChOpeClick();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Data Files"), std::string::npos) << host.messages[0];
}

TEST_F(MainModelTest, AClosePostponedForQueuedEventsWaitsThenShutsDownAndSavesThePosition) {
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  MainModel& m = start();
  openPort();
  // Two events are still queued on the control. The close is put off with the quit timer running,
  // and each tick asks again until the queue is empty.
  line.eventQueue = 2;
  EXPECT_EQ(m.QueryUnload(), CloseDecision::Postpone);
  EXPECT_TRUE(host.quitTimer);
  EXPECT_TRUE(m.boClosing());
  EXPECT_FALSE(m.QuitTimerTick());
  // The tick that finds the queue empty returns true and stops the timer. Only then can
  // QueryUnload() be asked again and proceed.
  line.eventQueue = 0;
  EXPECT_TRUE(m.QuitTimerTick());
  EXPECT_FALSE(host.quitTimer);
  // Set between the two close requests, so finding it in the file proves that the settings are
  // written at the second one.
  context.settings.udWindowRects[0] = {150, 300, 6000, 4500};
  EXPECT_EQ(m.QueryUnload(), CloseDecision::Proceed);
  EXPECT_TRUE(logged(host, "saveRect"));
  EXPECT_GE(amp->count(amp::kClosePort), 1);
  EXPECT_FALSE(context.connection.boPortOpen);
  settings::Store store(settings::userFile());
  ASSERT_TRUE(store.load());
  services::AppSettings read;
  services::readSettings(store, 1, read);
  EXPECT_EQ(read.udWindowRects[0], (services::WindowRect{150, 300, 6000, 4500}));
  // The waits of the whole test are compared in order: one of 500 and then three of 200.
  EXPECT_EQ(waits, (std::vector<int>{500, 200, 200, 200}));
}

// Settings that cannot be written at the end are told once, with the file and
// the system's reason; a write failure is injected (the tests may run as the
// superuser, whom no folder refuses).
TEST_F(MainModelTest, SettingsThatCannotBeSavedAtTheEndAreToldOnceWithTheReason) {
  services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
  // SetUp has emptied the message table, so the full texts have to be loaded before they can be
  // compared.
  services::wLoadMsgCsv(context.texts.msg);
  const std::string file = settings::userFile().string();
  enum class Fault { None, Write, Rename, ReadOnlyFile };
  struct Case {
    const char* name;
    Fault fault;
    std::string message;  // "" when nothing is told
  };
  const Case cases[] = {
      {"saved", Fault::None, ""},
      {"the write fails", Fault::Write, "The settings were not saved to \"" + file + "\" (Input/output error)."},
      {"the replace fails", Fault::Rename, "The settings were not saved to \"" + file + "\" (Input/output error)."},
      {"a read-only file", Fault::ReadOnlyFile,
       "The settings were not saved to \"" + file + "\" (the file is read-only)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file, so what an earlier case saved cannot pass for a successful
    // save of this one.
    std::filesystem::remove(file);
    if (c.fault == Fault::ReadOnlyFile) {
      // The file has to exist before its write bits can be taken away.
      ASSERT_TRUE(settings::Store(file).save());
      // The store refuses a file without write bits for every user itself.
      std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    }
    // Chosen for each case but used only when a fault is wanted. For None and ReadOnlyFile the
    // first test in the hook or the store's own check decides.
    const atomicfile::Stage stage = c.fault == Fault::Rename ? atomicfile::Stage::Rename : atomicfile::Stage::Write;
    // Returning false makes the stage fail, hence the negation. In the read-only case the write
    // stage would fail too, but the message shows that the store's own check came first.
    atomicfile::ScopedFault fault([&](atomicfile::Stage at, const std::filesystem::path& target) {
      return !(c.fault != Fault::None && at == stage && target == file);
    });
    host.messages.clear();
    MainModel& m = start();
    // Differs from the 10 of SetUp, so reading back 20 proves that this run wrote the file.
    context.settings.wCommT0 = 20;
    EXPECT_EQ(m.QueryUnload(), CloseDecision::Proceed) << "the program ends all the same";
    if (c.message.empty()) {
      EXPECT_TRUE(host.messages.empty());
      services::AppSettings read;
      ASSERT_TRUE(services::vLoadSettings(read));
      EXPECT_EQ(read.wCommT0, 20);
    } else {
      ASSERT_EQ(host.messages.size(), 1u) << "told once";
      EXPECT_EQ(host.messages[0], c.message);
    }
  }
  services::setProgramFolder({});
}

// A port the user opens and the system refuses falls back to Close and says
// why: held by another program (a second copy holds the real pseudo-terminal),
// missing (a mapping to no device), not allowed (injected: the tests may run
// as the superuser, whom the system never refuses), with the remedy.
TEST_F(MainModelTest, APortTheSystemRefusesFallsBackAndShowsWhy) {
  services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
  services::wLoadMsgCsv(context.texts.msg);
  serial::test::PtyPair line9;
  enum class Refusal { InUse, Missing, NotAllowed };
  struct Case {
    const char* name;
    Refusal refusal;
    std::string device;
    std::string message;
  };
  const std::string pty = line9.slavePath();
  const std::string missing = "/dev/tev-unplugged-adapter";
  const std::string login = serial::currentUserName().empty() ? "$USER" : serial::currentUserName();
  const Case cases[] = {
      {"in use", Refusal::InUse, pty,
       "COM9 (" + pty + ") is in use by another program (another copy of this program, for example). "
                        "Close that program, then open the port again."},
      {"missing", Refusal::Missing, missing,
       "COM9 (" + missing + ") was not found. Check that the adapter is plugged in, then open the port again."},
      {"not allowed", Refusal::NotAllowed, pty,
       "This user may not open COM9 (" + pty + "). Add your user to the group \"dialout\" that owns the device "
       "(sudo usermod -aG dialout " + login + "), then log out and in again."},
  };
  // Only the pseudo-terminal has a known group and mode. Other paths get the default value, as for
  // a device about which nothing is known.
  serial::ScopedDeviceAccess access([&](const std::string& path) {
    return path == pty ? serial::DeviceAccess{true, "dialout", 0660} : serial::DeviceAccess{};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::Store user(settings::userFile());
    // Maps COM9 to the device of this case. It must be saved before start(), since the mapping is
    // looked up in the user's file.
    user.setString(serial::kPortsKey, "COM9", c.device);
    ASSERT_TRUE(user.save());
    // The other program holds the line as a second copy of this one would.
    serial::OpenResult held;
    // held lives to the end of this round, so the line stays taken while the model tries to open
    // it and is free again for the next case.
    if (c.refusal == Refusal::InUse) held = serial::TtyPort::open(pty);
    serial::ScopedOpenFault refused(
        [&](const std::string& path) { return c.refusal == Refusal::NotAllowed && path == pty ? EACCES : 0; });
    portList = {"9"};
    line.portOpens = false;  // the link control cannot open it either
    host.messages.clear();
    MainModel& m = start();
    ASSERT_TRUE(host.messages.empty()) << "nothing before the user opens the port";
    openPort();
    EXPECT_FALSE(m.view().optPortOn) << "back to Close";
    EXPECT_FALSE(context.connection.boPortOpen);
    EXPECT_TRUE(context.connection.boChActive) << "offline work again";
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], c.message);
  }
  // The saved port that start-up opens again falls back without a word.
  settings::Store user(settings::userFile());
  user.setString(serial::kPortsKey, "COM9", missing);
  ASSERT_TRUE(user.save());
  // With a saved port the opening happens inside start(), not through a click. The user did not
  // ask for it, so no message may appear.
  context.settings.wComPort = 9;
  host.messages.clear();
  MainModel& m = start();
  EXPECT_FALSE(m.view().optPortOn);
  EXPECT_TRUE(host.messages.empty());
  services::setProgramFolder({});
}

// A port the user may not open: the message gives the reason and the remedy
// that the standard error stream gives (the serial layer's text for the same
// device), in the user's language. It advises joining the device's group
// only when that group reads and writes the device and grants nothing
// beyond it: never tty (write access to every user's terminal), root or an
// administrators' group, nor a group without read and write access. The
// device's group and mode are injected: the tests may run as the superuser.
TEST_F(MainModelTest, APortTheUserMayNotOpenIsToldWithTheRemedyForItsGroup) {
  services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
  services::wLoadMsgCsv(context.texts.msg);
  serial::test::PtyPair line9;
  const std::string pty = line9.slavePath();
  const std::string user = serial::currentUserName().empty() ? "$USER" : serial::currentUserName();
  // One remedy is compared in two places: as the end of the serial layer's text and as the end of
  // the English message, so the two cannot drift apart unnoticed.
  struct Case {
    const char* name;
    serial::DeviceAccess access;
    std::string remedy;    // English, as the standard error stream says it
    std::string japanese;  // the remedy of the Japanese message
  };
  const std::string askAccess = "Ask the administrator for read and write access to the device.";
  const Case cases[] = {
      {"group dialout", {true, "dialout", 0660},
       "Add your user to the group \"dialout\" that owns the device (sudo usermod -aG dialout " + user +
           "), then log out and in again.",
       "デバイスを所有するグループ「dialout」にユーザーを追加し (sudo usermod -aG dialout " + user +
           ")、ログアウトしてもう一度ログインしてください。"},
      {"group tty", {true, "tty", 0620},
       "The device belongs to the group \"tty\", which is not a group to join for a serial port: it grants more "
       "than the port. Ask the administrator for read and write access to the device (for example through the "
       "group \"dialout\").",
       "デバイスはグループ「tty」に属していますが、このグループはポート以外の権限も与えるため、シリアルポートのために"
       "参加するグループではありません。デバイスの読み書きの権限を管理者に依頼してください (たとえばグループ"
       "「dialout」を通じて)。"},
      {"group root", {true, "root", 0660},
       "The device belongs to the group \"root\", which is not a group to join for a serial port: it grants more "
       "than the port. Ask the administrator for read and write access to the device (for example through the "
       "group \"dialout\").",
       "デバイスはグループ「root」に属していますが、このグループはポート以外の権限も与えるため、シリアルポートのために"
       "参加するグループではありません。デバイスの読み書きの権限を管理者に依頼してください (たとえばグループ"
       "「dialout」を通じて)。"},
      {"owner only", {true, "dialout", 0600},
       "The device belongs to the group \"dialout\", which may not read and write it, so joining that group does not "
       "help. " + askAccess,
       "デバイスはグループ「dialout」に属していますが、このグループにはデバイスの読み書きの権限がないため、グループに"
       "参加しても使えません。デバイスの読み書きの権限を管理者に依頼してください。"},
      {"group unknown", {}, askAccess, "デバイスの読み書きの権限を管理者に依頼してください。"},
  };
  settings::Store store(settings::userFile());
  store.setString(serial::kPortsKey, "COM9", pty);
  ASSERT_TRUE(store.save());
  // The refusal is the same in every case. Only the group and mode injected in the loop decide
  // which remedy is given.
  serial::ScopedOpenFault refused([&](const std::string& path) { return path == pty ? EACCES : 0; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial::ScopedDeviceAccess access([&](const std::string& path) {
      // Mode 0660 lets the group read and write, 0620 only write and 0600 neither. "owner only"
      // therefore gets no advice to join although its group is dialout.
      return path == pty ? c.access : serial::DeviceAccess{};
    });
    // What the standard error stream says of this device.
    const serial::OpenResult opened = serial::TtyPort::openQuietly(pty);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error, "No permission to open serial device \"" + pty + "\". " + c.remedy);
    // Each language gets a fresh model, because the message is made from the texts of the language
    // set at that moment.
    for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
      SCOPED_TRACE(language);
      context.settings.wLanguage = language;
      portList = {"9"};
      line.portOpens = false;
      host.messages.clear();
      start();
      openPort();
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0], language == services::kLanguageEnglish
                                      ? "This user may not open COM9 (" + pty + "). " + c.remedy
                                      : "このユーザーにはCOM9 (" + pty + ")を開く権限がありません。" + c.japanese);
    }
  }
  // Puts back the language the loop left on Japanese.
  context.settings.wLanguage = services::kLanguageEnglish;
  services::setProgramFolder({});
}

struct LoadCase {
  const char* name;
  std::int32_t language;
  std::int32_t family;
  // Compared with the current language at each run of the step: 1 means it succeeds in English at
  // once, 0 only after the fallback to Japanese, and -1 in neither.
  std::int32_t monFailsUntilLanguage;  // MON fails while the language is not this (-1: always)
  bool extFails;
  bool loads;
  std::vector<std::string> messages;   // groups named, in order
  std::int32_t finalLanguage;
  std::int32_t finalFamily;
};

// Traced for "L6 family": MON fails with language 1, one message is shown, language becomes 0 and
// family -1, and the second run succeeds. With family 0 only the language changes. When no
// fallback is left, a further failure ends the program.
TEST_F(MainModelTest, StartUpDefinitionFilesAndTheirFallbacks) {
  const LoadCase cases[] = {
      {"all files present", 1, -1, 1, false, true, {}, 1, -1},
      {"missing English MON: retried in Japanese", 1, -1, 0, false, true, {"Monitor Files"}, 0, -1},
      {"MON missing in Japanese too: the program ends", 1, -1, -1, false, false, {"Monitor Files", "Monitor Files"}, 0,
       -1},
      {"missing ADDMON ends at once", 1, -1, 1, true, false, {"ExtMonitor Files"}, 1, -1},
      {"Japanese start with MON missing ends", 0, -1, -1, false, false, {"Monitor Files"}, 0, -1},
      {"J6 family: only the language falls back", 1, 0, 0, false, true, {"Monitor Files"}, 0, 0},
      {"L6 family: the default folder in Japanese", 1, 1, 0, false, true, {"Monitor Files"}, 0, -1},
      {"N6 family in Japanese: the default folder, then the end", 0, 2, -1, false, false,
       {"Monitor Files", "Monitor Files"}, 0, -1},
  };
  for (const auto& c : cases) {
    // The context is shared by all the cases and changed by the fallbacks, so both inputs are set
    // anew each time.
    context.settings.wLanguage = c.language;
    context.drive.wDriveFamily = c.family;
    std::vector<std::string> order;
    steps = {
        {"Parameter Files", [&] { order.push_back("PARAM"); return 0; }},
        {"Monitor Files", [&, c] {
           order.push_back("MON");
           const std::int32_t lang = context.settings.wLanguage;
           // The language is read at the moment of the call, so a retry after the fallback sees
           // the new one.
           return c.monFailsUntilLanguage >= 0 && lang == c.monFailsUntilLanguage ? 0 : -1;
         }},
        {"ExtMonitor Files", [&, c] { order.push_back("ADDMON"); return c.extFails ? -1 : 0; }},
    };
    // A host of its own for each case, so its messages and its ended flag hold nothing from the
    // case before.
    FakeMainHost fresh;
    MainModel m(fresh, context, options());
    EXPECT_EQ(m.Load(), c.loads) << c.name;
    EXPECT_EQ(fresh.ended, !c.loads) << c.name;
    ASSERT_EQ(fresh.messages.size(), c.messages.size()) << c.name;
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_NE(fresh.messages[i].find(c.messages[i]), std::string::npos) << c.name << ": " << fresh.messages[i];
    }
    EXPECT_EQ(context.settings.wLanguage, c.finalLanguage) << c.name;
    EXPECT_EQ(context.drive.wDriveFamily, c.finalFamily) << c.name;
    // Checks only the first step run. The order of the rest differs between the cases, as a retry
    // runs steps again.
    EXPECT_EQ(order.front(), "PARAM") << c.name;
  }
}

TEST_F(MainModelTest, AReloadWithAnOpenPortKeepsTheDefinitions) {
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  MainModel& m = start();
  openPort();
  int loads = 0;
  // Counts the runs of a step put in after the port was opened. It stays at 0 because Load()
  // returns true without reading the files while a port is open.
  steps = {{"Parameter Files", [&] { ++loads; return 0; }}};
  EXPECT_TRUE(m.Load());
  EXPECT_EQ(loads, 0);
}

// The identity is the part before the first colon and the sum the part after the last. "A:B:C:D"
// thus gives "B:C" as version, and "A:B", with one colon in both roles, gives an empty version.
TEST(DriveIdentitySplit, VersionTextAtItsFirstAndLastColon) {
  struct Case {
    const char* text;
    const char* id;
    const char* ver;
    const char* sum;
  };
  const Case cases[] = {
      {"TEVJ6A:1.02:3FA0", "TEVJ6A", "1.02", "3FA0"},
      {"A:B:C:D", "A", "B:C", "D"},
      {"A:B", "A", "", "B"},
      {"ABC", "ABC", "", ""},
      {"", "old", "old", "old"},
  };
  for (const auto& c : cases) {
    services::DriveGlobals drive;
    // Filled with "old" so that a field left alone can be told from one set to empty: an empty
    // text changes nothing, while "ABC" without a colon clears version and sum.
    drive.csDriveId = drive.csDriveVer = drive.csRomSum = "old";
    splitVersionText(c.text, drive);
    EXPECT_EQ(drive.csDriveId, c.id) << c.text;
    EXPECT_EQ(drive.csDriveVer, c.ver) << c.text;
    EXPECT_EQ(drive.csRomSum, c.sum) << c.text;
  }
}

}  // namespace
}  // namespace tev::shell::testing
