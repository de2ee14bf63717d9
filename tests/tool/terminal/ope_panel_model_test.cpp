// The operation panel's model over a scripted drive and a recording view:
// the first activation with the operation right and the table upload, the
// commands and their answers (also an answer that arrives inside the
// request's wait), the status poll, the tab rules, the home-dog check, the
// close judgement and the stop of a forced close.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tool/services/lang/language.h"
#include "tool/shell/common/work_report.h"
#include "tool/terminal/ope_panel_model.h"

namespace tev::terminal {
namespace {

namespace b = opebit;
// The resting status word: the right is on the PC, the servo is on and no motion bit is set. Tests
// OR kJog, kRun, kMoving or kError into it, and use b::kRight or b::kServo alone to take the other
// one away.
constexpr std::uint32_t kIdle = b::kRight | b::kServo;

// Stands in for the drive link without any waiting. Each command goes through request(), which
// notes its name and returns a scripted code; the status and value reads are not noted. A return
// of 0 only means that the request was accepted. The drive's answer is a separate event, which the
// test delivers itself with model.RecvData() or model.RecvError().
class ScriptedDrive : public OpeLink {
 public:
  std::uint32_t reg1 = kIdle;
  std::uint32_t reg2 = 0;
  bool statusFails = false;
  // An entry stays in force until the test changes it, so a request set to -1 is refused at each
  // press and not just once.
  std::map<std::string, std::int32_t> results;  // by request name; 0 when absent
  std::vector<std::string> sent;
  std::int32_t base12 = 1, value392 = 0, value306 = 0;
  bool works = true;
  // Runs inside a request's wait (an answer that arrives before it returns).
  std::function<void(const std::string&)> duringRequest;
  // Run by waitUntil() when its condition does not hold yet; a test uses it to deliver the awaited
  // answer.
  std::function<void()> duringWait;

  std::int32_t request(const std::string& name) {
    // The name is noted before the result is looked up, so count() includes refused requests as
    // well.
    sent.push_back(name);
    const std::int32_t rc = results.count(name) ? results[name] : 0;
    // The hook runs only for an accepted request, because a refused one has no answer to wait for.
    // It runs before request() returns, so the model gets the answer while its own click handler
    // is still on the stack.
    if (rc == 0 && duringRequest) duringRequest(name);
    return rc;
  }
  std::int32_t readStatus1(std::uint32_t& w) override {
    // The word is left unwritten on a failure, so the model has only the return code to go by.
    if (statusFails) return -1;
    w = reg1;
    return 0;
  }
  std::int32_t readStatus2(std::uint32_t& w) override {
    if (statusFails) return -1;
    w = reg2;
    return 0;
  }
  std::int32_t jog(std::int32_t dir) override {
    // The sign picks the request: 0 is the stop, a positive value jogs cw and a negative one ccw.
    // The jog stop is therefore noted under a name of its own, apart from "stop".
    return request(dir == 0 ? "jog stop" : dir > 0 ? "jog cw" : "jog ccw");
  }
  std::int32_t start(std::int32_t table) override { return request("start " + std::to_string(table)); }
  std::int32_t stop() override { return request("stop"); }
  std::int32_t abort() override { return request("abort"); }
  std::int32_t servo(bool on) override { return request(on ? "servo on" : "servo off"); }
  std::int32_t resetError() override { return request("reset"); }
  std::int32_t changeMode(std::int32_t auth) override {
    const std::int32_t rc = request(auth == 0 ? "right to pc" : "right to plc");
    // An accepted change moves the right bit in reg1, so the next status read agrees with the
    // answer. A refused change leaves the word alone. 0 gives the right to the PC, any other value
    // to the controller.
    if (rc == 0) reg1 = auth == 0 ? (reg1 | b::kRight) : (reg1 & ~b::kRight);
    return rc;
  }
  std::int32_t readBaseParam(std::int32_t, std::int32_t& v) override {
    v = base12;
    return 0;
  }
  std::int32_t readValue(std::int32_t no, std::int32_t& v) override {
    // Only 392 is told apart; any other number reads value306.
    v = no == 392 ? value392 : value306;
    return 0;
  }
  std::int32_t startTableUpload() override { return request("upload"); }
  std::int32_t registParam() override { return request("store"); }
  bool linkWorks() override { return works; }
  void waitUntil(const std::function<bool()>& done, std::int32_t) override {
    // Nothing sleeps or loops here and the time limit is ignored. If the condition is still open
    // the hook runs once and the call returns, so without a hook a wait looks to the model like
    // one that ran out.
    if (!done() && duringWait) duringWait();
  }
  int count(const std::string& name) const {
    int n = 0;
    // The comparison adds 0 or 1 for each entry, so the sum is the number of exact matches.
    for (const auto& s : sent) n += s == name;
    return n;
  }
};

// Notes what the model asks of its window and answers from the fields below. Windows, the logger
// and the servo refresh share the one list `events`, so tests can compare their order as well as
// their presence.
class RecordingView : public OpeView {
 public:
  bool yes = true;
  bool jogOk = true;
  std::int32_t table = 10;
  std::vector<std::int32_t> messages;
  std::vector<std::string> events;
  bool timer = false;
  int selectedTab = 0;
  int stopFirst = 0, warnings = 0, renders = 0;
  bool listsFilled = false;
  // -1 means that showHomeDog() has not been called; the tab change test relies on it to show that
  // no check ran.
  std::int32_t dog[3] = {-1, -1, -1};
  int stored = 0;
  bool writeStays = true;  // the write window still there after its first paint

  void render() override { ++renders; }
  void setTimer(bool on) override { timer = on; }
  bool askMessage(std::int32_t id) override {
    // Questions and plain messages go into the same list, so a test can require that exactly one
    // message of either kind appeared.
    messages.push_back(id);
    return yes;
  }
  void showMessage(std::int32_t id) override { messages.push_back(id); }
  void showStopFirst() override { ++stopFirst; }
  void showMotionWarning(const std::string& text) override {
    ++warnings;
    warning = text;
  }
  shell::JobRegistry::Job holdDrive(std::function<void()> interrupt) override {
    // Without a registry the panel gets an empty job and the plain tests run with no drive work at
    // all. A test that wants it must set `work` before the model is loaded, since the model may
    // ask for the hold as soon as it has the right.
    return work ? work->begin("panel", this, std::move(interrupt)) : shell::JobRegistry::Job{};
  }
  // The step is kept instead of run, so a test can look at the state between the request to end
  // and the step that carries it out.
  void postStep(std::function<void()> step) override { posted.push_back(std::move(step)); }
  // Runs the posted steps.
  void runPosted() {
    while (!posted.empty()) {
      auto step = std::move(posted.front());
      // The step is moved out and its slot erased before it runs, because a step may post another
      // one and so change the vector. The loop then runs that one too.
      posted.erase(posted.begin());
      step();
    }
  }
  std::string warning;
  std::vector<std::function<void()>> posted;
  // The program's drive work the panel holds (none when null).
  shell::JobRegistry* work = nullptr;
  void showHomeDog(std::int32_t d, std::int32_t lower, std::int32_t upper) override {
    dog[0] = d;
    dog[1] = lower;
    dog[2] = upper;
  }
  // True hands the scope its start back and is noted as "logger on"; false takes it away.
  void loggerStop(bool mode) override { events.push_back(mode ? "logger on" : "logger off"); }
  void refreshServoData() override { events.push_back("refresh servo"); }
  void stopAction() override { events.push_back("stop action"); }
  void uploadShown() override { events.push_back("progress shown"); }
  void uploadStep(bool) override {}
  void uploadEnded() override { events.push_back("progress closed"); }
  bool writeShown() override {
    events.push_back("write shown");
    return writeStays;
  }
  void writeEnded(bool ok) override { events.push_back(ok ? "write ok" : "write failed"); }
  void storeTableEntry(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++stored; }
  void fillTableLists() override { listsFilled = true; }
  std::int32_t chosenTable() override { return table; }
  bool jogAllowed() override { return jogOk; }
  void selectTab(std::int32_t func) override { selectedTab = func; }
  bool closed() override { return false; }
};

// A panel of its own over its own drive.
struct Panel {
  // The model is built with references to the drive and the view, so both are declared before it
  // and outlive it.
  ScriptedDrive drive;
  RecordingView view;
  OpePanelModel model{drive, view};
  // Loaded and activated; with `uploaded` the upload's last record taken.
  void open(bool uploaded = true) {
    // The first status word has to be in the model before the activation, which decides from it
    // whether to ask for the right.
    model.load(drive.reg1);
    model.firstActivate();
    // The first argument is the state of the upload: 0 for a record with more to follow, 1 for the
    // last one, -1 for an abort. Until a 1 or -1 arrives the controls stay disabled.
    if (uploaded) model.RecvCycle(OpePanelModel::kTableUploadCommand, 1, 0, 0, 0, 0);
  }
};

class OpePanelModelTest : public ::testing::Test {
 protected:
  ScriptedDrive drive;
  RecordingView view;
  OpePanelModel model{drive, view};

  // Loaded, activated, the upload's last record taken: ready on `func`.
  void ready(std::int32_t func = 5) {
    model.load(drive.reg1);
    model.firstActivate();
    model.RecvCycle(OpePanelModel::kTableUploadCommand, 1, 63, 0, 0, 0);
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(model.controlsEnabled());
    // The panel comes up on function 5, so a tab change is needed only for the others.
    if (func != 5) model.tabChanged(func);
    ASSERT_EQ(model.func(), func);
  }
  bool on(OpeButton button) const { return model.controlEnabled(button); }
  // The drive shows the motion (or not) and the timer ticks.
  void tick(std::uint32_t reg1) {
    // The word is set before the tick, because the pass reads the drive afresh.
    drive.reg1 = reg1;
    model.timerTick();
  }
};

TEST_F(OpePanelModelTest, WithTheRightOnThePcNothingIsAskedAndTheUploadFillsTheLists) {
  model.load(drive.reg1);
  model.firstActivate();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(model.opRight());
  // The whole list is compared, so an extra event such as a logger stop during the activation
  // would fail here too.
  EXPECT_EQ(view.events, (std::vector<std::string>{"stop action", "progress shown"}));
  EXPECT_FALSE(model.controlsEnabled()) << "busy while the progress window shows";
  model.RecvCycle(OpePanelModel::kTableUploadCommand, 0, 0, 1, 2, 3);
  model.RecvCycle(OpePanelModel::kTableUploadCommand, 1, 63, 1, 2, 3);
  // The closing record carries table 63 and counts as a table: two records, two entries stored.
  EXPECT_EQ(view.stored, 2);
  EXPECT_TRUE(view.listsFilled);
  EXPECT_TRUE(model.controlsEnabled());
  EXPECT_TRUE(on(OpeButton::Start));
}

// The drive ends the table upload with the record of its last table, or
// with an end record of its own after it (all zeros): that one is no table.
TEST(OpePanelUpload, AnEndRecordOfItsOwnIsNoTable) {
  for (const bool apart : {false, true}) {
    SCOPED_TRACE(apart ? "an end record of its own" : "the last table ends it");
    Panel p;
    p.open(false);
    // In the first case the record of table 63 carries state 1 and is itself stored, which makes
    // 64. In the second all 64 carry state 0 and a 65th, all zeros, carries state 1; storing it
    // would give 65 and overwrite table 0.
    for (std::int32_t n = 0; n < 64; ++n)
      p.model.RecvCycle(OpePanelModel::kTableUploadCommand, n == 63 && !apart ? 1 : 0, n, 0x10, 0, n);
    if (apart) p.model.RecvCycle(OpePanelModel::kTableUploadCommand, 1, 0, 0, 0, 0);
    EXPECT_EQ(p.view.stored, 64);
    EXPECT_TRUE(p.view.listsFilled);
    EXPECT_FALSE(p.model.uploading());
  }
}

TEST_F(OpePanelModelTest, NoToTheRightQuestionLeavesTheFunctionDisabledWithTheListsFilled) {
  // The right bit is absent, so the activation has to ask for the right.
  drive.reg1 = b::kServo;
  view.yes = false;
  model.load(drive.reg1);
  model.firstActivate();
  EXPECT_EQ(view.messages, (std::vector<std::int32_t>{OpePanelModel::kMsgRight}));
  EXPECT_EQ(drive.count("right to pc"), 0);
  // The upload runs to its end although the right was refused, since reading the tables does not
  // depend on it.
  model.RecvCycle(OpePanelModel::kTableUploadCommand, 1, 63, 0, 0, 0);
  EXPECT_TRUE(view.listsFilled);
  for (OpeButton button : {OpeButton::Start, OpeButton::Stop, OpeButton::Abort, OpeButton::ServoOn,
                           OpeButton::ServoOff, OpeButton::Reset})
    EXPECT_FALSE(on(button)) << static_cast<int>(button);
}

TEST_F(OpePanelModelTest, YesTakesTheRight) {
  drive.reg1 = b::kServo;
  model.load(drive.reg1);
  model.firstActivate();
  // The view answers yes by default. The accepted request sets the right bit in the scripted
  // status word, so the model and the drive agree afterwards.
  EXPECT_EQ(drive.count("right to pc"), 1);
  EXPECT_TRUE(model.opRight());
}

TEST_F(OpePanelModelTest, AnAbortedOrRefusedUploadLeavesThePanelUsableWithTheYellowMark) {
  model.load(drive.reg1);
  model.firstActivate();
  // One record is taken before the abort. The lists must stay unfilled even so, because a part of
  // the tables is not a full set.
  model.RecvCycle(OpePanelModel::kTableUploadCommand, 0, 0, 0, 0, 0);
  model.RecvCycle(OpePanelModel::kTableUploadCommand, -1, 0, 0, 0, 0);
  EXPECT_TRUE(model.controlsEnabled());
  EXPECT_FALSE(model.uploading());
  EXPECT_TRUE(model.warnMark());
  EXPECT_FALSE(view.listsFilled);
  EXPECT_EQ(view.events.back(), "progress closed");
  EXPECT_TRUE(on(OpeButton::Start));

  Panel refusing;
  // The upload request itself is refused, so no record will come and open(false) delivers none.
  // The panel has to end its busy state from the return code alone.
  refusing.drive.results["upload"] = -1;
  refusing.open(false);
  EXPECT_TRUE(refusing.model.controlsEnabled());
  EXPECT_TRUE(refusing.model.warnMark());
  EXPECT_FALSE(refusing.view.listsFilled);
  EXPECT_TRUE(refusing.model.controlEnabled(OpeButton::Start));
}

TEST_F(OpePanelModelTest, AnUploadErrorInsideTheStartsWaitEndsTheUpload) {
  drive.duringRequest = [&](const std::string& name) {
    // The error arrives while startTableUpload() has not returned yet. When it does return 0, the
    // activation must see that the upload is already over; otherwise it would open a progress
    // window that nothing closes.
    if (name == "upload") model.RecvCycle(OpePanelModel::kTableUploadCommand, -1, 0, 0, 0, 0);
  };
  model.load(drive.reg1);
  model.firstActivate();
  EXPECT_FALSE(model.uploading());
  EXPECT_TRUE(model.controlsEnabled());
  EXPECT_TRUE(model.warnMark());
  EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "progress shown"), 0);
}

TEST_F(OpePanelModelTest, ARefusedJogStopStaysEnabledAndASecondPressStops) {
  // The path of a jog: the click sends the request, RecvData() is the drive's answer, and the tick
  // with kJog set is the first pass that sees the motion. Only then is the stop tried.
  ready(1);
  model.jogClick(1);
  EXPECT_EQ(drive.sent.back(), "jog cw");
  model.RecvData();
  tick(kIdle | b::kJog | b::kMoving);
  EXPECT_TRUE(on(OpeButton::Abort));
  EXPECT_TRUE(model.tabLocked());
  EXPECT_EQ(model.closeRefusal(), CloseRefusal::JogOnFunction1);

  model.abortClick();
  EXPECT_FALSE(on(OpeButton::Abort)) << "disabled while its request is in flight";
  model.RecvError();
  EXPECT_TRUE(on(OpeButton::Abort)) << "a refusal enables it again at once";
  EXPECT_FALSE(model.abortPressed());
  EXPECT_TRUE(model.warnMark());

  model.abortClick();
  // Both presses sent a request: the first was answered with an error, which released the button,
  // and the second is the one the drive takes.
  EXPECT_EQ(drive.count("jog stop"), 2);
  model.RecvData();
  EXPECT_TRUE(model.timerOn());
  // The motion counts as over after two passes in a row without motion bits. After the first the
  // timer still runs; after the second the timer stops, the tabs unlock and the jog buttons come
  // back.
  tick(kIdle);
  EXPECT_TRUE(model.timerOn()) << "one clear pass is not enough";
  tick(kIdle);
  EXPECT_FALSE(model.timerOn());
  EXPECT_FALSE(model.mayMove());
  EXPECT_FALSE(model.tabLocked());
  EXPECT_TRUE(on(OpeButton::JogCW));
  EXPECT_FALSE(on(OpeButton::Abort));
}

TEST_F(OpePanelModelTest, AJogStopRefusedByItsWrapperStaysEnabled) {
  ready(1);
  model.jogClick(1);
  model.RecvData();
  tick(kIdle | b::kJog);
  // Here the request fails by its return code, so no RecvError() follows. The click handler itself
  // has to release the button.
  drive.results["jog stop"] = -1;
  model.abortClick();
  EXPECT_TRUE(on(OpeButton::Abort));
  EXPECT_TRUE(model.warnMark());
  EXPECT_FALSE(model.abortPressed());
}

TEST_F(OpePanelModelTest, AStartAnsweredOnlyAtCompletionKeepsStopAndAbortEnabledAndThePollRunning) {
  ready(3);
  model.startClick();
  EXPECT_EQ(drive.sent.back(), "start 10");
  // The drive has not set its bits yet and has not answered.
  EXPECT_TRUE(model.mayMove());
  EXPECT_TRUE(on(OpeButton::Stop));
  EXPECT_TRUE(on(OpeButton::Abort));
  EXPECT_TRUE(model.timerOn());
  EXPECT_TRUE(model.tabLocked());
  // Each round reads the resting word first and a running one next. While the start is unanswered
  // a clear pass must not count toward the end of the motion, or Stop would go dark during a run
  // that the drive has yet to show.
  for (int i = 0; i < 3; ++i) {
    tick(kIdle);
    EXPECT_TRUE(on(OpeButton::Stop)) << "no answer yet: the motion may run";
    tick(kIdle | b::kRun | b::kMoving);
    EXPECT_TRUE(on(OpeButton::Stop));
    EXPECT_TRUE(model.timerOn());
  }
  // The word is cleared before the answer is delivered, so a status pass made on the answer
  // already reads the resting drive. Even so two more ticks are needed before the timer stops.
  drive.reg1 = kIdle;
  model.RecvData();
  EXPECT_TRUE(model.timerOn());
  tick(kIdle);
  tick(kIdle);
  EXPECT_FALSE(model.timerOn());
  EXPECT_FALSE(on(OpeButton::Stop));
  EXPECT_TRUE(on(OpeButton::Start));
}

TEST_F(OpePanelModelTest, StopKeepsPollingUntilTheMotionEndedWithTheServoOn) {
  ready(4);
  model.startClick();
  model.RecvData();
  tick(kIdle | b::kRun | b::kMoving);
  model.stopClick();
  EXPECT_EQ(drive.sent.back(), "stop");
  EXPECT_FALSE(on(OpeButton::Stop)) << "in flight";
  model.RecvData();
  EXPECT_TRUE(model.stopPressed());
  EXPECT_TRUE(on(OpeButton::Stop)) << "answered: usable again while the axis still runs";
  // kRun has gone but kMoving is still set, as while an axis slows down. This counts as motion, so
  // the count of clear passes starts only with the next tick.
  tick(kIdle | b::kMoving);
  EXPECT_TRUE(model.timerOn());
  tick(kIdle);
  tick(kIdle);
  EXPECT_FALSE(model.stopPressed());
  EXPECT_FALSE(model.timerOn());
}

TEST_F(OpePanelModelTest, AnAnswerInsideTheRequestsWaitIsOvertakenByTheHandlersOwnPass) {
  ready(3);
  drive.duringRequest = [&](const std::string& name) {
    // rfind with position 0 tests for a prefix, so "start 10" matches whatever the table number
    // is.
    if (name.rfind("start", 0) != 0) return;
    drive.reg1 = kIdle | b::kRun | b::kMoving;
    model.RecvData();
  };
  // RecvData() runs inside this call, before the handler goes on. What counts is the state after
  // both: Stop enabled and Start disabled, as the running word in reg1 demands.
  model.startClick();
  EXPECT_TRUE(on(OpeButton::Stop));
  EXPECT_FALSE(on(OpeButton::Start));
  EXPECT_TRUE(model.timerOn());
}

TEST_F(OpePanelModelTest, AFailedStatusReadNeverReadsAsNoMotion) {
  ready(3);
  model.startClick();
  model.RecvData();
  tick(kIdle | b::kRun);
  drive.statusFails = true;
  // Four failed passes are twice the number of clear passes that would end a motion, so a failure
  // taken for a clear word would have stopped the timer.
  for (int i = 0; i < 4; ++i) model.timerTick();
  EXPECT_TRUE(model.warnMark());
  EXPECT_TRUE(model.mayMove());
  EXPECT_TRUE(on(OpeButton::Stop));
  EXPECT_TRUE(model.timerOn());
  // The close judgement reads the status itself. With that read failing it holds on to the motion
  // it last knew of.
  EXPECT_EQ(model.judgeClose(), CloseRefusal::Motion);
}

TEST_F(OpePanelModelTest, ServoButtonsAreIgnoredWhileServoOffIsPending) {
  ready(2);
  model.servoOffClick();
  EXPECT_EQ(drive.count("servo off"), 1);
  model.servoOffClick();
  model.servoOnClick();
  EXPECT_EQ(drive.count("servo off"), 1);
  EXPECT_EQ(drive.count("servo on"), 0);
  model.RecvData();
  EXPECT_TRUE(model.timerOn());
  // The word without the servo bit is what ends the pending state; the answer alone left the timer
  // running.
  tick(b::kRight);
  EXPECT_FALSE(model.servoOffPending());
  EXPECT_TRUE(on(OpeButton::ServoOn));
}

TEST_F(OpePanelModelTest, TheMainPowerMessageAppearsOnceBetweenTwoServoOnClicks) {
  drive.reg1 = b::kRight;
  drive.reg2 = b::kMainPowerOff;
  ready(2);
  // Counts the main power message only, so other messages do not disturb the numbers.
  auto count30 = [&] {
    return std::count(view.messages.begin(), view.messages.end(), OpePanelModel::kMsgMainPower);
  };
  EXPECT_EQ(count30(), 1);
  model.timerTick();
  model.tabChanged(3);
  EXPECT_EQ(count30(), 1);
  // A servo on click makes the message due again: the count goes from 1 to 2, and the pass after
  // it adds nothing.
  model.servoOnClick();
  model.RecvError();
  EXPECT_EQ(count30(), 2);
  model.timerTick();
  EXPECT_EQ(count30(), 2);
}

TEST_F(OpePanelModelTest, TheParameterStoreShowsTheWriteWindowAndItsResult) {
  ready();
  model.storeClick();
  EXPECT_EQ(drive.count("store"), 1);
  // Only the last two events are compared, because the activation and the upload have left theirs
  // in front.
  EXPECT_EQ(std::vector<std::string>(view.events.end() - 2, view.events.end()),
            (std::vector<std::string>{"write shown", "write ok"}));

  drive.results["store"] = -1;
  model.storeClick();
  EXPECT_EQ(view.events.back(), "write failed");

  // A write window closed before the request: nothing is sent.
  view.writeStays = false;
  model.storeClick();
  // Two requests in all, from the first two presses; the refused one counts too.
  EXPECT_EQ(drive.count("store"), 2);
  EXPECT_EQ(view.events.back(), "write shown");
}

TEST_F(OpePanelModelTest, TheParameterStoreWaitsForTheTableUpload) {
  model.load(drive.reg1);
  model.firstActivate();
  ASSERT_FALSE(model.controlsEnabled());
  // The call goes straight to the model, so it is the model's own guard that is tested and not a
  // disabled button.
  model.storeClick();
  EXPECT_EQ(drive.count("store"), 0);
  EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "write shown"), 0);
}

TEST_F(OpePanelModelTest, TabRules) {
  ready(1);
  // During a jog on function 1 a change is put back.
  model.jogClick(1);
  model.RecvData();
  tick(kIdle | b::kJog);
  // The tab strip has already changed when the model is told. To refuse, the model keeps its
  // function and has the view select the old tab again.
  model.tabChanged(3);
  EXPECT_EQ(model.func(), 1);
  EXPECT_EQ(view.selectedTab, 1);
  model.abortClick();
  model.RecvData();
  tick(kIdle);
  tick(kIdle);
  EXPECT_FALSE(model.tabLocked());

  // A table run on function 3 cannot be switched to function 1.
  model.tabChanged(3);
  ASSERT_EQ(model.func(), 3);
  model.startClick();
  model.RecvData();
  tick(kIdle | b::kRun);
  EXPECT_TRUE(model.tabLocked());
  model.tabChanged(1);
  EXPECT_EQ(model.func(), 3);
  EXPECT_EQ(view.selectedTab, 3);
  model.stopClick();
  model.RecvData();
  tick(kIdle);
  tick(kIdle);

  // Nor can an accepted jog before bit 11 shows.
  model.tabChanged(1);
  model.jogClick(-1);
  // The jog has neither been answered nor shown in the status word. The accepted request alone
  // must lock the tabs, since the axis may start at any moment.
  EXPECT_TRUE(model.tabLocked());
  model.tabChanged(2);
  EXPECT_EQ(model.func(), 1);

  // Message 21 when jogging is not allowed.
  Panel noJog;
  noJog.view.jogOk = false;
  noJog.open();
  noJog.model.tabChanged(1);
  // The tab is refused before any request, so the panel stays on function 5 where it opened.
  EXPECT_EQ(noJog.model.func(), 5);
  EXPECT_EQ(noJog.view.messages, (std::vector<std::int32_t>{OpePanelModel::kMsgNoJog}));
  EXPECT_EQ(noJog.view.selectedTab, 5);
}

TEST_F(OpePanelModelTest, ATabChangeRunsAStatusPassWithoutTheCheck) {
  ready(5);
  // 10 lies below the lower bound of 100 that goes with 1000, so a check made here would show 10
  // in dog[0] and raise the error mark.
  drive.value392 = 10;
  drive.value306 = 1000;
  drive.reg1 = kIdle | b::kError;
  model.tabChanged(2);
  EXPECT_TRUE(model.errorMark());
  EXPECT_EQ(view.dog[0], -1) << "no check";
  drive.reg1 = kIdle;
  model.tabChanged(3);
  EXPECT_FALSE(model.errorMark());
}

TEST_F(OpePanelModelTest, AHomeDogValueOutOfRangeIsTheErrorStateUntilTheNextPassWithoutTheCheck) {
  ready(2);
  drive.value306 = 1000;
  // With 1000 in value306 the bounds are 100 and 400. 451 is far enough above 400 to be an error,
  // while 420, further down, also lies above 400 but only sets the warning mark.
  drive.value392 = 451;
  model.startClick();
  EXPECT_EQ(drive.sent.back(), "start 63");
  model.RecvData();
  EXPECT_EQ(view.dog[0], 451);
  EXPECT_EQ(view.dog[1], 100);
  EXPECT_EQ(view.dog[2], 400);
  EXPECT_TRUE(model.errorMark());
  EXPECT_TRUE(on(OpeButton::Reset));
  EXPECT_TRUE(on(OpeButton::ServoOff));
  EXPECT_FALSE(on(OpeButton::Start));
  // The status word has no error bit; the error came from the check alone. The pass after Reset
  // does not check, so the mark goes and Start is usable again.
  model.resetClick();
  EXPECT_FALSE(model.errorMark());
  EXPECT_TRUE(on(OpeButton::Start));

  drive.value392 = 420;
  model.startClick();
  model.RecvData();
  EXPECT_TRUE(model.warnMark()) << "near the limit";
  EXPECT_FALSE(model.errorMark());
}

TEST_F(OpePanelModelTest, ResetClearsThePendingFlagsOnlyWhenItSucceeds) {
  drive.reg1 = b::kRight | b::kError;
  ready(2);
  EXPECT_TRUE(on(OpeButton::Reset));
  model.servoOffClick();
  ASSERT_TRUE(model.servoOffPending());
  drive.results["reset"] = -1;
  model.resetClick();
  // A refused Reset has changed nothing in the drive, so the servo off request is still open and
  // must go on blocking the servo buttons.
  EXPECT_TRUE(model.servoOffPending());
  EXPECT_TRUE(model.warnMark());
  drive.results["reset"] = 0;
  drive.reg1 = b::kRight;
  model.resetClick();
  EXPECT_FALSE(model.servoOffPending());
  EXPECT_FALSE(model.servoOnPending());
}

TEST_F(OpePanelModelTest, TheTuningRunGivesTheScopeItsStartBackAfterAnAnswerOrARefusal) {
  ready(5);
  model.startClick();
  EXPECT_EQ(view.events.back(), "logger off");
  model.RecvData();
  EXPECT_EQ((std::vector<std::string>(view.events.end() - 2, view.events.end())),
            (std::vector<std::string>{"refresh servo", "logger on"}));
  model.startClick();
  model.RecvError();
  EXPECT_EQ(view.events.back(), "logger on");
  const auto before = view.events.size();
  drive.results["start 61"] = -1;
  model.startClick();
  // Exactly two more events, the logger stopped and given back. The servo data is not refreshed,
  // because no run took place.
  EXPECT_EQ(view.events.size(), before + 2);
  EXPECT_EQ(view.events.back(), "logger on") << "a refused start gives it back at once";
}

TEST_F(OpePanelModelTest, FunctionThreeNeedsAChosenTable) {
  ready(3);
  view.table = -1;
  const auto sent = drive.sent.size();
  model.startClick();
  EXPECT_EQ(drive.sent.size(), sent);
}

TEST_F(OpePanelModelTest, TheRightFollowsTheStatusWord) {
  ready(3);
  EXPECT_TRUE(model.opRight());
  // The right bit goes without any click, as when the controller takes the right back.
  tick(b::kServo);
  EXPECT_FALSE(model.opRight());
  EXPECT_FALSE(on(OpeButton::Start));
  model.rsClick();
  EXPECT_EQ(drive.sent.back(), "right to pc");
  EXPECT_TRUE(model.opRight());
  model.rsClick();
  EXPECT_EQ(drive.sent.back(), "right to plc");
  EXPECT_FALSE(model.opRight());
}

TEST_F(OpePanelModelTest, CloseJudgement) {
  ready(3);
  EXPECT_EQ(model.judgeClose(), CloseRefusal::None);
  // The controller's own run with its own right does not keep the panel.
  drive.reg1 = b::kServo | b::kRun;
  EXPECT_EQ(model.judgeClose(), CloseRefusal::None);
  // With the right on the PC any motion does.
  drive.reg1 = kIdle | b::kRun;
  EXPECT_EQ(model.judgeClose(), CloseRefusal::Motion);
  // The panel's own motion whose right was taken back does.
  drive.reg1 = kIdle;
  // This call is made for its fresh read: it brings the resting word with the right bit into the
  // model before the start.
  model.judgeClose();
  model.startClick();
  model.RecvData();
  drive.reg1 = b::kServo | b::kRun;
  EXPECT_EQ(model.judgeClose(), CloseRefusal::Motion);
  EXPECT_FALSE(model.opRight());
  EXPECT_TRUE(on(OpeButton::Stop)) << "its stop stays usable without the right";
}

TEST_F(OpePanelModelTest, AForcedCloseStopsThePanelsOwnMotionOrWarns) {
  ready(1);
  model.jogClick(1);
  model.RecvData();
  tick(kIdle | b::kJog);
  // The answer to the stop comes inside the wait of stopForClose(), which is how that call can
  // still learn whether the stop was taken.
  drive.duringWait = [&] { model.RecvData(); };
  model.stopForClose();
  EXPECT_EQ(drive.sent.back(), "jog stop");
  EXPECT_EQ(view.warnings, 0);
  model.stopForClose();
  EXPECT_EQ(drive.count("jog stop"), 1) << "sent once";

  // A table run: MoveStop; refused: the warning.
  Panel run;
  run.open();
  run.model.startClick();
  run.model.RecvData();
  // The same wait, but ended by an error answer: the motion may go on, so the operator is told.
  run.drive.duringWait = [&] { run.model.RecvError(); };
  run.model.stopForClose();
  EXPECT_EQ(run.drive.sent.back(), "stop");
  EXPECT_EQ(run.view.warnings, 1);

  // The link has failed: nothing is sent, the warning is shown.
  Panel cut;
  cut.open();
  // No answer is delivered to this start. A start that was accepted is enough for the panel to
  // treat the motion as its own.
  cut.model.startClick();
  cut.drive.works = false;
  const auto sent = cut.drive.sent.size();
  cut.model.stopForClose();
  EXPECT_EQ(cut.drive.sent.size(), sent);
  EXPECT_EQ(cut.view.warnings, 1);

  // Nothing of the panel's moves: nothing is sent, no warning.
  Panel still;
  still.model.load(still.drive.reg1);
  still.model.stopForClose();
  EXPECT_EQ(still.view.warnings, 0);
  EXPECT_TRUE(still.drive.sent.empty());
}

// The panel holds the program's drive work while it holds the operation
// right or its own motion may run. Asked to end (Stop, the close of the main
// window, a port change), it ends as its own stop does: the stop of its
// motion, a poll until the motion has ended, the right given back to the
// controller, and a report of what it did; the main window's action runs
// once it has ended.
class OpeWork : public OpePanelModelTest {
 protected:
  // Set before ready() loads the model, so the hold taken with the right is entered in this
  // registry.
  void SetUp() override { view.work = &work; }
  // Asks the work to end; false while the action waits.
  bool askToEnd() { return work.whenEnded([this] { ++actions; }); }
  // Builds the expected report with the program's own text functions, so the tests compare which
  // notes appear and in what order and do not repeat the wording.
  std::string reportOf(shell::WorkEnd end, std::vector<std::int32_t> notes) const {
    shell::WorkReport r;
    r.work = services::csGetLangText(OpePanelModel::kTextWork);
    for (std::int32_t id : notes) r.notes.push_back(services::csGetMsgText(id));
    return shell::workReportText(end, r);
  }
  const tev::testing::SampleTexts sampleTexts;
  shell::JobRegistry work;
  int actions = 0;
};

TEST_F(OpeWork, HeldWhileThePanelHoldsTheRightOrItsMotion) {
  ready(3);
  EXPECT_TRUE(work.running()) << "the right is on the PC";
  model.rsClick();
  EXPECT_FALSE(model.opRight());
  EXPECT_FALSE(work.running()) << "given back: nothing held";
  model.rsClick();
  EXPECT_TRUE(work.running());
}

TEST_F(OpeWork, AskedToEndItStopsItsRunPollsUntilItHasEndedAndGivesTheRightBack) {
  ready(3);
  model.startClick();
  model.RecvData();
  tick(kIdle | b::kRun);
  ASSERT_TRUE(model.mayMove());
  EXPECT_FALSE(askToEnd()) << "the action waits for the panel";
  EXPECT_FALSE(model.controlsEnabled()) << "nothing new starts meanwhile";
  EXPECT_EQ(drive.count("stop"), 0) << "the stop is a step of its own, after the click";
  view.runPosted();
  EXPECT_EQ(drive.count("stop"), 1) << "MoveStop, as the panel's own Stop";
  EXPECT_TRUE(view.timer) << "polled";
  // This answers the stop. It does not end the work: the next tick still shows kRun, so the action
  // and the return of the right both wait.
  model.RecvData();
  tick(kIdle | b::kRun);
  EXPECT_EQ(actions, 0) << "still moving";
  EXPECT_EQ(drive.count("right to plc"), 0);
  // Clear passes are fed until the action has run, three at the most. The right goes back only
  // after that, since giving it away earlier would leave the panel without the right over a moving
  // axis.
  for (int i = 0; i < 3 && actions == 0; ++i) tick(kIdle);
  EXPECT_EQ(actions, 1) << "the action ran once the motion had ended";
  EXPECT_EQ(drive.sent.back(), "right to plc");
  EXPECT_FALSE(model.opRight());
  EXPECT_FALSE(work.running());
  EXPECT_EQ(drive.count("stop"), 1);
  EXPECT_EQ(work.takeReports(),
            (std::vector<std::string>{reportOf(shell::WorkEnd::Interrupted, {OpePanelModel::kMsgMotionStopped,
                                                                             OpePanelModel::kMsgRightGivenBack})}));
}

TEST_F(OpeWork, AJogEndsWithTheJogStop) {
  ready(1);
  model.jogClick(1);
  model.RecvData();
  tick(kIdle | b::kJog);
  askToEnd();
  view.runPosted();
  EXPECT_EQ(drive.count("jog stop"), 1);
  EXPECT_EQ(drive.count("stop"), 0);
  model.RecvData();
  for (int i = 0; i < 3 && actions == 0; ++i) tick(kIdle);
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(model.opRight());
}

TEST_F(OpeWork, OnlyTheRightHeldIsGivenBackAtOnce) {
  ready(3);
  askToEnd();
  // With no motion there is nothing to poll for: the one posted step gives the right back and lets
  // the action run.
  view.runPosted();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(drive.sent.back(), "right to plc");
  EXPECT_EQ(drive.count("stop"), 0);
  EXPECT_EQ(work.takeReports(), (std::vector<std::string>{reportOf(shell::WorkEnd::Interrupted,
                                                                   {OpePanelModel::kMsgRightGivenBack})}));
  // The panel stays usable (as after Init) and holds nothing until the
  // operator acts again.
  EXPECT_TRUE(model.controlsEnabled());
  // A status pass must not take the hold again by itself; only the click on the right below does.
  model.timerTick();
  EXPECT_FALSE(work.running());
  model.rsClick();
  EXPECT_TRUE(model.opRight());
  EXPECT_TRUE(work.running());
}

TEST_F(OpeWork, AStopTheDriveRefusesOrAMotionThatDoesNotEndIsReported) {
  struct Case {
    const char* name;
    bool refuseStop;
    bool refuseRight;
    std::vector<std::int32_t> notes;
  };
  const Case cases[] = {
      {"the stop refused", true, false, {OpePanelModel::kMsgMotionMayRun, OpePanelModel::kMsgRightGivenBack}},
      {"the motion does not end", false, false,
       {OpePanelModel::kMsgMotionMayRun, OpePanelModel::kMsgRightGivenBack}},
      {"the right refused too", true, true, {OpePanelModel::kMsgMotionMayRun, OpePanelModel::kMsgRightMayStay}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    shell::JobRegistry w;
    p.view.work = &w;
    p.open();
    p.model.startClick();
    p.model.RecvData();
    // The run bit stays set to the end of each case. In the second case the stop is accepted and
    // the axis still does not come to rest.
    p.drive.reg1 = kIdle | b::kRun;
    p.model.timerTick();
    if (c.refuseStop) p.drive.results["stop"] = -1;
    if (c.refuseRight) p.drive.results["right to plc"] = -1;
    int ran = 0;
    w.whenEnded([&] { ++ran; });
    p.view.runPosted();
    // One tick more than kEndPolls is allowed, so the test ends even if the model waits for good,
    // and the check after it then fails.
    for (int i = 0; i <= OpePanelModel::kEndPolls && ran == 0; ++i) p.model.timerTick();
    EXPECT_EQ(ran, 1) << "the end does not wait for ever";
    EXPECT_EQ(p.drive.count("stop"), 1);
    EXPECT_EQ(w.takeReports(), (std::vector<std::string>{reportOf(shell::WorkEnd::Interrupted, c.notes)}));
  }
}

// The link lost: the forced close reports what the drive may still hold,
// through the drive work, which the main window shows after the closes.
TEST_F(OpeWork, AForcedCloseAfterTheLinkWasLostReportsWhatMayStillRun) {
  ready(3);
  model.startClick();
  model.RecvData();
  tick(kIdle | b::kRun);
  // With the link gone neither the stop nor the return of the right can be sent, so the report
  // carries a note for each. Without a registry, as in the forced close test further up, the same
  // case ends in the view's warning instead.
  drive.works = false;
  const auto sent = drive.sent.size();
  model.stopForClose();
  EXPECT_EQ(drive.sent.size(), sent) << "nothing can be sent";
  EXPECT_FALSE(work.running());
  EXPECT_EQ(view.warnings, 0) << "told through the drive work";
  EXPECT_EQ(work.takeReports(),
            (std::vector<std::string>{reportOf(shell::WorkEnd::LinkLost, {OpePanelModel::kMsgMotionMayRun,
                                                                          OpePanelModel::kMsgRightMayStay})}));
}

}  // namespace
}  // namespace tev::terminal
