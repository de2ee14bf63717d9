// The main window after a start that fails on a multi-drop line, through the
// real link control against the simulator: drives at addresses 0, 3 and 5
// (channels CH0, CH3 and CH5; the one on CH3 runs without a motor). The user
// connects to CH3, stops, chooses CH5 in the channel list and presses start;
// the drive on CH5 fails one phase per row. After the failure the window shows
// the channel in use and nothing of the drive on CH3 (its name, its yellow
// lamp, its wizard button), restricted operation offers the terminal button
// alone, and the connection-error window says that a drive that did not
// answer does not answer, not that it is not ready, naming its channel as the
// channel list does. Pictures of the main
// window and of the error window after the silent drive, in English and in
// Japanese.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "tests/drivesim/drive_state.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/recording_windows.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/qt/localize.h"
#include "tool/terminal/terminal_install.h"

namespace tev::shell::testing {
namespace {

using C = MainControl;
using State = ConnectionSequence::State;

constexpr std::int32_t kIndexCh3 = 1;  // entries of the channel list: CH0, CH3, CH5
constexpr std::int32_t kIndexCh5 = 2;

enum class Fault {
  SilentAtStatusRead,  // takes the INI of the channel's opening, then falls silent at the status read
  NotReady,            // answers, with a major alarm: status register 1 bit 0 clear
  SilentAtIoCounts,    // falls silent at the I/O-count read (phase 10)
};

struct ChannelInUseRow {
  const char* name;
  Fault fault;
  std::int32_t language;
  State state;
  std::int32_t phase;
  const char* picture;  // base name of the pictures ("": none)
};

const ChannelInUseRow kRows[] = {
    {"silent drive", Fault::SilentAtStatusRead, services::kLanguageEnglish, State::Restricted,
     ConnectionSequence::kPhaseCheckStatus, "frmMain-failed-start-silent-drive"},
    {"silent drive, Japanese", Fault::SilentAtStatusRead, services::kLanguageJapanese, State::Restricted,
     ConnectionSequence::kPhaseCheckStatus, "frmMain-failed-start-silent-drive_ja"},
    {"drive not ready", Fault::NotReady, services::kLanguageEnglish, State::Restricted,
     ConnectionSequence::kPhaseCheckStatus, ""},
    {"silent at the I/O counts", Fault::SilentAtIoCounts, services::kLanguageEnglish, State::Inactive,
     ConnectionSequence::kPhaseIoCount, ""},
};

class ChannelInUseE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    context.commonWindows = errors;
    // The terminal, the one window restricted operation offers.
    terminal::installTerminalWindows(context);
  }
  void TearDown() override {
    window.reset();
    terminal::uninstallTerminalWindows();
    SimulatorTest::TearDown();
  }

  // Chooses entry `index` of the channel list with the arrow keys, as a user would.
  void chooseChannel(std::int32_t index) {
    auto* list = window->controls().get<QComboBox>("cmbCh");
    ASSERT_TRUE(list->isEnabled());
    list->setFocus();
    while (list->currentIndex() != index) {
      const int before = list->currentIndex();
      QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
      ASSERT_NE(list->currentIndex(), before);
    }
    ASSERT_EQ(window->model().view().channelIndex, index);
  }
  void pressStartStop() {
    QPushButton* b = window->controls().get<QPushButton>("cmdChOpe");
    ASSERT_TRUE(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active(); }, 30000));
  }
  void setLanguage(std::int32_t language) {
    context.settings.wLanguage = language;
    services::vLocalizeForm(window.get());
    window->render();
  }

  std::shared_ptr<RecordingWindows> errors = std::make_shared<RecordingWindows>(
      [this]() -> windows::ShellAccess& { return *context.shellAccess; });
};

TEST_F(ChannelInUseE2E, AfterAFailedStartTheMainWindowShowsTheChannelInUseAndNothingOfTheFormerDrive) {
  context.settings.wConnectMode = 0;
  startLine([](drivesim::SimLine& l) {
    l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    drivesim::DrivePreset withoutMotor = drivesim::DrivePreset::of(drivesim::Family::J6);
    withoutMotor.motorless = true;
    l.addDrive(3, withoutMotor);
    l.addDrive(5, drivesim::DrivePreset::of(drivesim::Family::L6));
  });
  MainWindow& w = startWindow();
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);
  const std::vector<ChannelEntry>& channels = w.model().view().channels;
  ASSERT_EQ(channels.size(), 3u);
  const std::string ch3 = channels[kIndexCh3].text;
  const std::string ch5 = channels[kIndexCh5].text;
  ASSERT_EQ(ch3.rfind("CH3:TEV-J6-", 0), 0u) << ch3;
  ASSERT_EQ(ch5.rfind("CH5:TEV-L6-", 0), 0u) << ch5;

  for (const ChannelInUseRow& row : kRows) {
    SCOPED_TRACE(row.name);
    setLanguage(row.language);
    // Connected to CH3 and stopped again.
    ASSERT_NO_FATAL_FAILURE(chooseChannel(kIndexCh3));
    ASSERT_NO_FATAL_FAILURE(pressStartStop());
    ASSERT_EQ(w.model().sequence().state(), State::Connected);
    ASSERT_EQ(w.controls().get<QLabel>("lblDriver2")->text().toStdString(), ch3);
    ASSERT_EQ(w.model().view().mode1, Lamp::Yellow) << "the drive on CH3 runs without a motor";
    ASSERT_TRUE(w.model().view().controls[C::cmdServoWiz].enabled);
    ASSERT_NO_FATAL_FAILURE(pressStartStop());
    ASSERT_FALSE(context.connection.boChActive);

    line->withDrive(5, [&row](drivesim::SimDrive& d) {
      switch (row.fault) {
        case Fault::SilentAtStatusRead: d.faults().muteAtCode = 0x3000; break;  // GetParam
        case Fault::NotReady: d.raiseAlarm(16, 1); break;                       // overcurrent, a major fault
        case Fault::SilentAtIoCounts: d.faults().muteAtCode = 0x4054; break;
      }
    });
    errors->errorReports.clear();
    errors->errorPicture = row.picture[0] ? std::string(row.picture) + "-error.png" : std::string();
    ASSERT_NO_FATAL_FAILURE(chooseChannel(kIndexCh5));
    ASSERT_NO_FATAL_FAILURE(pressStartStop());
    EXPECT_EQ(w.model().sequence().state(), row.state);
    EXPECT_EQ(w.model().sequence().wInitPhase(), row.phase);

    // What the window shows after the error window's OK.
    const ui::ControlMap& c = w.controls();
    const bool restricted = row.state == State::Restricted;
    EXPECT_EQ(w.model().view().mode1, Lamp::Black) << "no lamp of the drive on CH3";
    EXPECT_EQ(w.model().view().mode2, Lamp::Black);
    EXPECT_EQ(c.get<QLabel>("lblDriver")->text().toStdString(), "");
    EXPECT_EQ(c.find("lblDriver2")->isVisibleTo(&w), restricted);
    EXPECT_EQ(c.find("cmbCh")->isVisibleTo(&w), !restricted);
    EXPECT_EQ(c.get<QLabel>("lblDriver2")->text().toStdString(), restricted ? ch5 : "");
    // The buttons as the rules set them (the windows they open are not
    // registered here, so the window itself keeps them all off).
    const MainControls& rules = w.model().view().controls;
    EXPECT_FALSE(rules[C::cmdServoWiz].enabled) << "no wizard of the drive on CH3";
    if (restricted) {
      for (C button : {C::cmdOpeOpe, C::cmdSetParam, C::cmdSetTable, C::cmdSetIO, C::cmdDspOscillo, C::cmdDspParam,
                       C::cmdDspIO, C::cmdDspAxis, C::cmdDspAlarm, C::cmdDspFFT, C::cmdDspFRA, C::cmdMntParam,
                       C::cmdMntTable, C::cmdMntIO, C::cmdMntBackup, C::cmdMntVersion}) {
        EXPECT_FALSE(rules[button].enabled) << mainControlName(button);
      }
      EXPECT_TRUE(w.controlEnabled(C::cmdOpeTerm)) << "the terminal alone";
      EXPECT_EQ(w.controlEnabled(C::cmdInit), row.fault == Fault::SilentAtStatusRead)
          << "the link of a drive that did not answer has failed: Init is offered";
      EXPECT_EQ(rules[C::fmTools].visible, row.fault == Fault::NotReady)
          << "the Tools frame by the status register of the drive on CH5 (bit 5), unread for a silent one";
      ASSERT_EQ(errors->errorReports.size(), 1u);
      const std::string& report = errors->errorReports[0];
      const std::string notReady = services::csGetMsgText(windows::kMsgDriveNotReady);
      const std::string noAnswer = services::csGetMsgText(ConnectionSequence::kMsgNoAnswer);
      // The report names the channel as the channel list does, also for a
      // drive that never answered.
      if (row.fault == Fault::NotReady) {
        EXPECT_EQ(report.rfind(ch5 + "\r\nGetStatusReg1\r\n" + notReady + "\r\n", 0), 0u) << report;
        EXPECT_NE(report.find("ERR16.1 Overcurrent\r\n"), std::string::npos) << report;
        EXPECT_EQ(report.find(noAnswer), std::string::npos) << report;
      } else {
        EXPECT_EQ(report, ch5 + "\r\nGetStatusReg1\r\n" + noAnswer + "\r\n")
            << "not \"not ready\": the drive never answered";
      }
    } else {
      EXPECT_TRUE(errors->errorReports.empty());
    }
    if (row.picture[0]) tev::testing::saveScreenshot(w, std::string(row.picture) + ".png");

    // Later activations read the motor-less state from the drive in use: the
    // lamps stay dark for a drive that does not answer and show the state of
    // one that does (the drive on CH5 has its motor).
    w.runActivation();  // the first one finds the progress window gone
    w.runActivation();
    const Lamp expected = row.fault == Fault::NotReady ? Lamp::Green : Lamp::Black;
    EXPECT_EQ(w.model().view().mode1, expected);
    EXPECT_EQ(w.model().view().mode2, expected);

    line->withDrive(5, [](drivesim::SimDrive& d) {
      d.faults().muteAtCode = -1;
      d.unmute();
      d.state().alarms.current.clear();
      d.markChanged();
    });
    if (context.connection.boChActive) {
      ASSERT_NO_FATAL_FAILURE(pressStartStop());
    }
  }
  setLanguage(services::kLanguageEnglish);
}

}  // namespace
}  // namespace tev::shell::testing
