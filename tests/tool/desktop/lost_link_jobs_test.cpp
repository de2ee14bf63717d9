// Drive jobs that a lost link cuts off: each row starts a job of a window
// (the alarm monitor's reset, the oscilloscope's capture), and the link fails
// under it: the drive's answer is lost, or the line hangs up while the drive
// records. The link gives the drive up, the main window closes the drive's
// windows, and exactly one message tells it: it names the job (the window's
// caption in the language in use), says what the drive may have taken of
// the request in flight, and says to press Init, in English and in Japanese.
// The message is drawn into the screenshot folder as the program shows it.
//
// A job joins by a row of kLostLinkJobs.

#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "link/control/amp.h"
#include "link/engine/link_engine.h"
#include "tests/drivesim/sim_streams.h"
#include "tests/support/screenshot.h"
#include "tests/tool/desktop/desktop_fixture.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/terminal/alarm_monitor_window.h"

namespace tev::shell::testing {
namespace {

class LostLinkJobsTest;

constexpr std::uint16_t kAlarmReset = 0x4004;

// A job of a window, the failure of the link under it, and what the user must read.
struct LostLinkJob {
  const char* name;
  std::int32_t language;
  int cycleMs;
  const char* menuButton;  // the main window's button that opens the window
  const char* window;      // the window it opens
  const char* closing;     // a second window of the job that closes with it (null: none)
  // Readies the program before the connection (null: nothing).
  std::function<void(LostLinkJobsTest&)> before;
  // Readies the connected drive before the window opens (null: nothing).
  std::function<void(drivesim::SimDrive&)> arrange;
  // Starts the job in the opened window and fails the link under it.
  std::function<void(LostLinkJobsTest&)> cut;
  // The one message, as the user reads it.
  std::string message;
  // What else must hold after the loss (null: nothing).
  std::function<void(LostLinkJobsTest&)> check = nullptr;
};

std::ostream& operator<<(std::ostream& out, const LostLinkJob& row) { return out << row.name; }

class LostLinkJobsTest : public DesktopTest, public ::testing::WithParamInterface<LostLinkJob> {
 public:
  using DesktopTest::context;
  using DesktopTest::kWaitMs;
  using DesktopTest::line;
  using DesktopTest::sim;
  using DesktopTest::waitFor;

  template <typename W>
  static W* shown(const char* name) {
    return qobject_cast<W*>(ui::WindowList::instance().find(name));
  }

 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(GetParam().cycleMs, true));
  }
};

// A drive with an alarm that Clear resets.
void withAnAlarm(drivesim::SimDrive& d) { d.raiseAlarm(16, 1); }

// The alarm monitor's Clear, whose answer the line loses: the drive resets
// the alarm, the program never learns it.
void clearWithTheAnswerLost(LostLinkJobsTest& t) {
  auto* w = LostLinkJobsTest::shown<terminal::AlarmMonitorWindow>("frmMonAlarm");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(t.waitFor([w] { return w->model().rows().size() == 1; }, LostLinkJobsTest::kWaitMs))
      << "the monitor lists the drive's alarm";
  t.sim([](drivesim::SimDrive& d) { return d.faults().loseAnswerCode = kAlarmReset; });
  QPushButton* clear = w->controls().get<QPushButton>("cmdClear");
  // Clicked from the event loop: the click's handler waits for the drive.
  QTimer::singleShot(0, clear, [clear] {
    clear->window()->activateWindow();
    QTest::mouseClick(clear, Qt::LeftButton);
  });
}

// The oscilloscope as its capture preset #00 leaves it: a capture of 50 ms
// per division, NORMAL, on the rising edge of CH2 (the speed command) at
// 100, which a drive at rest never reaches: the drive records until the
// trigger comes.
void capturePreset(LostLinkJobsTest&) {
  scope::Oscillo s;
  s.vDefaultScopeChannels();
  s.vDefaultScopeTrigger();
  for (std::size_t i = 0; i < 3; ++i) {
    scope::ScopeChannelSetting& ch = s.udScopeChannels[i];
    ch.boOn = scope::kFlagOn;
    ch.boDisplay = scope::kFlagOn;
    ch.wSource = 300 + static_cast<std::int32_t>(i);
  }
  scope::ScopeTriggerSetting& trigger = s.udScopeTrigger;
  trigger.wTimeDiv = 50;
  trigger.wTrigMode = 1;
  trigger.wTrigEdge = 1;
  trigger.wTrigCh = 1;
  trigger.wTrigStyle = 1;
  trigger.dTrigLevel = 100.0;
  trigger.wTrigPosi = 2;
  ASSERT_EQ(s.wSaveWaveSet(0), 0);
  ASSERT_EQ(s.wSaveTriggerSet(0), 0);
}

// START in capture mode; the line hangs up while the drive records, before
// the upload.
void captureCutWhileRecording(LostLinkJobsTest& t) {
  auto* panel = LostLinkJobsTest::shown<scope::ScopePanelWindow>("frmOscilloC");
  ASSERT_NE(panel, nullptr);
  QPushButton* start = panel->controls().get<QPushButton>("cmdAction");
  ASSERT_TRUE(t.waitFor([start] { return start->isEnabled(); }, LostLinkJobsTest::kWaitMs));
  QTest::mouseClick(start, Qt::LeftButton);
  ASSERT_TRUE(t.waitFor(
      [&] {
        return panel->session().acquisition().boLogStop() && t.sim([](drivesim::SimDrive& d) {
          return d.state().streams.capture.status == drivesim::CaptureState::Status::Recording;
        });
      },
      LostLinkJobsTest::kWaitMs))
      << "the drive records the capture: the run "
      << (panel->session().acquisition().boLogStop() ? "waits" : "does not wait") << " for it, the drive's capture "
      << "status is " << t.sim([](drivesim::SimDrive& d) { return static_cast<int>(d.state().streams.capture.status); })
      << " (0 idle, 1 recording, 2 done), the link "
      << (t.context.connection.boReinitNeeded ? "was given up" : "is up");
  t.line->hangUp();
}

const LostLinkJob kLostLinkJobs[] = {
    {"AlarmResetWhoseAnswerIsLost", services::kLanguageEnglish, 50, "cmdDspAlarm", "frmMonAlarm", nullptr, nullptr,
     withAnAlarm, clearWithTheAnswerLost,
     "Alarm monitor stopped: the link to the drive was lost.\n"
     "Not known whether the drive took it (sent, but no answer came): alarm reset.\n"
     "Press Init in the main window to connect again before you start it again.",
     [](LostLinkJobsTest& t) {
       EXPECT_FALSE(t.sim([](drivesim::SimDrive& d) { return d.state().alarms.any(); }))
           << "the drive did reset the alarm";
     }},
    {"AlarmResetWhoseAnswerIsLost_ja", services::kLanguageJapanese, 50, "cmdDspAlarm", "frmMonAlarm", nullptr, nullptr,
     withAnAlarm, clearWithTheAnswerLost,
     "ドライバとの通信が切断されたため、アラームモニタを停止しました。\n"
     "ドライバが受け付けたかどうか不明 (送信後、応答なし): アラームリセット。\n"
     "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。"},
    {"OscilloscopeCaptureCutWhileTheDriveRecords", services::kLanguageEnglish, 10, "cmdDspOscillo", "frmOscilloB",
     "frmOscilloC", capturePreset, nullptr, captureCutWhileRecording,
     "Oscilloscope stopped: the link to the drive was lost.\n"
     "Press Init in the main window to connect again before you start it again."},
    {"OscilloscopeCaptureCutWhileTheDriveRecords_ja", services::kLanguageJapanese, 10, "cmdDspOscillo", "frmOscilloB",
     "frmOscilloC", capturePreset, nullptr, captureCutWhileRecording,
     "ドライバとの通信が切断されたため、オシロスコープを停止しました。\n"
     "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。"},
};

TEST_P(LostLinkJobsTest, OneMessageNamesTheJobAndInit) {
  const LostLinkJob& row = GetParam();
  // The link gives up on a request the drive holds after 3 s (the product's
  // limit is 10 s).
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(3000)};
  control = std::make_shared<::tev::link::control::Amp>();
  context.settings.wLanguage = row.language;
  if (row.before) {
    ASSERT_NO_FATAL_FAILURE(row.before(*this));
  }
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  if (row.arrange) sim([&row](drivesim::SimDrive& d) { return (row.arrange(d), 0); });
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu(row.menuButton, row.window);
  ASSERT_TRUE(opened) << row.window;
  const std::size_t before = messages->messages.size();

  ASSERT_NO_FATAL_FAILURE(row.cut(*this));
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kWaitMs)) << "the link gives the drive up";
  ASSERT_TRUE(waitFor(
      [&] {
        const ui::WindowList& windows = ui::WindowList::instance();
        return !windows.isShown(row.window) && (!row.closing || !windows.isShown(row.closing));
      },
      kWaitMs))
      << "the drive's windows close";
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() > before; }, kWaitMs))
      << "the main window tells the lost link";
  // Nothing of the job is left to tell anything later: no work, no job
  // under way, no stop to retry; what is still posted runs before the count.
  ASSERT_TRUE(waitFor(
      [&] {
        return !context.jobs.running() && context.jobs.underWay().empty() && !context.stopKeeper.pending();
      },
      kWaitMs))
      << "the job has ended";
  QCoreApplication::sendPostedEvents();
  const std::vector<std::string> told(messages->messages.begin() + static_cast<std::ptrdiff_t>(before),
                                      messages->messages.end());
  ASSERT_EQ(told.size(), 1u) << "exactly one message";
  EXPECT_EQ(told[0], row.message);
  if (row.check) row.check(*this);

  // The message as the program shows it, and the main window after it.
  windows::MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), services::kMbOk, services::uiText(told[0]), nullptr);
  box.show();
  tev::testing::saveScreenshot(box, std::string("desktop_lost_link_") + row.name + ".png");
  box.close();
  tev::testing::saveScreenshot(*window, std::string("desktop_lost_link_") + row.name + "_main.png");
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
}

INSTANTIATE_TEST_SUITE_P(Jobs, LostLinkJobsTest, ::testing::ValuesIn(kLostLinkJobs),
                         [](const ::testing::TestParamInfo<LostLinkJob>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::shell::testing
