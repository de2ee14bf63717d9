// The status register window and the axis monitor on the offscreen platform,
// over a stand-in link control; screenshots under the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/screenshot.h"
#include "tests/tool/shell/fake_amp.h"
#include "tests/tool/shell/offline_program.h"
#include "tests/tool/ui/recording_menu_host.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/axis_monitor_window.h"
#include "tool/terminal/status_register_window.h"
#include "tool/ui/menu_host.h"

namespace tev::terminal {
namespace {

using shell::testing::FakeAmp;
namespace amp = shell::amp;

// Records the menu protocol, with how many status words the link had read
// when the menu was unlocked.
class RecordingHost : public ui::testing::RecordingMenuHost {
 public:
  // Called at the moment of the unlock, so the recorded text fixes the order of reading and
  // unlocking. It must be set before a window unlocks the menu, as calling an empty std::function
  // throws.
  std::function<int()> readsSoFar;
  void UnlockMenu(QWidget*) override { calls.push_back("UnlockMenu after " + std::to_string(readsSoFar()) + " reads"); }
};

// The axis monitor with its stream answered by the test.
class ScriptedAxisMonitor : public AxisMonitorWindow {
 public:
  using AxisMonitorWindow::AxisMonitorWindow;
  // What stopStream answers; a test sets it to -1 to have the stop refused.
  std::int32_t stopResult = 0;
  int starts = 0;
  int stops = 0;
  int kept = 0;
  // The stops handed to the program for a stream the link ended.
  std::vector<std::string> ended;
  // Runs when one is handed over, with the window as it stands then.
  std::function<void()> whenEnded;

 protected:
  // Answers success without a link, so pressAction brings the window to its running state with no
  // drive attached.
  std::int32_t startStream() override {
    ++starts;
    return 0;
  }
  std::int32_t stopStream() override {
    ++stops;
    return stopResult;
  }
  void keepRefusedStop() override { ++kept; }
  // The job is recorded before whenEnded runs, so the callback can already see it in the list.
  void stopEndedStream(const std::string& job) override {
    ended.push_back(job);
    if (whenEnded) whenEnded();
  }
};

// Gives each test its own program context, message recorder and menu host. No drive is attached
// until a test calls attachDrive, so windows built before that work from the stored registers
// alone.
class StatusWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shell::testing::ensureApplication("terminal_window_tests"); }
  // The pumping wait is replaced by one that returns at once, so waiting code neither delays a
  // test nor runs window events at that point.
  void SetUp() override {
    shell::testing::startWithEnglishTexts(context, TEV_SAMPLE_DATA_DIR, messages);
    shell::setPumpingWait([](std::chrono::milliseconds) {});
    // Looks at the member when called, not now, so a drive attached later in the test is counted;
    // without one the count is 0.
    host.readsSoFar = [this] { return amp ? amp->count(amp::kGetParam) : 0; };
    ui::setMenuHost(&host);
  }
  // The menu host, the wait, the message presenter and the program folder are set outside the
  // fixture and would outlast it. They are reset here, while the members they may refer to still
  // exist.
  void TearDown() override {
    ui::setMenuHost(nullptr);
    shell::setPumpingWait({});
    services::setMessageBoxPresenter(nullptr);
    services::setProgramFolder({});
    context.attachAmp(nullptr);
  }
  // A link whose drive answers the status values 320, 321 and 322 with `words`.
  void attachDrive(const StatusWords& words) {
    amp = std::make_shared<FakeAmp>();
    context.attachAmp(amp);
    context.connection.boPortOpen = true;
    amp->returns(amp::kGetCommandStatus, amp::RET_OK);
    // The words are captured by copy because the answer is used long after this call returns.
    // Argument 1 carries the number asked for and argument 5 takes the value.
    amp->answers(amp::kGetParam, amp::RET_OK, "", [words](std::span<automation::Variant> args) {
      const std::int32_t number = FakeAmp::in(args, 1);
      const std::uint32_t value = number == 320 ? words.reg1 : number == 321 ? words.reg2 : words.reg3;
      // The value travels as a signed number with the same bits: 0xC8000000 goes out negative, and
      // the window must still show 200 for its top byte.
      FakeAmp::out(args, 5, automation::Variant(static_cast<std::int32_t>(value)));
    });
  }
  // Writes the stored words directly, as if an earlier read had left them, without adding to the
  // drive's read count.
  void store(const StatusWords& w) {
    context.registers.wStatusReg1 = static_cast<std::int32_t>(w.reg1);
    context.registers.wStatusReg2 = static_cast<std::int32_t>(w.reg2);
    context.registers.wStatusReg3 = static_cast<std::int32_t>(w.reg3);
  }
  // Builds a stream record: the realtime command number, the three status words in wD1 to wD3, and
  // word 1 once more in wD4.
  static ui::DriveAnswer record(const StatusWords& w) {
    ui::DriveAnswer a;
    a.wComNo = ui::MonitorWindow::kRealtimeCommand;
    a.wD1 = static_cast<std::int32_t>(w.reg1);
    a.wD2 = static_cast<std::int32_t>(w.reg2);
    a.wD3 = static_cast<std::int32_t>(w.reg3);
    a.wD4 = a.wD1;
    return a;
  }
  static QString text(const ui::ToolWindow& w, std::string_view box) {
    return w.controls().get<QLineEdit>(box)->text();
  }

  shell::ProgramContext context;
  std::shared_ptr<shell::testing::AnsweringMessages> messages = std::make_shared<shell::testing::AnsweringMessages>();
  // Null until attachDrive, then shared with the context so that a test can count calls. The
  // member has the same name as the namespace alias; lookup before :: passes over variables, so
  // amp->count(amp::kGetParam) uses both.
  std::shared_ptr<FakeAmp> amp;
  RecordingHost host;
};

TEST_F(StatusWindowsTest, TheRegisterWindowOpensWithoutAConnectionAndShowsTheStoredWords) {
  StatusRegisterWindow fresh(context);
  EXPECT_EQ(fresh.shownWords(), StatusWords{}) << "0 before any read";
  EXPECT_EQ(text(fresh, "txtMainCode"), " 0");

  // The top byte C8 is main code 200 and bit 0 is check box 14. Bit 15 of word 2 is check box 16.
  // Word 3 splits into bytes 12, 34 and 56, shown in decimal as 18, 52 and 86.
  store({0xC8000001u, 0x8000u, 0x123456u});
  StatusRegisterWindow w(context);
  EXPECT_EQ(w.windowTitle(), "STATUS");
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(text(w, "txtMainCode"), " 200");
  EXPECT_EQ(text(w, "txtCode"), " 18");
  EXPECT_EQ(text(w, "txtM"), " 52");
  EXPECT_EQ(text(w, "txtTable"), " 86");
  EXPECT_TRUE(w.controls().get<QCheckBox>("chkReg1", 14)->isChecked());
  EXPECT_FALSE(w.controls().get<QCheckBox>("chkReg1", 13)->isChecked());
  EXPECT_TRUE(w.controls().get<QCheckBox>("chkReg2", 16)->isChecked());
  EXPECT_FALSE(w.controls().get<QCheckBox>("chkReg2", 8)->isChecked());
  EXPECT_FALSE(w.controls().get<QWidget>("fReg1")->isEnabled()) << "nothing can be clicked";
  EXPECT_TRUE(w.controls().get<QLineEdit>("txtM")->isReadOnly());
  w.show();
  QApplication::processEvents();
  tev::testing::saveScreenshot(w, "terminal_status_register.png");
}

TEST_F(StatusWindowsTest, TheRegisterWindowReadsAtLoadShowsWithoutRedrawAndFollowsRedrawData) {
  attachDrive({0x00000201u, 0, 0x00000005u});
  StatusRegisterWindow w(context);
  EXPECT_EQ(amp->count(amp::kGetParam), 3) << "GetStatusRegAll at load";
  EXPECT_EQ(text(w, "txtTable"), " 5");
  EXPECT_TRUE(w.controls().get<QCheckBox>("chkReg1", 9)->isChecked());
  w.show();
  QApplication::processEvents();
  // Counted after the first show, so only a redraw caused by hiding and showing again could change
  // it. The words stored while the window is hidden differ from those shown, which makes a hidden
  // refresh visible as 7 instead of 5.
  const int draws = w.redraws();
  w.hide();
  store({0, 0, 7});
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.redraws(), draws) << "shown again without a redraw";
  EXPECT_EQ(text(w, "txtTable"), " 5");
  w.RedrawData();
  EXPECT_EQ(text(w, "txtTable"), " 7");
  EXPECT_FALSE(w.controls().get<QCheckBox>("chkReg1", 9)->isChecked());
  EXPECT_EQ(amp->count(amp::kGetParam), 3) << "RedrawData reads nothing";
}

TEST_F(StatusWindowsTest, TheAxisMonitorReadsAtItsFirstActivationBeforeItUnlocksTheMenu) {
  attachDrive({0x00000200u, 0x40000000u, 0});
  auto* w = new AxisMonitorWindow(context);
  EXPECT_EQ(amp->count(amp::kGetParam), 0) << "nothing read before the first activation";
  w->show();
  QApplication::processEvents();
  // Sent by hand so that the activation arrives whether or not the platform activated the shown
  // window. The host must still have recorded a single unlock, after the reads of values 320, 321
  // and 322.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w, &activate);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"UnlockMenu after 3 reads"}));
  // Bit 9 of word 1 lights lamp 9, but the lamp index is not always the bit number: bit 30 of word
  // 2 lights lamp 0.
  EXPECT_TRUE(w->lampLit(1, 9));
  EXPECT_TRUE(w->lampLit(2, 0));
  EXPECT_EQ(w->windowTitle(), "Axis Monitor");
  tev::testing::saveScreenshot(*w, "terminal_axis_monitor.png");
  w->close();
}

TEST_F(StatusWindowsTest, TheAxisMonitorDrawsDecimatedRecordsAndRepaintsOnlyChangedLamps) {
  ScriptedAxisMonitor w(context);
  w.show();
  QApplication::processEvents();
  w.pressAction();
  ASSERT_TRUE(w.actionRunning());
  EXPECT_EQ(w.controls().get<QPushButton>("cmdAction")->text(), "STOP");

  // Two lamps belong to these words, bit 9 of word 1 and bit 15 of word 2, hence two paints from
  // the dark start. The top byte of word 1 and all of word 3 are numbers and go to text boxes.
  const StatusWords servo{0xC8000200u, 0x00008000u, 0x00123456u};
  w.RecvCycle(0, 1, 0, 0, record(servo));
  EXPECT_EQ(w.copies(), servo);
  EXPECT_EQ(text(w, "txtMainCode"), " 200");
  EXPECT_EQ(text(w, "txtCode"), " 18");
  EXPECT_TRUE(w.lampLit(1, 9));
  EXPECT_TRUE(w.lampLit(2, 16));
  EXPECT_EQ(w.lampPaints(), 2);

  // This record is all zeros, so drawing it would clear copies() and darken both lamps.
  w.RecvCycle(0, 1, 5, 0, record({}));
  EXPECT_EQ(w.copies(), servo) << "count 5 is not drawn";
  w.RecvCycle(0, 1, 10, 0, record(servo));
  EXPECT_EQ(w.lampPaints(), 2) << "a record with no change repaints no lamp";

  // Bits 1 and 0 of word 1: their lamps change but are hidden.
  w.RecvCycle(0, 1, 11, 0, record({servo.reg1 | 0x3u, servo.reg2, servo.reg3}));
  EXPECT_TRUE(w.lampLit(1, 13));
  EXPECT_TRUE(w.lampLit(1, 14));
  // The lamp state is kept even for a hidden label, so lampLit and isVisible answer different
  // questions and both are checked.
  EXPECT_FALSE(w.controls().get<QLabel>("picReg1", 13)->isVisible());
  EXPECT_FALSE(w.controls().get<QLabel>("picReg1", 14)->isVisible());
  EXPECT_FALSE(w.controls().get<QLabel>("lblReg1", 14)->isVisible());
  tev::testing::saveScreenshot(w, "terminal_axis_monitor_running.png");

  // While the stream runs its records rule over an outside redraw.
  store({});
  // The stored words are zero now, so lamp 9 could not stay lit if this redraw had taken them.
  w.RedrawData();
  EXPECT_TRUE(w.lampLit(1, 9));

  // A stream the link ended: its stop is handed over once, no STOP waits.
  w.RecvCycle(0, 1, 12, -1, record(servo));
  EXPECT_EQ(w.stops, 0);
  EXPECT_EQ(w.ended, std::vector<std::string>{"Axis Monitor"});
  EXPECT_FALSE(w.actionRunning());

  // Stopped: an outside redraw takes the stored words first.
  w.RedrawData();
  // These are the zeros stored above, which the running window had passed over.
  EXPECT_FALSE(w.lampLit(1, 9));
  EXPECT_EQ(text(w, "txtMainCode"), " 0");
  w.close();
}

// A stream the link ended (its drive stopped sending): before its stop is
// handed to the program the window shows itself stopped (START, the running
// lamp dark, the lists' state of a stopped window); then it says that the
// stream stopped by itself, in the window's language. Pictures of the
// window as the stop goes out, in English and Japanese.
TEST_F(StatusWindowsTest, AStreamTheLinkEndedShowsStoppedBeforeItsStopGoesOutAndIsTold) {
  struct Row {
    std::int32_t language;
    const char* suffix;
  };
  for (const Row row : {Row{services::kLanguageEnglish, ""}, Row{services::kLanguageJapanese, "_ja"}}) {
    SCOPED_TRACE(row.suffix);
    context.settings.wLanguage = row.language;
    // The recorder serves both rounds; without clearing it the second would find two messages
    // where one is expected.
    messages->asked.clear();
    ScriptedAxisMonitor w(context);
    w.show();
    QApplication::processEvents();
    w.pressAction();
    ASSERT_TRUE(w.actionRunning());
    auto* action = w.controls().get<QPushButton>("cmdAction");
    const QString stop = action->text();
    // Kept as an image because QPixmap has no comparison of its contents, while QImage has.
    const QImage running = w.controls().get<QLabel>("picAction")->pixmap().toImage();
    // Starts as true so that the check after the record fails if whenEnded never runs.
    bool shownRunning = true;
    QString caption;
    // Runs inside RecvCycle, at the moment the stop is handed over. State and caption are copied
    // out here because looking only afterwards could not tell whether the window changed before or
    // after the handover.
    w.whenEnded = [&] {
      shownRunning = w.actionRunning();
      caption = action->text();
      EXPECT_NE(w.controls().get<QLabel>("picAction")->pixmap().toImage(), running) << "the lamp went dark";
      tev::testing::saveScreenshot(w, std::string("terminal_axis_monitor_stream_ended") + row.suffix + ".png");
    };
    w.RecvCycle(0, 1, 12, -1, record({0xC8000200u, 0x00008000u, 0x00123456u}));
    ASSERT_EQ(w.ended.size(), 1U);
    EXPECT_EQ(w.ended[0], w.windowTitle().toStdString());
    EXPECT_FALSE(shownRunning);
    EXPECT_EQ(caption.toStdString(), services::csGetLangText(ui::MonitorWindow::kTextStart));
    EXPECT_NE(caption, stop);
    EXPECT_EQ(w.stops, 0);
    // Lets events run before counting, so a message queued for the event loop is found as well as
    // one shown at once.
    QApplication::processEvents();
    ASSERT_EQ(messages->asked.size(), 1U);
    EXPECT_EQ(messages->asked[0].message,
              services::csGetMsgTextFilled(ui::MonitorWindow::kMsgStreamEnded, {w.windowTitle().toStdString()}));
    w.RecvCycle(0, 1, 13, -1, record({}));
    EXPECT_EQ(w.ended.size(), 1U) << "a stopped window hands nothing over";
    w.close();
  }
  context.settings.wLanguage = services::kLanguageEnglish;
}

TEST_F(StatusWindowsTest, ClosingWhileRunningStopsOnceHandsARefusedStopOverAndThenDrawsNothing) {
  ScriptedAxisMonitor w(context);
  w.show();
  QApplication::processEvents();
  w.pressAction();
  // Set after the start, so the stream runs and only its stop is refused. The window must close
  // all the same, and keepRefusedStop takes over the stop that failed.
  w.stopResult = -1;
  EXPECT_TRUE(w.close());
  EXPECT_EQ(w.stops, 1);
  EXPECT_EQ(w.kept, 1);
  // Taken once the close is done, then compared after both ways new words can reach the window: a
  // redraw from the registers and a late stream record. The late record must not send a second
  // stop either.
  const int draws = w.draws();
  store({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
  w.RedrawData();
  w.RecvCycle(0, 1, 20, 0, record({0xFFFFFFFFu, 0, 0}));
  EXPECT_EQ(w.draws(), draws) << "nothing is drawn after the close began";
  EXPECT_EQ(w.stops, 1);
}

}  // namespace
}  // namespace tev::terminal
