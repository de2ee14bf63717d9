// The main window after a start that fails, on a multi-drop line whose
// drives sit on channels 1, 4 and 6 (shown as CH0, CH3 and CH5): connected to
// CH3 (a drive without a motor: yellow lamp, Tools frame shown), stopped, then
// started on CH5, whose drive fails one phase of the connection sequence per
// row. Whatever the phase, the window shows the channel in use and nothing of
// the drive on CH3: not its name, not its lamps, not its wizard button; in
// restricted operation the terminal button alone is offered; a drive that did
// not answer is reported so, not as a drive that is not ready, and its
// channel's failed link offers Init. Every render
// of the failing run is looked at, not only the end.
#include <functional>
#include <string>
#include <vector>

#include "tests/tool/shell/main_fixture.h"
#include "tool/shell/main/main_model.h"

namespace tev::shell::testing {
namespace {

using C = MainControl;
using State = ConnectionSequence::State;

constexpr const char* kBaseCh0 = "TEV-J6-0100-STD1-C";
constexpr const char* kBaseCh3 = "TEV-L6-0200-STD3-P";
constexpr const char* kBaseCh5 = "TEV-J6-0400-STD1-S";
constexpr std::int32_t kIndexCh3 = 1;  // entries of the channel list
constexpr std::int32_t kIndexCh5 = 2;

struct FailedStartRow {
  const char* name;
  // Makes the drive on CH5 fail (the line and the control already answer as
  // a drive that passes every phase).
  std::function<void(ScriptedLine&, FakeAmp&)> fail;
  bool abortUpload;  // the parameter-list upload is aborted by the link (final -1)
  std::int32_t phase;
  State state;
  std::string errorText;  // what the connection-error window is given ("": not shown)
  bool toolsShown;        // the Tools frame, by bit 5 of CH5's own status register 1
};

// Message 125 of the fixture's table, below a failed check whose request got no answer.
const std::string kNoAnswerLine = "No answer.\r\n";

const FailedStartRow kFailedStarts[] = {
    {"silent from the start: the channel does not open",
     [](ScriptedLine& l, FakeAmp&) { l.drives.erase(6); }, false, ConnectionSequence::kPhaseOpenChannel,
     State::Inactive, "", false},
    {"the status read is not answered",
     [](ScriptedLine&, FakeAmp& a) { a.answers(amp::kGetParam, amp::RET_TIMEOUT); }, false,
     ConnectionSequence::kPhaseCheckStatus, State::Restricted, "GetStatusReg1\r\n" + kNoAnswerLine, false},
    {"the drive answers that it is not ready",
     [](ScriptedLine& l, FakeAmp&) { l.reg1 = 0x20; }, false, ConnectionSequence::kPhaseCheckStatus,
     State::Restricted, "GetStatusReg1\r\n", true},
    {"the T0 setting is not acknowledged",
     [](ScriptedLine&, FakeAmp& a) { a.answers(amp::kSetT0, amp::RET_ACK_TIMEOUT); }, false,
     ConnectionSequence::kPhaseSetT0, State::Restricted, "SetT0 Error\r\n" + kNoAnswerLine, true},
    {"the T0 read is not answered",
     [](ScriptedLine&, FakeAmp& a) { a.answers(amp::kGetT0, amp::RET_TIMEOUT); }, false,
     ConnectionSequence::kPhaseGetT0, State::Restricted, "GetT0 Error\r\n" + kNoAnswerLine, true},
    {"the I/O counts are not answered",
     [](ScriptedLine&, FakeAmp& a) { a.answers(amp::kGetIOCount, amp::RET_TIMEOUT); }, false,
     ConnectionSequence::kPhaseIoCount, State::Inactive, "", false},
    {"the motor-less state is not answered",
     [](ScriptedLine&, FakeAmp& a) { a.answers(amp::kReferMotorless, amp::RET_TIMEOUT); }, false,
     ConnectionSequence::kPhaseMotorless, State::Inactive, "", false},
    {"the parameter-list upload is aborted",
     [](ScriptedLine&, FakeAmp&) {}, true, ConnectionSequence::kAbortPhase, State::Inactive, "", false},
};

// The group buttons of the four menu groups and the wizard button.
const C kMenuButtons[] = {C::cmdOpeOpe,   C::cmdOpeTerm,    C::cmdSetParam,  C::cmdSetTable,  C::cmdSetIO,
                          C::cmdDspOscillo, C::cmdDspParam, C::cmdDspIO,     C::cmdDspAxis,   C::cmdDspAlarm,
                          C::cmdDspFFT,   C::cmdDspFRA,     C::cmdMntParam,  C::cmdMntTable,  C::cmdMntIO,
                          C::cmdMntBackup, C::cmdMntVersion, C::cmdServoWiz};

std::vector<std::string> enabledMenuButtons(const MainView& v) {
  std::vector<std::string> on;
  for (C c : kMenuButtons) {
    if (v.controls[c].enabled) on.emplace_back(mainControlName(c));
  }
  return on;
}

class FailedStart : public MainModelTest {
 protected:
  void SetUp() override {
    MainModelTest::SetUp();
    context.settings.wConnectMode = 0;
    line.drives = {{1, kBaseCh0}, {4, kBaseCh3}, {6, kBaseCh5}};
  }

  // Connected to CH3, whose drive runs without a motor, and stopped again.
  void connectToCh3AndStop(MainModel& m) {
    scriptLine();
    line.drives = {{1, kBaseCh0}, {4, kBaseCh3}, {6, kBaseCh5}};
    line.reg1 = 0x21;
    line.motorless = 1;
    m.cmbChClick(kIndexCh3);
    m.cmdChOpeClick();
    deliverUploads();
    ASSERT_EQ(m.sequence().state(), State::Connected);
    ASSERT_EQ(m.view().lblDriver2, std::string("CH3:") + kBaseCh3);
    ASSERT_EQ(m.view().mode1, Lamp::Yellow) << "the drive on CH3 runs without a motor";
    ASSERT_TRUE(m.view().controls[C::cmdServoWiz].enabled);
    ASSERT_TRUE(m.view().controls[C::fmTools].visible);
    m.cmdChOpeClick();
    ASSERT_FALSE(context.connection.boChActive);
    m.Activate();
  }

  // What the window shows of the drive on CH3 while its label or lamps are
  // shown: empty when nothing.
  std::string formerDriveShown(const MainModel& m) const {
    const MainView& v = m.view();
    std::string seen;
    if (v.controls[C::lblDriver2].visible && v.lblDriver2.find(kBaseCh3) != std::string::npos)
      seen += " label \"" + v.lblDriver2 + "\"";
    if (v.lblDriver.find(kBaseCh3) != std::string::npos) seen += " label \"" + v.lblDriver + "\"";
    if (v.mode1 == Lamp::Yellow) seen += " the motor-less lamp of CH3";
    if (v.controls[C::cmdServoWiz].enabled && v.controls[C::cmdServoWiz].visible) seen += " the wizard button";
    return seen;
  }
};

TEST_F(FailedStart, TheMainWindowShowsTheChannelInUseAndNothingOfTheFormerDriveAfterEveryFailingPhase) {
  MainModel& m = start();
  openPort();
  ASSERT_EQ(m.view().channels.size(), 3u);
  for (const FailedStartRow& row : kFailedStarts) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(connectToCh3AndStop(m));
    line.motorless = 0;
    row.fail(line, *amp);
    host.errorWindows.clear();
    std::vector<std::string> departures;
    host.onRender = [&] {
      const std::string seen = formerDriveShown(m);
      if (!seen.empty() && (departures.empty() || departures.back() != seen)) departures.push_back(seen);
    };
    m.cmbChClick(kIndexCh5);
    m.cmdChOpeClick();
    if (row.abortUpload) {
      ASSERT_EQ(m.sequence().state(), State::Waiting);
      record(1, 0, -1, amp::kComParamList, 0);
    }
    host.onRender = nullptr;

    EXPECT_EQ(m.sequence().state(), row.state);
    EXPECT_EQ(m.sequence().wInitPhase(), row.phase);
    EXPECT_TRUE(departures.empty()) << "shown of the drive on CH3 during the run:" << [&] {
      std::string all;
      for (const std::string& d : departures) all += "\n " + d;
      return all;
    }();
    const MainView& v = m.view();
    EXPECT_EQ(v.mode1, Lamp::Black) << "the motor-less state of the drive on CH5 was never read";
    EXPECT_EQ(v.mode2, Lamp::Black);
    EXPECT_EQ(v.lblDriver, "") << "the scan's last drive is another channel's";
    EXPECT_EQ(v.title, "TevH6 Support Tool - [No Connect]");
    if (row.state == State::Restricted) {
      ASSERT_EQ(host.errorWindows.size(), 1u);
      EXPECT_EQ(host.errorWindows[0], std::string("CH5:") + kBaseCh5 + "\r\n" + row.errorText)
          << "the report names the channel as the channel list does";
      EXPECT_EQ(context.settings.wActiveCh, 6);
      EXPECT_TRUE(v.controls[C::lblDriver2].visible);
      EXPECT_EQ(v.lblDriver2, std::string("CH5:") + kBaseCh5) << "the channel in use, as the scan named it";
      EXPECT_FALSE(v.controls[C::cmbCh].visible);
      EXPECT_EQ(enabledMenuButtons(v), std::vector<std::string>{"cmdOpeTerm"}) << "restricted operation";
      EXPECT_EQ(v.controls[C::fmTools].visible, row.toolsShown);
      EXPECT_EQ(v.controls[C::cmdDspFRA].visible, row.toolsShown);
      EXPECT_EQ(v.controls.chOpeCaptionId, kTextStop);
      const bool unanswered = row.errorText.find(kNoAnswerLine) != std::string::npos;
      EXPECT_EQ(v.controls[C::cmdInit].enabled, unanswered) << "the link of a drive that did not answer has failed";
    } else {
      EXPECT_TRUE(host.errorWindows.empty());
      EXPECT_FALSE(v.controls[C::lblDriver2].visible);
      EXPECT_EQ(v.lblDriver2, "") << "no channel is in use";
      EXPECT_TRUE(v.controls[C::cmbCh].visible);
      EXPECT_FALSE(v.controls[C::cmdServoWiz].enabled);
      EXPECT_TRUE(v.controls[C::cmdChOpe].enabled) << "a new start is offered";
    }
    // Back to the port open without a connection for the next row.
    if (context.connection.boChActive) m.cmdChOpeClick();
    m.Activate();
    ASSERT_FALSE(m.boBusy());
  }
}

}  // namespace
}  // namespace tev::shell::testing
