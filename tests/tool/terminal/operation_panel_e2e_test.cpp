// The operation panel opened through the main window's operation button
// against the simulated drive, through the real link control, the wrappers
// and the answer router: jog and the jog stop, refused stops, a start
// answered at acceptance with a delayed motion or only at the run's end, Stop
// polling until the motion has ended, homing with the home-dog check, the
// servo buttons, Reset in the error state, the parameter store, the tuning
// run with the oscilloscope and the parameter editor, the close rules while
// the axis moves, a cut line during a jog and the shut-down during a run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <stdexcept>

#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/sim_errors.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/terminal/operation_panel_window.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using drivesim::Activity;
using drivesim::SimDrive;
using terminal::OpeButton;
using terminal::OperationPanelWindow;
namespace optype = drivesim::optype;

// The upper limit of a wait, not its length: a wait ends as soon as its condition holds, so the
// large value costs time only in a failing test.
constexpr int kOpeWaitMs = 20000;
// The request codes by which the tests find what was sent to the simulated drive and replace the
// drive's handlers.
constexpr std::uint16_t kMoveStop = 0x4002;
constexpr std::uint16_t kMoveJog = 0x400B;
constexpr std::uint16_t kServo = 0x4008;
constexpr int kSpeedTable = 10;  // a speed operation: runs until stopped
constexpr int kDwellTable = 11;  // a dwell of 1.5 s

// Answers Yes to questions and records every message.
class Answers : public services::MessageBoxPresenter {
 public:
  bool yes = true;
  std::vector<std::string> messages;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    messages.push_back(request.message.toStdString());
    // The low four bits of the button flags name the set of buttons; icon and default button flags
    // lie above them and are masked off. A box without Yes and No is answered with OK.
    if ((request.buttons & 0xF) == services::kMbYesNo) return yes ? services::kIdYes : services::kIdNo;
    return services::kIdOk;
  }
  // Counts messages that are exactly this text, unlike saying() below, which also finds a text
  // inside a longer report.
  int count(const std::string& text) const { return static_cast<int>(std::count(messages.begin(), messages.end(), text)); }
  // How many messages say message `id` among others (a report of ended work).
  int saying(std::int32_t id) const {
    const std::string text = services::csGetMsgText(id);
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
      // An empty text would be found in every message, so an id without a text counts as nothing
      // instead of as all of them.
      return !text.empty() && m.find(text) != std::string::npos;
    }));
  }
};

// Stand-ins of the oscilloscope panel and the parameter editor that record
// the panel's calls.
class Recorder {
 public:
  // Both windows below write into one list, so the order of their calls relative to each other can
  // be compared.
  std::vector<std::string> calls;
};
// The object name and the entry in the window list are what let the panel reach this window as if
// it were the real one. The destructor takes the entry out again, so the list holds no pointer to
// a destroyed window.
class ScopeStandIn : public QWidget, public ui::LoggerStopWindow {
 public:
  explicit ScopeStandIn(Recorder& r) : r_(r) {
    setObjectName(QStringLiteral("frmOscilloC"));
    ui::WindowList::instance().add(this);
  }
  ~ScopeStandIn() override { ui::WindowList::instance().remove(this); }
  void LoggerStop(bool mode) override { r_.calls.push_back(mode ? "LoggerStop(True)" : "LoggerStop(False)"); }

 private:
  Recorder& r_;
};
class EditorStandIn : public QWidget, public ui::ServoDataWindow {
 public:
  explicit EditorStandIn(Recorder& r) : r_(r) {
    setObjectName(QStringLiteral("frmSetParam"));
    ui::WindowList::instance().add(this);
  }
  ~EditorStandIn() override { ui::WindowList::instance().remove(this); }
  void RefreshServoData() override { r_.calls.push_back("RefreshServoData"); }

 private:
  Recorder& r_;
};

class OperationPanelE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    // The base goes first, because the installation below uses the context that the fixture
    // provides.
    SimulatorTest::SetUp();
    services::setMessageBoxPresenter(answers);
    terminal::installTerminalWindows(context);
  }
  void TearDown() override {
    // The panel is closed by force, since a test that failed during a motion would have its normal
    // close refused. The deferred deletion is then run by hand, so the window is gone before its
    // kind is uninstalled and the simulator is taken down.
    if (panel) ui::forceCloseWindow(panel.data());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    terminal::uninstallTerminalWindows();
    SimulatorTest::TearDown();
  }

  // A J6 drive with its servo on, the operation right on the PC side when
  // `right`, a speed table, a dwell table and homing in table 63; connected.
  void connect(bool right = true) {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    connectWindow();
    sim([right](SimDrive& d) {
      auto& s = d.state();
      s.motion.servoOn = true;
      // 0 puts the right on the PC side and 1 on the controller, the same meaning as in the
      // request that changes it.
      s.motion.authority = right ? 0 : 1;
      s.tables.entries[kSpeedTable] = {optype::kSpeed, 0, 0};
      s.tables.entries[kDwellTable] = {optype::kDwell, 1500, 0};
      s.tables.entries[63] = {optype::kHoming, 0, 0};
      // Short dwells of 200 ms for the fixed tables of functions 4 and 5, so that a run started
      // there ends by itself.
      s.tables.entries[60] = {optype::kDwell, 200, 0};
      s.tables.entries[61] = {optype::kDwell, 200, 0};
      // The state was written directly, past the request handlers, so the drive has to be told
      // that it changed.
      d.markChanged();
      return 0;
    });
    // Jogging allowed (bit 25 of parameter 110).
    context.driveModel().values.valueFor(110)->wValue |= 1 << 25;
    // The table that function 3 selects when the panel opens. A test that wants another one sets
    // it before open().
    context.settings.wLastOpeTable = kSpeedTable;
  }

  // The panel through the operation group's button, after its table upload.
  OperationPanelWindow& open() {
    EXPECT_TRUE(window->controlEnabled(MainControl::cmdOpeOpe)) << "enabled by the rules while connected";
    window->pressButton(MainControl::cmdOpeOpe);
    EXPECT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmOpe"); }, kOpeWaitMs));
    // The cast yields null both when no such window is listed and when it is of another class, and
    // the check below catches either.
    panel = dynamic_cast<OperationPanelWindow*>(ui::WindowList::instance().find("frmOpe"));
    if (!panel) {
      // The case ends here instead of reading through a null window.
      ADD_FAILURE() << "the operation panel did not open";
      // An ASSERT macro cannot be used here, because it returns without a value and this function
      // returns a reference.
      throw std::runtime_error("no operation panel");
    }
    // Both conditions are needed: before the first activation no upload has begun, so a panel that
    // is merely not uploading may not have started yet.
    EXPECT_TRUE(waitFor([&] { return panel->firstActivationDone() && !panel->model().uploading(); }, kOpeWaitMs));
    EXPECT_TRUE(panel->model().controlsEnabled());
    EXPECT_EQ(context.menuSlots.wSlotOpe, 1);
    return *panel;
  }
  // Selects the tab of function `func` as a user would.
  void tab(int func) {
    QTabBar* tabs = panel->tabStrip();
    // Indexed by the function number; slot 0 is no function. The tabs stand in another order than
    // the numbers: function 5 is tab 0, function 4 tab 1, function 2 tab 2, function 3 tab 3 and
    // function 1 tab 4.
    const int index = std::array<int, 6>{-1, 4, 2, 3, 1, 0}[static_cast<std::size_t>(func)];
    tabs->setCurrentIndex(index);
  }
  // The same button name exists on several tabs. The lookup goes to the function that is current
  // now, so the tab has to be selected first.
  QPushButton* button(const char* name) { return panel->button(name, panel->model().func()); }
  bool enabled(const char* name) { return button(name)->isEnabled(); }
  void click(const char* name) {
    // A click on a disabled Qt button does nothing, which would show up only as a timeout much
    // later. The assertion names the button at once, but ends only this helper.
    ASSERT_TRUE(enabled(name)) << name;
    button(name)->click();
  }
  Activity activity() {
    return sim([](SimDrive& d) { return d.state().motion.activity; });
  }
  bool axisMoving() {
    // Both parts are needed: the activity may already be idle while the axis is still slowing
    // down.
    return sim([](SimDrive& d) { return d.state().motion.activity != Activity::Idle || d.state().motion.moving(); });
  }
  // The drive refuses the next `n` requests of `code` that `match` picks, then
  // handles them as before.
  template <class Match>
  void refuseNext(std::uint16_t code, int n, Match match) {
    sim([&](SimDrive& d) {
      // The handler in place is kept and called for whatever is not refused, so the drive behaves
      // as before once the count is used up, including any handler that a test has set.
      auto original = d.handler(code);
      // The count is shared with the stored handler, which lives on after this function has
      // returned.
      auto left = std::make_shared<int>(n);
      d.setHandler(code, drivesim::reacting([original, left, match](SimDrive& drive, const drivesim::Request& r) {
        // Only requests that match use up the count. With n = 1 and a match on the jog stop, a jog
        // start in between passes through and the refusal is still there for the stop.
        if (*left > 0 && match(r)) {
          --*left;
          return drivesim::Reaction::reply(drivesim::err::kBusy.answer());
        }
        return original->start(drive, r);
      }));
      return 0;
    });
  }

  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  // Becomes null when the window is deleted, so TearDown can tell a panel that the test has
  // already closed.
  QPointer<OperationPanelWindow> panel;
};

TEST_F(OperationPanelE2E, JogAndTheJogStopWithTheTabStripAndCloseLockedWhileJogging) {
  connect();
  OperationPanelWindow& p = open();
  EXPECT_TRUE(answers->messages.empty()) << "the right is on the PC: nothing asked";
  tab(1);
  ASSERT_EQ(p.model().func(), 1);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdJogP"); }));
  tev::testing::saveScreenshot(p, "ope_panel_jog.png");
  const int since = mark();
  click("cmdJogP");
  // Checked directly after the click with no wait: the request goes out within the click handler.
  EXPECT_EQ(sentSince(since, kMoveJog).size(), 1U);
  ASSERT_TRUE(waitFor([&] { return activity() == Activity::Jogging; }, kOpeWaitMs));
  // The drive jogs before the panel knows of it. The locks checked next come from the status word,
  // so the test waits until the model has read the jog bit.
  ASSERT_TRUE(waitFor([&] { return (p.model().reg1() & terminal::opebit::kJog) != 0; }, kOpeWaitMs)) << "polled";
  EXPECT_FALSE(p.tabStrip()->isEnabled());
  EXPECT_FALSE(p.button("cmdClose", 0)->isEnabled());
  EXPECT_TRUE(enabled("cmdAbort"));
  EXPECT_FALSE(p.close()) << "refused while jogging on function 1";
  EXPECT_TRUE(ui::WindowList::instance().isShown("frmOpe"));

  click("cmdAbort");
  ASSERT_TRUE(waitFor([&] { return activity() == Activity::Idle; }, kOpeWaitMs));
  // The idle drive is not yet the end for the panel, which needs further status passes. The timer
  // has stopped only when both conditions hold.
  ASSERT_TRUE(waitFor([&] { return !p.model().mayMove() && !p.statusTimerActive(); }, kOpeWaitMs));
  EXPECT_TRUE(p.tabStrip()->isEnabled());
  EXPECT_TRUE(p.button("cmdClose", 0)->isEnabled());
  EXPECT_TRUE(enabled("cmdJogP"));
  EXPECT_FALSE(enabled("cmdAbort"));
}

TEST_F(OperationPanelE2E, AJogStopRefusedOnceStaysEnabledAndASecondPressStops) {
  connect();
  OperationPanelWindow& p = open();
  tab(1);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdJogN"); }));
  click("cmdJogN");
  ASSERT_TRUE(waitFor([&] { return activity() == Activity::Jogging; }, kOpeWaitMs));
  // A jog stop is the jog request with 0 in its first half-word. Only that form is refused, and
  // only once.
  refuseNext(kMoveJog, 1, [](const drivesim::Request& r) { return r.h(0) == 0; });
  click("cmdAbort");
  // The warning mark shows that the error answer has arrived, and the cleared press that the model
  // has released the button for it.
  ASSERT_TRUE(waitFor([&] { return p.model().warnMark() && !p.model().abortPressed(); }, kOpeWaitMs));
  EXPECT_TRUE(enabled("cmdAbort")) << "a refused stop is usable again at once";
  EXPECT_EQ(activity(), Activity::Jogging);
  click("cmdAbort");
  ASSERT_TRUE(waitFor([&] { return activity() == Activity::Idle; }, kOpeWaitMs));
  ASSERT_TRUE(waitFor([&] { return !p.model().mayMove(); }, kOpeWaitMs));
}

TEST_F(OperationPanelE2E, AStartAnsweredOnlyAtTheEndKeepsStopAndAbortEnabledWithThePollRunning) {
  connect();
  sim([](SimDrive& d) {
    // The drive holds its answer back until the run is over, so during the run the panel has only
    // its own request and the status word to go by.
    d.state().motion.answerStartAtEnd = true;
    return 0;
  });
  context.settings.wLastOpeTable = kDwellTable;
  OperationPanelWindow& p = open();
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  click("cmdStart");
  int polls = 0;
  // Set after the click, so that the status reads counted below belong to the run and not to the
  // opening of the panel.
  const int since = mark();
  while (activity() == Activity::Running) {
    EXPECT_TRUE(enabled("cmdStop"));
    EXPECT_TRUE(enabled("cmdAbort"));
    EXPECT_TRUE(p.model().timerOn());
    EXPECT_FALSE(p.tabStrip()->isEnabled());
    // Lets the events run, so the status timer can fire between two looks at the buttons. The
    // dwell of 1500 ms leaves room for about 30 rounds of 50 ms; more than 5 are required, which
    // allows for a slow machine.
    QTest::qWait(50);
    ++polls;
  }
  EXPECT_GT(polls, 5);
  EXPECT_GE(sentSince(since, 0x3000).size(), 2U) << "the status was polled during the run";
  ASSERT_TRUE(waitFor([&] { return !p.model().mayMove() && enabled("cmdStart"); }, kOpeWaitMs));
  EXPECT_FALSE(enabled("cmdStop"));
  EXPECT_FALSE(p.statusTimerActive());
}

TEST_F(OperationPanelE2E, AStartWithADelayedMotionShowsItAndStopPollsUntilTheMotionHasEnded) {
  connect();
  sim([](SimDrive& d) {
    // The start is answered at once but the axis moves 300 ms later, so there is a stretch in
    // which the answer is in and no motion bit is set.
    d.state().motion.startDelayMs = 300;
    return 0;
  });
  OperationPanelWindow& p = open();
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  ASSERT_EQ(p.tableList(3)->currentData().toInt(), kSpeedTable);
  click("cmdStart");
  ASSERT_TRUE(waitFor([&] { return p.model().running(); }, kOpeWaitMs)) << "the motion shows after its delay";
  EXPECT_TRUE(enabled("cmdStop"));
  EXPECT_TRUE(enabled("cmdAbort"));
  EXPECT_FALSE(enabled("cmdStart"));
  ASSERT_TRUE(waitFor([&] { return axisMoving(); }, kOpeWaitMs));

  const int since = mark();
  click("cmdStop");
  EXPECT_EQ(sentSince(since, kMoveStop).size(), 1U);
  ASSERT_TRUE(waitFor([&] { return !axisMoving(); }, kOpeWaitMs));
  // Comes after the axis itself is at rest: the panel clears the pressed Stop and its timer only
  // when its own passes have seen the end.
  ASSERT_TRUE(waitFor([&] { return !p.model().stopPressed() && !p.statusTimerActive(); }, kOpeWaitMs));
  EXPECT_TRUE(p.model().servoOn());
  EXPECT_TRUE(enabled("cmdStart"));
  EXPECT_FALSE(enabled("cmdStop"));
}

TEST_F(OperationPanelE2E, HomingShowsTheHomeDogValueAndTheBounds) {
  connect();
  sim([](SimDrive& d) {
    // Fixed readings for the values 392 and 306 that the home-dog check reads. 1000 gives the
    // bounds 100 and 400; 420 lies just above the upper one and brings a warning rather than the
    // error state.
    d.state().waveforms[392] = [](double) { return 420; };
    d.state().waveforms[306] = [](double) { return 1000; };
    d.state().params.base[12].value = 1;
    return 0;
  });
  context.drive.wMotorType = 0;
  OperationPanelWindow& p = open();
  tab(2);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  EXPECT_TRUE(p.findChild<QWidget*>(QStringLiteral("fORG"))->isVisible());
  click("cmdStart");
  ASSERT_TRUE(waitFor([&] { return p.homeDogText(0) == QStringLiteral("420"); }, kOpeWaitMs));
  EXPECT_EQ(p.homeDogText(1), QStringLiteral("100"));
  EXPECT_EQ(p.homeDogText(2), QStringLiteral("400"));
  EXPECT_TRUE(p.model().warnMark()) << "420 is near the upper limit";
  ASSERT_TRUE(waitFor([&] { return !axisMoving() && !p.model().mayMove(); }, kOpeWaitMs));
  tev::testing::saveScreenshot(p, "ope_panel_homing.png");
}

TEST_F(OperationPanelE2E, WhileServoOffIsPendingBothServoButtonsAreIgnored) {
  connect();
  sim([](SimDrive& d) {
    d.setHandler(kServo, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
      // The servo switches at once and only the answer is 600 ms late. That gap is the time in
      // which the request is pending and the other presses are made.
      drive.state().motion.servoOn = r.h(0) != 0;
      drive.markChanged();
      return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r), 600);  // a slow answer
    }));
    return 0;
  });
  OperationPanelWindow& p = open();
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdSrvOff"); }));
  const int since = mark();
  click("cmdSrvOff");
  ASSERT_TRUE(p.model().servoOffPending());
  // Qt drops a click on a disabled button, so the buttons are enabled by hand. The clicks then
  // reach the model, and its own guard has to ignore them.
  button("cmdSrvOff")->setEnabled(true);  // even if a click got through
  button("cmdSrvOff")->click();
  button("cmdSrvOn")->setEnabled(true);
  button("cmdSrvOn")->click();
  EXPECT_EQ(sentSince(since, kServo).size(), 1U);
  ASSERT_TRUE(waitFor([&] { return !p.model().servoOffPending(); }, kOpeWaitMs));
  EXPECT_TRUE(enabled("cmdSrvOn"));
  EXPECT_FALSE(enabled("cmdSrvOff"));
}

TEST_F(OperationPanelE2E, InTheErrorStateResetIsEnabledAndClearsTheAlarmAndThePendingFlags) {
  connect();
  OperationPanelWindow& p = open();
  tab(3);
  sim([](SimDrive& d) {
    d.raiseAlarm(0x21, 0);
    return 0;
  });
  // At rest the status timer does not run, so the alarm goes unseen until something reads the
  // status. The tab change makes such a pass.
  tab(4);
  ASSERT_TRUE(waitFor([&] { return p.model().errorMark(); }, kOpeWaitMs));
  EXPECT_TRUE(enabled("cmdReset"));
  EXPECT_TRUE(enabled("cmdSrvOff"));
  EXPECT_FALSE(enabled("cmdStart"));
  click("cmdReset");
  ASSERT_TRUE(waitFor([&] { return !p.model().errorMark(); }, kOpeWaitMs));
  EXPECT_FALSE(p.model().servoOnPending());
  EXPECT_FALSE(p.model().servoOffPending());
  // The mark on the panel could go without the drive's alarm being reset, so the drive is asked
  // too.
  EXPECT_FALSE(sim([](SimDrive& d) { return d.state().alarms.any(); }));
  EXPECT_FALSE(enabled("cmdReset"));
}

TEST_F(OperationPanelE2E, TheParameterStoreShowsOkOrKeepsNgReadable) {
  connect();
  OperationPanelWindow& p = open();
  ASSERT_EQ(p.model().func(), 5);
  // The window deletes itself at its own time; the guarded pointer turns null then instead of
  // dangling.
  QPointer<windows::ViewStatusWindow> write;
  QString shown;
  // The write-progress window's label, looked at while the write runs and
  // after: the newest one (a closed one goes once the events have run).
  auto watch = [&] {
    const QList<windows::ViewStatusWindow*> windows = p.findChildren<windows::ViewStatusWindow*>();
    // Children are listed in the order they were added, so the last one is the newest. An older
    // window that is closed but not yet deleted may still stand before it.
    write = windows.isEmpty() ? nullptr : windows.last();
    if (write) shown = write->lblDownload()->text();
  };
  QTimer spy;
  QObject::connect(&spy, &QTimer::timeout, [&] { watch(); });
  // The write runs inside the click below. The timer fires whenever events are processed during it
  // and so catches the text of a window that may be gone when the click returns.
  spy.start(1);
  click("cmdEntry");
  watch();
  EXPECT_EQ(shown, QStringLiteral("Writing...OK"));
  EXPECT_TRUE(write.isNull() || !write->isVisible()) << "closed after OK";
  EXPECT_GE(sim([](SimDrive& d) { return d.state().params.registrations; }), 1);

  sim([](SimDrive& d) {
    // From here on the drive answers the store request with an error, so the second press ends in
    // NG.
    d.setHandler(0x4010, drivesim::failing(1, 0x10, 2, "NG"));
    return 0;
  });
  click("cmdEntry");
  // Stopped before the last look, so that nothing changes `write` while the window is examined and
  // closed.
  spy.stop();
  watch();
  ASSERT_FALSE(write.isNull());
  EXPECT_TRUE(write->isVisible()) << "left open with OK so that NG can be read";
  EXPECT_EQ(write->lblDownload()->text(), QStringLiteral("Writing...NG"));
  EXPECT_TRUE(write->cmdOK()->isVisible());
  write->cmdOK()->click();
  EXPECT_TRUE(waitFor([&] { return write.isNull() || !write->isVisible(); }));
}

TEST_F(OperationPanelE2E, TheTuningRunStopsTheScopeAndRefreshesTheEditorAfterItsAnswer) {
  connect();
  Recorder recorder;
  // Declared after the recorder and so destroyed before it, as their references to it require.
  ScopeStandIn scope(recorder);
  EditorStandIn editor(recorder);
  scope.show();
  editor.show();
  OperationPanelWindow& p = open();
  ASSERT_EQ(p.model().func(), 5);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  tev::testing::saveScreenshot(p, "ope_panel_tuning.png");
  click("cmdStart");
  ASSERT_TRUE(waitFor([&] { return recorder.calls.size() >= 3; }, kOpeWaitMs));
  // The order matters: the scope is stopped before the run, the editor reads the values after the
  // answer, and only then may the scope start again.
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"LoggerStop(False)", "RefreshServoData", "LoggerStop(True)"}));
  ASSERT_TRUE(waitFor([&] { return !axisMoving() && enabled("cmdStart"); }, kOpeWaitMs));

  // The error answer gives the scope its START back as well.
  recorder.calls.clear();
  sim([](SimDrive& d) {
    d.state().motion.servoOn = false;  // the start is refused
    d.markChanged();
    return 0;
  });
  // The button is enabled by hand in case a status pass has already seen the servo off and
  // disabled it. The start then gets through to the drive, whose refusal is what the test needs.
  p.button("cmdStart", 5)->setEnabled(true);
  p.button("cmdStart", 5)->click();
  ASSERT_TRUE(waitFor([&] { return recorder.calls.size() >= 3; }, kOpeWaitMs));
  EXPECT_EQ(recorder.calls.back(), "LoggerStop(True)");
  EXPECT_TRUE(p.model().warnMark());
}

TEST_F(OperationPanelE2E, ClosingWhileTheAxisMovesUnderThePcsRightIsRefusedWithAMessage) {
  connect();
  OperationPanelWindow& p = open();
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  click("cmdStart");
  ASSERT_TRUE(waitFor([&] { return p.model().running(); }, kOpeWaitMs));
  EXPECT_FALSE(p.tabStrip()->isEnabled()) << "no switch to the jog function under a table run";
  // A disabled tab strip still takes a change made by code. Index 4 is function 1; the model
  // refuses it and the strip goes back to index 3, function 3.
  p.tabStrip()->setCurrentIndex(4);  // a change arriving anyway
  EXPECT_EQ(p.model().func(), 3);
  EXPECT_EQ(p.tabStrip()->currentIndex(), 3) << "put back";
  EXPECT_FALSE(p.close());
  EXPECT_EQ(answers->count(services::csGetMsgText(OperationPanelWindow::kMsgStopFirst)), 1);
  EXPECT_TRUE(ui::WindowList::instance().isShown("frmOpe"));

  // The right taken back by the controller during the panel's own run.
  sim([](SimDrive& d) {
    // The run was started from the panel under its own right, so it stays the panel's motion when
    // the right moves away: the close is still refused and Stop remains enabled.
    d.state().motion.authority = 1;
    d.markChanged();
    return 0;
  });
  ASSERT_TRUE(waitFor([&] { return !p.model().opRight(); }, kOpeWaitMs)) << "the lamp follows the drive";
  EXPECT_FALSE(p.close());
  EXPECT_TRUE(enabled("cmdStop")) << "the panel's own motion keeps its stop";
  sim([](SimDrive& d) {
    d.state().motion.authority = 0;
    d.markChanged();
    return 0;
  });
  // Waits for the status pass that sees the right again before the abort is clicked.
  ASSERT_TRUE(waitFor([&] { return p.model().opRight(); }, kOpeWaitMs));
  click("cmdAbort");
  ASSERT_TRUE(waitFor([&] { return !axisMoving(); }, kOpeWaitMs));
  ASSERT_TRUE(waitFor([&] { return !p.model().mayMove(); }, kOpeWaitMs));
  EXPECT_TRUE(p.close());
}

TEST_F(OperationPanelE2E, TheControllersOwnRunDoesNotKeepThePanelOpen) {
  connect(false);
  // Has to be set before open(), because the question about the right comes during the first
  // activation.
  answers->yes = false;
  OperationPanelWindow& p = open();
  EXPECT_EQ(answers->count(services::csGetMsgText(terminal::OpePanelModel::kMsgRight)), 1);
  EXPECT_FALSE(p.model().opRight());
  EXPECT_FALSE(enabled("cmdStart")) << "no right: every button of the function is off";
  EXPECT_FALSE(enabled("cmdSrvOff"));
  EXPECT_GT(p.tableList(3)->count(), 0) << "the lists are filled";
  // The controller runs table 10 with its own right.
  sim([](SimDrive& d) {
    d.state().motion.requireRsAuthority = false;
    return 0;
  });
  sim([](SimDrive& d) {
    auto& m = d.state().motion;
    // The run is written straight into the drive's state. No request from the panel is involved,
    // so the panel must not take it for its own motion.
    m.activity = Activity::Running;
    m.table = kSpeedTable;
    m.tableType = optype::kSpeed;
    m.targetSpeed = 100;
    d.markChanged();
    return 0;
  });
  // The panel has started nothing and does not poll, so the tab change supplies the status pass
  // that shows the controller's run.
  tab(2);
  ASSERT_TRUE(waitFor([&] { return p.model().running(); }, kOpeWaitMs));
  EXPECT_FALSE(enabled("cmdStop")) << "the controller's motion is the controller's to stop";
  EXPECT_TRUE(p.close());
  EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOpe"); }));
  EXPECT_EQ(activity(), Activity::Running) << "nothing sent";
}

TEST_F(OperationPanelE2E, TheTableChosenOnFunctionThreeIsSelectedAgainAtTheNextOpening) {
  connect();
  OperationPanelWindow& p = open();
  tab(3);
  QComboBox* list = p.tableList(3);
  ASSERT_TRUE(waitFor([&] { return list->isEnabled(); }));
  // The entry is looked up by its table number, since its row need not be the same as the number.
  const int row = list->findData(kDwellTable);
  ASSERT_GE(row, 0);
  list->setCurrentIndex(row);
  // The choice is stored at the moment of selection, not at the close of the panel.
  EXPECT_EQ(context.settings.wLastOpeTable, kDwellTable);
  EXPECT_EQ(list->toolTip(), list->currentText());
  ASSERT_TRUE(p.close());
  // Lets the closed window really be deleted, so the next open() finds the new panel under this
  // name and not the old one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  OperationPanelWindow& again = open();
  EXPECT_EQ(again.tableList(3)->currentData().toInt(), kDwellTable);
  // Functions 2, 4 and 5 have fixed tables, 63, 60 and 61; only function 3 follows the stored
  // choice.
  EXPECT_EQ(again.tableList(2)->currentData().toInt(), 63);
  EXPECT_EQ(again.tableList(4)->currentData().toInt(), 60);
  EXPECT_EQ(again.tableList(5)->currentData().toInt(), 61);

  // Without a chosen table Start stays disabled.
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  // -1 clears the selection of the list, which leaves function 3 with no table to start.
  again.tableList(3)->setCurrentIndex(-1);
  EXPECT_FALSE(enabled("cmdStart"));
  again.tableList(3)->setCurrentIndex(0);
  EXPECT_TRUE(enabled("cmdStart"));
}

TEST_F(OperationPanelE2E, AnErrorAnswerToTheTableUploadLeavesThePanelUsableWithEmptyLists) {
  connect();
  sim([](SimDrive& d) {
    // The drive answers the request for the table stream with an error instead of records.
    d.faults().streams[0x1202].refuse = true;
    return 0;
  });
  OperationPanelWindow& p = open();
  EXPECT_TRUE(p.model().warnMark());
  // Start stays usable all the same, because this is function 5, whose table number is fixed and
  // does not come from a list the operator fills.
  EXPECT_EQ(p.tableList(3)->count(), 0);
  EXPECT_TRUE(enabled("cmdStart"));
  EXPECT_TRUE(enabled("cmdEntry"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back";
}

TEST_F(OperationPanelE2E, StopInTheMainWindowDuringAJogSendsTheJogStopBeforeThePanelCloses) {
  connect();
  OperationPanelWindow& p = open();
  tab(1);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdJogP"); }));
  click("cmdJogP");
  ASSERT_TRUE(waitFor([&] { return activity() == Activity::Jogging && p.model().running() == false; }, kOpeWaitMs));
  const int since = mark();
  window->model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOpe"); }, kOpeWaitMs));
  const auto jogs = sentSince(since, kMoveJog);
  // Exactly one jog request after the mark: a second one would mean that the end of the work and
  // the forced close had both sent a stop.
  ASSERT_EQ(jogs.size(), 1U);
  EXPECT_EQ(jogs[0].h(0), 0) << "the jog stop";
  EXPECT_TRUE(waitFor([&] { return !axisMoving(); }, kOpeWaitMs));
  // The stop was accepted and the axis came to rest, so the report must not say that a motion may
  // still run.
  EXPECT_EQ(answers->saying(terminal::OpePanelModel::kMsgMotionMayRun), 0);
}

TEST_F(OperationPanelE2E, AForcedCloseWhoseStopIsRefusedWarns) {
  connect();
  OperationPanelWindow& p = open();
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  click("cmdStart");
  ASSERT_TRUE(waitFor([&] { return p.model().running(); }, kOpeWaitMs));
  // The count is far above the number of stops one close could send, so a repeated stop would be
  // refused as well.
  refuseNext(kMoveStop, 100, [](const drivesim::Request&) { return true; });
  window->model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOpe"); }, kOpeWaitMs));
  // saying() is used because the note may stand inside a report with others.
  EXPECT_EQ(answers->saying(terminal::OpePanelModel::kMsgMotionMayRun), 1);
  EXPECT_EQ(activity(), Activity::Running) << "the drive refused: the warning says so";
}

TEST_F(OperationPanelE2E, AMotionUnderThePcsRightKeepsThePanelOpenOnEveryFunctionAndAJogOnFunctionOneWhoeverHoldsIt) {
  connect();
  OperationPanelWindow& p = open();
  // The axis runs a table that the panel did not start, under the PC's right.
  auto run = [&](bool on, Activity what) {
    sim([on, what](SimDrive& d) {
      auto& m = d.state().motion;
      m.activity = on ? what : Activity::Idle;
      m.table = on ? kSpeedTable : -1;
      m.tableType = optype::kSpeed;
      m.jogDirection = on && what == Activity::Jogging ? 1 : 0;
      // The speeds are cleared together with the activity; a speed left over would still count as
      // a moving axis.
      if (!on) m.speed = m.targetSpeed = 0;
      d.markChanged();
      return 0;
    });
  };
  for (int func : {5, 4, 3, 2, 1}) {
    SCOPED_TRACE(func);
    tab(func);
    ASSERT_EQ(p.model().func(), func);
    run(true, Activity::Running);
    // The close judges on a fresh read, so the run bit, bit 12, has to be in the drive's register
    // before close() is tried.
    ASSERT_TRUE(waitFor([&] { return sim([](SimDrive& d) { return (d.registers().reg1 & (1u << 12)) != 0; }); }));
    EXPECT_FALSE(p.close()) << "judged on a fresh read";
    EXPECT_TRUE(p.model().running());
    EXPECT_TRUE(ui::WindowList::instance().isShown("frmOpe"));
    run(false, Activity::Idle);
    // The model must have seen the end before the next round, or the tab change there would be
    // refused as one during a motion.
    ASSERT_TRUE(waitFor([&] { return !p.model().mayMove(); }, kOpeWaitMs));
  }
  // A jog on function 1 with the right on the controller.
  sim([](SimDrive& d) {
    d.state().motion.authority = 1;
    d.markChanged();
    return 0;
  });
  run(true, Activity::Jogging);
  ASSERT_TRUE(waitFor([&] { return sim([](SimDrive& d) { return (d.registers().reg1 & (1u << 11)) != 0; }); }));
  // The earlier rounds have already shown this message, so the number is taken here and must be
  // the same after the refused close.
  const auto shown = answers->count(services::csGetMsgText(OperationPanelWindow::kMsgStopFirst));
  EXPECT_FALSE(p.close()) << "judged on a fresh read";
  EXPECT_FALSE(p.model().opRight());
  EXPECT_EQ(answers->count(services::csGetMsgText(OperationPanelWindow::kMsgStopFirst)), shown) << "the jog rule refuses without a message";
  run(false, Activity::Idle);
  // The close is tried again and again: each attempt reads the status anew, and the first one that
  // finds the jog gone succeeds.
  ASSERT_TRUE(waitFor([&] { return p.close(); }, kOpeWaitMs));
}

TEST_F(OperationPanelE2E, ServoOnTakingItsTimeIsPolledUntilTheServoShows) {
  connect();
  OperationPanelWindow& p = open();
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdSrvOff"); }));
  click("cmdSrvOff");
  ASSERT_TRUE(waitFor([&] { return enabled("cmdSrvOn") && !p.model().servoOffPending(); }, kOpeWaitMs));
  sim([](SimDrive& d) {
    // From now on the drive switches its servo on only 800 ms after the request. The pending state
    // and the timer have to last over that time and end when the servo bit shows.
    d.state().motion.servoOnDelayMs = 800;
    return 0;
  });
  click("cmdSrvOn");
  EXPECT_TRUE(p.model().servoOnPending());
  EXPECT_TRUE(p.statusTimerActive());
  ASSERT_TRUE(waitFor([&] { return sim([](SimDrive& d) { return d.state().motion.servoOn; }); }, kOpeWaitMs));
  ASSERT_TRUE(waitFor([&] { return !p.model().servoOnPending() && !p.statusTimerActive(); }, kOpeWaitMs));
  EXPECT_TRUE(enabled("cmdStart"));
  EXPECT_TRUE(enabled("cmdSrvOff"));
  EXPECT_FALSE(enabled("cmdSrvOn"));
}

// Runs each cut with both settings of the drive's own switch: 300 ms without a request stops the
// axis, and a negative value leaves it moving.
class OperationPanelLinkCut : public OperationPanelE2E, public ::testing::WithParamInterface<double> {};

TEST_P(OperationPanelLinkCut, TheLineCutDuringAJogClosesThePanelWithTheMotionWarning) {
  connect();
  open();
  tab(1);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdJogP"); }));
  click("cmdJogP");
  ASSERT_TRUE(waitFor([&] { return activity() == Activity::Jogging; }, kOpeWaitMs));
  // Set once the jog runs: on a loaded machine the host's polls may come
  // further apart than the drive's switch before the cut.
  sim([](SimDrive& d) {
    d.state().motion.haltWithoutHostMs = GetParam();
    return 0;
  });
  // The line itself goes, so no stop can reach the drive. The panel closes by force, and the
  // warning is due with either setting, because the panel cannot know which one the drive has.
  line->hangUp();
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOpe"); }, kOpeWaitMs));
  EXPECT_TRUE(context.connection.boReinitNeeded);
  EXPECT_EQ(answers->saying(terminal::OpePanelModel::kMsgMotionMayRun), 1);
}


TEST_P(OperationPanelLinkCut, AMutedDriveDuringAJogClosesThePanelAndStopsOrKeepsMovingByItsSwitch) {
  connect();
  open();
  tab(1);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdJogP"); }));
  click("cmdJogP");
  ASSERT_TRUE(waitFor([&] { return activity() == Activity::Jogging; }, kOpeWaitMs));
  // The drive's switch is set once the jog runs (see above).
  sim([](SimDrive& d) {
    d.state().motion.haltWithoutHostMs = GetParam();
    // The line stays open but the drive no longer answers. The loss is noticed only when requests
    // run out of time, not by the line closing.
    d.mute();
    return 0;
  });
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOpe"); }, kOpeWaitMs));
  EXPECT_EQ(answers->saying(terminal::OpePanelModel::kMsgMotionMayRun), 1);
  if (GetParam() >= 0) {
    EXPECT_TRUE(waitFor([&] { return activity() == Activity::Idle; }, kOpeWaitMs)) << "the drive stopped by itself";
  } else {
    // 500 ms more without a word from the host, longer than the 300 ms of the other setting, and
    // the axis must still be jogging.
    QTest::qWait(500);
    EXPECT_EQ(activity(), Activity::Jogging) << "the drive keeps moving: the warning is all the panel can do";
  }
}

// The generator turns the sign of the value into the test's name, since a number such as -1.0 is
// not allowed in one.
INSTANTIATE_TEST_SUITE_P(PollingSwitch, OperationPanelLinkCut, ::testing::Values(300.0, -1.0),
                         [](const auto& info) { return info.param < 0 ? "KeepsMoving" : "StopsAfter300ms"; });

TEST_F(OperationPanelE2E, ARefusedChangeOfTheRightLeavesThePanelAsItWas) {
  connect();
  OperationPanelWindow& p = open();
  ASSERT_TRUE(p.model().opRight());
  // Refuses the change of the right once; the second click finds the count used up and goes
  // through.
  refuseNext(0x4005, 1, [](const drivesim::Request&) { return true; });
  click("cmdRS");
  EXPECT_TRUE(p.model().opRight());
  // The panel and the drive are checked separately: a lamp switched on the click instead of the
  // answer would differ from the drive here.
  EXPECT_EQ(sim([](SimDrive& d) { return d.state().motion.authority; }), 0);
  click("cmdRS");
  ASSERT_TRUE(waitFor([&] { return !p.model().opRight(); }, kOpeWaitMs));
  EXPECT_EQ(sim([](SimDrive& d) { return d.state().motion.authority; }), 1);
  EXPECT_FALSE(enabled("cmdStart"));
  EXPECT_TRUE(p.close()) << "closing does not give the right back, nor need it";
}

TEST_F(OperationPanelE2E, TheShutDownDuringARunSendsMoveStopBeforeThePanelCloses) {
  connect();
  OperationPanelWindow& p = open();
  tab(3);
  ASSERT_TRUE(waitFor([&] { return enabled("cmdStart"); }));
  click("cmdStart");
  ASSERT_TRUE(waitFor([&] { return p.model().running() && axisMoving(); }, kOpeWaitMs));
  const int since = mark();
  // The shut-down first has the panel end its work. The single MoveStop counted below shows that
  // the run was stopped once, whether by that or by the forced close after it.
  window->close();
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOpe"); }, kOpeWaitMs));
  EXPECT_EQ(sentSince(since, kMoveStop).size(), 1U);
  EXPECT_TRUE(waitFor([&] { return !axisMoving(); }, kOpeWaitMs)) << "the simulated axis stops";
  EXPECT_EQ(answers->saying(terminal::OpePanelModel::kMsgMotionMayRun), 0);
}

}  // namespace
}  // namespace tev::shell::testing
