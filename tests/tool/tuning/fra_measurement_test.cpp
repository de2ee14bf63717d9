// The measurement's model driven as the window and the router drive it: the
// stream rules with records fed as drive answers, START and STOP, the
// amplitude boxes, and the sweep preparation with its timed #8 steps on a
// fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tests/tool/tuning/fake_fra_link.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/work_report.h"
#include "tool/tuning/deflection_text.h"
#include "tool/tuning/param_write_run.h"
#include "tool/tuning/fra_measurement.h"

namespace tev::tuning {
namespace {

using namespace testing;

// Drives one FraMeasurement between three fakes: the link answers its requests and holds the
// drive's parameters, the view collects messages and log, the drawing records chart calls. A test
// builds the model with make(), presses cmdAction_Click(), advances the link's fake clock so that
// the #8 steps and the start can run, then hands in records through feed() or errors through
// RecvError(). The checks compare the model's state with what reached the fakes. Tests that loop
// over cases replace the link first and the model after it, since a model keeps the link it was
// made with.
class FraMeasurementTest : public ::testing::Test {
 protected:
  // Can be called again within one test: the new model takes the place of the old one. The drawing
  // is attached after each construction because the point data belongs to the model.
  void make(FraForm form, DeflectionCalc calc = fixedDeflection(0.001f)) {
    m = std::make_unique<FraMeasurement>(form, link, view, drawing, std::move(calc));
    drawing.attach(m->data());
  }
  // START, with any #8 steps run to their end.
  void startSweep() {
    m->cmdAction_Click();
    link->advance(5s);
    // A failing ASSERT here returns from this helper only; the calling test goes on with its next
    // line.
    ASSERT_TRUE(m->boAction());
  }
  // The `final` argument decides how the model takes the record: 0 is a record within the sweep, 1
  // ends the sweep and adds no point, -1 is the abort of the stream. Frequencies in the records
  // are in 1/65536 Hz, so 10 << 16 is stored as a dF of 10.0.
  void feed(const ui::DriveAnswer& a, std::int16_t final = 0) { m->RecvCycle(0, 1, 0, final, a); }
  // The full window with the test frequency 10 in use and #8 at 40.
  void makeWithTestFrequency() {
    make(FraForm::Full);
    m->cbPosFreq1 = true;
    m->txtPosFreq1 = "10";
  }
  // Counts the drawings that append points and leaves out the full redraws. A point goes to two
  // charts, so one drawn point adds 2.
  int liveCalls() const {
    int n = 0;
    for (const auto& c : drawing.calls) n += c.live;
    return n;
  }

  std::shared_ptr<FakeFraLink> link = std::make_shared<FakeFraLink>();
  FakeFraView view;
  FakeDrawing drawing;
  // Declared last, so it is destroyed first, while the view and the drawing it was given still
  // exist.
  std::unique_ptr<FraMeasurement> m;
};

TEST_F(FraMeasurementTest, RepeatedAndFirstZeroFrequenciesAreDropped) {
  make(FraForm::Full);
  startSweep();
  feed(pointAnswer(0));
  EXPECT_EQ(m->data().wFraCount, 0) << "a first wRawF of 0 equals wLastRawF after the clearing";
  feed(pointAnswer(10 << 16));
  // The same raw frequency a second time is dropped by comparison with the last one taken, so the
  // count stays at 1 until 11 << 16 arrives.
  feed(pointAnswer(10 << 16));
  EXPECT_EQ(m->data().wFraCount, 1);
  feed(pointAnswer(11 << 16));
  EXPECT_EQ(m->data().wFraCount, 2);
  EXPECT_EQ(m->data().wDrawnCount, 2);
  EXPECT_EQ(m->data()[1].dF, 11.0);
  EXPECT_EQ(liveCalls(), 4) << "each stored point is drawn live on both charts";
}

TEST_F(FraMeasurementTest, TheFinalRecordAddsNoPointComputesInFullAndStepsPositionLoopBack) {
  makeWithTestFrequency();
  startSweep();
  EXPECT_EQ(link->params[8], 10);
  feed(pointAnswer(10 << 16));
  // Forgets the live drawings of the sweep, so that the two calls counted below are those caused
  // by the last record alone.
  drawing.calls.clear();
  // The record carries a frequency of 99 and still must not be stored: the count stays at 1. What
  // it causes is one full drawing for each of the two charts, the return to START and the steps
  // back of #8.
  feed(pointAnswer(99 << 16, 65536, 0, 65536, 0), 1);
  EXPECT_EQ(m->data().wFraCount, 1);
  EXPECT_FALSE(m->boAction());
  EXPECT_EQ(m->actionCaptionId(), kTextStart);
  ASSERT_EQ(drawing.calls.size(), 2u);
  EXPECT_FALSE(drawing.calls[0].live);
  EXPECT_FALSE(m->actionEnabled()) << "START waits for the steps back";
  link->advance(2s);
  EXPECT_EQ(link->params[8], 40);
  // Five steps in equal ratio, rounded: the factor from 40 to 10 is (10/40)^(1/5) = 0.758, which
  // gives 30.3, 23.0, 17.4, 13.2 and 10. The way back uses the inverse factor from 10, hence the
  // same numbers in reverse and then the saved 40.
  EXPECT_EQ(link->writtenValues(), (std::vector<std::int32_t>{30, 23, 17, 13, 10, 13, 17, 23, 30, 40}));
  EXPECT_TRUE(m->actionEnabled());
}

TEST_F(FraMeasurementTest, AnAbortedStreamRunsStop) {
  make(FraForm::Full);
  startSweep();
  feed(pointAnswer(0), -1);
  EXPECT_EQ(link->stops, 1);
  EXPECT_FALSE(m->boAction());
}

TEST_F(FraMeasurementTest, RecordsOfAnotherCommandWhileIdleOrClosingAreIgnored) {
  make(FraForm::Full);
  feed(pointAnswer(10 << 16));
  EXPECT_EQ(m->data().wFraCount, 0) << "idle";
  startSweep();
  // The last argument makes this the record of another command. The sweep is running here, so only
  // the command can be the reason for dropping it.
  feed(pointAnswer(10 << 16, 1, 0, 1, 0, 4096));
  EXPECT_EQ(m->data().wFraCount, 0) << "another command";
  // With the stop refused, unload() leaves boAction() true. The two records that follow therefore
  // show that closing alone shuts the model to records; even the one with final 1 no longer
  // changes the state.
  link->stopResult = -4;
  m->unload();
  EXPECT_TRUE(m->boAction()) << "the refused STOP of the unload";
  feed(pointAnswer(12 << 16));
  feed(pointAnswer(12 << 16), 1);
  EXPECT_EQ(m->data().wFraCount, 0) << "closing";
  EXPECT_TRUE(m->boAction());
}

TEST_F(FraMeasurementTest, PointsArrivingBeforeTheStartRequestReturnsAreKept) {
  make(FraForm::Full);
  // Runs inside the start request, before the model has learned that the start succeeded. The
  // buffer has to be emptied before the request goes out: emptied after its return, it would lose
  // these two points.
  link->duringStart = [](ui::DriveReceiver& r) {
    r.RecvCycle(0, 1, 0, 0, pointAnswer(10 << 16));
    r.RecvCycle(0, 1, 1, 0, pointAnswer(11 << 16));
  };
  startSweep();
  EXPECT_EQ(m->data().wFraCount, 2);
  EXPECT_EQ(m->data()[0].dF, 10.0);
}

TEST_F(FraMeasurementTest, ASweepThatEndsBeforeTheStartRequestReturnsLeavesTheWindowIdle) {
  make(FraForm::Full);
  // The second record ends the sweep while the request still waits. When the request then returns
  // success, the model must not go to running, as no further record would come to end it.
  link->duringStart = [](ui::DriveReceiver& r) {
    r.RecvCycle(0, 1, 0, 0, pointAnswer(10 << 16));
    r.RecvCycle(0, 1, 1, 1, pointAnswer(0));
  };
  m->cmdAction_Click();
  EXPECT_EQ(m->data().wFraCount, 1);
  EXPECT_FALSE(m->boAction());
  EXPECT_EQ(m->actionCaptionId(), kTextStart);
}

// Points out of their order arrive while the start request waits: the sweep
// ends there, once, told once, whether the drive takes its stop or not (then
// the report says that its stream may still run), and it does not begin when
// the request returns; the records still on their way are taken by nothing.
TEST_F(FraMeasurementTest, PointsOutOfOrderBeforeTheStartRequestReturnsEndTheSweepOnce) {
  const tev::testing::SampleTexts english;
  for (const bool stopTaken : {true, false}) {
    SCOPED_TRACE(stopTaken ? "the stop taken" : "the stop not taken");
    // A fresh link for each pass, so that the count of one stop below belongs to this pass; the
    // view is shared and has its messages cleared for the same reason.
    link = std::make_shared<FakeFraLink>();
    view.messages.clear();
    make(FraForm::Full);
    link->stopResult = stopTaken ? 0 : -4;
    link->duringStart = [](ui::DriveReceiver& r) {
      // The sweep should begin with number 1, so the first record, number 2, already breaks the
      // order with 0 points read. Numbers 1 and 3 then arrive at an ended sweep and must cause
      // neither a second stop nor a second report.
      for (const std::int16_t no : {2, 1, 3}) {
        ui::DriveAnswer a = pointAnswer((10 + no) << 16);
        a.hD1 = no;
        r.RecvCycle(0, 1, 0, 0, a);
      }
    };
    m->cmdAction_Click();
    link->advance(5s);
    // Holds for the refused stop too. This differs from a refused STOP of a running sweep, which
    // stays running: here the model had not yet gone to running.
    EXPECT_FALSE(m->boAction()) << "the sweep does not begin";
    EXPECT_EQ(m->actionCaptionId(), kTextStart);
    EXPECT_EQ(link->stops, 1);
    EXPECT_EQ(m->data().wFraCount, 0) << "nothing of it is kept";
    std::string told = services::csGetMsgTextFilled(kMsgSweepIncomplete, {"0"});
    if (!stopTaken) told += "\n" + services::csGetMsgText(kMsgStreamMayRun);
    ASSERT_EQ(view.messages.size(), 2u) << "the deflection question, then one report";
    EXPECT_EQ(view.messages.back().text, told);
    feed(pointAnswer(20 << 16));
    feed(pointAnswer(0), 1);
    EXPECT_EQ(m->data().wFraCount, 0) << "the records that follow are ignored";
    EXPECT_EQ(view.messages.size(), 2u);
  }
}

TEST_F(FraMeasurementTest, APointArrivingWhileDrawingIsDrawnByTheNextPoint) {
  make(FraForm::Full);
  startSweep();
  feed(pointAnswer(10 << 16, 3 << 16, -3 << 16, -1 << 16, 0));
  drawing.calls.clear();
  // Stands for a drawing still in progress when the next record comes in. The full window then
  // stores the point and leaves wDrawnCount behind at 1, which marks where the next live drawing
  // has to begin.
  drawing.drawing = true;
  feed(pointAnswer(11 << 16, 3 << 16, -3 << 16, -1 << 16, 0));
  EXPECT_TRUE(drawing.calls.empty());
  EXPECT_EQ(m->data().wFraCount, 2);
  EXPECT_EQ(m->data().wDrawnCount, 1);
  EXPECT_EQ(m->data()[1].dMag, 0) << "stored, not computed";
  drawing.drawing = false;
  feed(pointAnswer(12 << 16, 3 << 16, -3 << 16, -1 << 16, 0));
  ASSERT_EQ(drawing.calls.size(), 2u);
  EXPECT_TRUE(drawing.calls[0].live);
  // The drawing starts at 1 and reaches to 3 points, so the one left behind and the new one are
  // computed and drawn together.
  EXPECT_EQ(drawing.calls[0].drawnCount, 1) << "the live drawing starts at the point left behind";
  EXPECT_EQ(drawing.calls[0].fraCount, 3);
  // The magnitude is the ratio of the two complex values in the record: |(-1, 0)| / |(3, -3)| = 1
  // / sqrt(18) = 0.2357, and 20 * log10(0.2357) = -12.5527 dB.
  EXPECT_NEAR(m->data()[1].dMag, -12.552725051, 1e-6);
  EXPECT_EQ(m->data().wDrawnCount, 3);
}

TEST_F(FraMeasurementTest, ThePlainWindowDrawsEveryPointAtOnce) {
  make(FraForm::Plain);
  startSweep();
  // Set as in the test before, but the plain window does not hold a point back for it: both charts
  // are drawn and wDrawnCount follows at once.
  drawing.drawing = true;
  feed(pointAnswer(10 << 16));
  EXPECT_EQ(liveCalls(), 2);
  EXPECT_EQ(m->data().wDrawnCount, 1);
}

TEST_F(FraMeasurementTest, ARefusedStopStaysRunning) {
  make(FraForm::Full);
  startSweep();
  // A refused STOP must leave the button usable with the STOP caption, or the sweep could not be
  // stopped any more. The second press sends a second request, hence two stops at the end.
  link->stopResult = -4;
  m->cmdAction_Click();
  EXPECT_TRUE(m->boAction());
  EXPECT_TRUE(m->actionEnabled()) << "cmdAction can be pressed again";
  EXPECT_EQ(m->actionCaptionId(), kTextStop);
  link->stopResult = 0;
  m->cmdAction_Click();
  EXPECT_FALSE(m->boAction());
  EXPECT_EQ(link->stops, 2);
}

TEST_F(FraMeasurementTest, AnErrorOfTheSweepGoesIdleAlsoWhenIdle) {
  makeWithTestFrequency();
  startSweep();
  feed(pointAnswer(10 << 16));
  // An error answer to the sweep's own command ends it without discarding: the points read so far
  // stay, and #8 is stepped back as after a normal end.
  m->RecvError(0, 1, kFraCommand, 0, 1, 2, "");
  EXPECT_FALSE(m->boAction());
  EXPECT_EQ(m->data().wFraCount, 1) << "the points stay";
  link->advance(2s);
  EXPECT_EQ(link->params[8], 40);
  const int changes = view.changes;
  m->RecvError(0, 1, 4096, 0, 1, 2, "");
  EXPECT_EQ(view.changes, changes) << "another command's error";
  link->params[8] = 10;  // as if moved again: the idle transition steps it back
  // The model is already idle, yet the error goes through the whole transition again: the view is
  // told of a change and #8 is brought back to the saved 40, which must still be known after the
  // first return.
  m->RecvError(0, 1, kFraCommand, 0, 1, 2, "");
  EXPECT_GT(view.changes, changes);
  EXPECT_FALSE(m->boAction());
  link->advance(2s);
  EXPECT_EQ(link->params[8], 40);
}

TEST_F(FraMeasurementTest, ThePointAfterTheThousandthIsIgnoredAndTheSweepStopped) {
  make(FraForm::Full);
  startSweep();
  // Each i << 8 is a new raw frequency, so no point is dropped as a repeat and the buffer fills
  // exactly. A full buffer alone sends no stop; the first point that finds no room does, and it
  // must not overwrite the last record.
  for (int i = 1; i <= kFraRecords; ++i) feed(pointAnswer(i << 8));
  EXPECT_EQ(m->data().wFraCount, kFraRecords);
  EXPECT_EQ(link->stops, 0);
  EXPECT_TRUE(m->boAction());
  feed(pointAnswer((kFraRecords + 1) << 8));
  EXPECT_EQ(m->data().wFraCount, kFraRecords);
  EXPECT_EQ(m->data()[kFraRecords - 1].wRawF, kFraRecords << 8);
  EXPECT_EQ(link->stops, 1);
  EXPECT_FALSE(m->boAction());
}

// One click goes through the status of the drive, the deflection question, the stop of other
// monitors and the start with the model as receiver. Without the test frequency there are no steps
// to wait for, so the sweep runs when the click returns.
TEST_F(FraMeasurementTest, StartRunsTheStepsInOrderAndStopsTheOtherMonitors) {
  make(FraForm::Full);
  m->cmdAction_Click();
  EXPECT_EQ(link->statusReads, 1);
  ASSERT_EQ(view.messages.size(), 1u) << "the deflection question";
  EXPECT_EQ(view.messages[0].buttons, kButtonsOkCancel);
  EXPECT_EQ(view.messages[0].title, "FFT");
  EXPECT_EQ(link->stopActions, 1);
  EXPECT_EQ(link->starts, 1);
  EXPECT_EQ(link->receiver, m.get());
  EXPECT_TRUE(m->boAction());
  EXPECT_EQ(m->actionCaptionId(), kTextStop);
  EXPECT_FALSE(m->filterSimEnabled());
  ASSERT_GE(drawing.calls.size(), 2u);
  EXPECT_FALSE(drawing.calls[0].live) << "the charts are emptied";
}

TEST_F(FraMeasurementTest, ServoOffShowsMessage31AndSendsNothing) {
  make(FraForm::Full);
  // With this status the click ends before the deflection question: the single message is the
  // servo text, with an empty title where the question has "FFT".
  link->status = 0;
  m->cmdAction_Click();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, services::csGetMsgText(kMsgServoOff));
  EXPECT_EQ(view.messages[0].title, "");
  EXPECT_EQ(link->starts, 0);
  EXPECT_TRUE(link->writes.empty());
  EXPECT_FALSE(m->boAction());
  EXPECT_TRUE(m->actionEnabled());
}

TEST_F(FraMeasurementTest, ThePlainWindowAsksNothingAndLeavesThePositionLoopAlone) {
  make(FraForm::Plain);
  link->status = 0;
  // Ticked and filled on purpose: the plain window ignores both, so #8 is written neither before
  // the sweep nor after its last record.
  m->cbPosFreq1 = true;
  m->txtPosFreq1 = "10";
  m->cmdAction_Click();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(link->statusReads, 0);
  EXPECT_EQ(link->starts, 1);
  EXPECT_TRUE(link->writes.empty());
  feed(pointAnswer(5 << 16), 1);
  link->advance(2s);
  EXPECT_TRUE(link->writes.empty());
}

TEST_F(FraMeasurementTest, CancelSendsNothingAndKeepsThePoints) {
  make(FraForm::Full);
  startSweep();
  feed(pointAnswer(10 << 16));
  feed(pointAnswer(0), 1);
  // With this answer the question ends the click. The buffer may be emptied only after the
  // question is accepted, otherwise the point of the earlier sweep would be gone; #8 stays
  // unwritten although the box is ticked.
  view.answer = 2;
  m->cbPosFreq1 = true;
  m->cmdAction_Click();
  EXPECT_EQ(link->starts, 1);
  EXPECT_TRUE(link->writes.empty());
  EXPECT_EQ(m->data().wFraCount, 1);
  EXPECT_EQ(m->data()[0].dF, 10.0);
}

TEST_F(FraMeasurementTest, TheSweepStartsAfterTheLastStepWithPausesBetweenTheWrites) {
  makeWithTestFrequency();
  m->cmdAction_Click();
  EXPECT_TRUE(m->preparing());
  EXPECT_FALSE(m->actionEnabled()) << "START stays disabled during the steps";
  EXPECT_TRUE(m->actionRunning()) << "StopAction stops a start in preparation";
  // The five writes fall at 0, 200, 400, 600 and 800 ms. The start waits one more pause after the
  // last write and so comes at 1000 ms, not at 999.
  link->advance(999ms);
  EXPECT_EQ(link->starts, 0);
  link->advance(1ms);
  EXPECT_EQ(link->starts, 1);
  EXPECT_EQ(m->wSavedPosFreq, 40);
  EXPECT_EQ(link->writtenValues(), (std::vector<std::int32_t>{30, 23, 17, 13, 10}));
  for (std::size_t i = 1; i < link->writes.size(); ++i) {
    EXPECT_GE(link->writes[i].at - link->writes[i - 1].at, kPosFreqPause);
  }
  EXPECT_TRUE(m->actionEnabled());
}

TEST_F(FraMeasurementTest, StopDuringTheForwardStepsStartsNoSweepAndStepsBack) {
  makeWithTestFrequency();
  m->cmdAction_Click();
  // At 450 ms the writes of 0, 200 and 400 ms are done, so #8 stands at 17 with two steps still to
  // come.
  link->advance(450ms);
  EXPECT_EQ(link->writtenValues(), (std::vector<std::int32_t>{30, 23, 17}));
  // A click during the preparation cancels it instead of starting anew. The five seconds that
  // follow would be ample for the remaining steps and the start, so a count of 0 starts shows that
  // they were dropped.
  m->cmdAction_Click();
  EXPECT_FALSE(m->preparing());
  link->advance(5s);
  EXPECT_EQ(link->starts, 0);
  EXPECT_FALSE(m->boAction());
  EXPECT_EQ(link->params[8], 40);
  EXPECT_TRUE(m->actionEnabled());
}

TEST_F(FraMeasurementTest, ARefusedWriteDuringTheForwardStepsStartsNoSweepAndStepsBack) {
  makeWithTestFrequency();
  // Refuses the third step, after 30 and 23 were written. The sweep must not run at a half-reached
  // test value, so the start is given up and #8 returns to 40.
  link->refusedWrites = {17};
  m->cmdAction_Click();
  link->advance(5s);
  EXPECT_EQ(link->starts, 0);
  EXPECT_EQ(link->params[8], 40);
}

TEST_F(FraMeasurementTest, ARefusedStartStepsThePositionLoopBack) {
  makeWithTestFrequency();
  // The refusal comes only at the start itself, when all five steps are done. The whole way back
  // is therefore needed although no sweep has run.
  link->startResult = -1;
  m->cmdAction_Click();
  link->advance(1s);
  EXPECT_EQ(link->starts, 1);
  EXPECT_FALSE(m->boAction());
  EXPECT_EQ(view.messages.size(), 1u) << "no message beyond the question";
  link->advance(2s);
  EXPECT_EQ(link->writtenValues(), (std::vector<std::int32_t>{30, 23, 17, 13, 10, 13, 17, 23, 30, 40}))
      << "moved for the sweep, then back";
}

TEST_F(FraMeasurementTest, ClosingDuringTheStepBackEndsWithTheSavedValue) {
  makeWithTestFrequency();
  startSweep();
  feed(pointAnswer(0), 1);
  link->advance(250ms);
  // Five writes forward and the first two of the way back, at 0 and 200 ms after the end of the
  // sweep.
  EXPECT_EQ(link->writtenValues().size(), 7u);
  m->unload();
  // Checked before the clock moves again: unload() must bring #8 to 40 by itself and not leave it
  // to the timed steps. Those have to be cancelled too, which the unchanged number of writes shows
  // after five more seconds.
  EXPECT_EQ(link->params[8], 40);
  const std::size_t written = link->writes.size();
  link->advance(5s);
  EXPECT_EQ(link->writes.size(), written) << "nothing written twice";
}

TEST_F(FraMeasurementTest, TheStepBackOutlivesTheWindow) {
  makeWithTestFrequency();
  startSweep();
  feed(pointAnswer(0), 1);
  link->advance(250ms);
  // Destroys the model without unload(), with three of the five steps back still open. The value
  // is checked only after the clock has run on, so it may be restored during the destruction or
  // afterwards.
  m.reset();
  link->advance(5s);
  EXPECT_EQ(link->params[8], 40);
}

TEST_F(FraMeasurementTest, ClosingDuringTheForwardStepsStepsBackBeforeItReturns) {
  makeWithTestFrequency();
  m->cmdAction_Click();
  link->advance(450ms);
  m->unload();
  // #8 stood at 17 when the window closed. The value is back before the clock advances, and the
  // start that was due after the last step must not come later either.
  EXPECT_EQ(link->params[8], 40);
  link->advance(5s);
  EXPECT_EQ(link->starts, 0);
}

// The main window asks the sweep with the test frequency to end (Stop, its
// close, a port change) at each moment of it: what runs stops as STOP stops
// it, #8 goes back, and only then is the drive work released, with a report
// that says so.
struct MainWindowEnd {
  const char* name;
  bool forward;      // still in the forward steps (else the sweep runs)
  bool stopRefused;  // the drive does not take the sweep's stop
};

// GoogleTest finds this function through the namespace of the type and prints the name for a
// failing parameter; without it the message would show the bytes of the struct.
void PrintTo(const MainWindowEnd& c, std::ostream* os) { *os << c.name; }

class FraMainWindowEnd : public FraMeasurementTest, public ::testing::WithParamInterface<MainWindowEnd> {};

// The same request meets the sweep in its preparation or while it runs. Either way boAction() and
// preparing() are false at once, also with the stop refused, while holdsDrive() lasts until #8 is
// back.
TEST_P(FraMainWindowEnd, StopsTheSweepStepsBackAndReports) {
  const tev::testing::SampleTexts english;
  const MainWindowEnd& c = GetParam();
  makeWithTestFrequency();
  m->cmdAction_Click();
  if (c.forward) {
    link->advance(450ms);
    ASSERT_TRUE(m->preparing());
  } else {
    link->advance(5s);
    ASSERT_TRUE(m->boAction());
    feed(pointAnswer(10 << 16));
    link->stopResult = c.stopRefused ? -1 : 0;
  }
  ASSERT_TRUE(m->holdsDrive());
  bool ran = false;
  // Returns false because the work is not over yet, and keeps the callback for later. It runs once
  // the last step back is written, which needs the clock to advance.
  EXPECT_FALSE(view.work->whenEnded([&] { ran = true; }));
  EXPECT_FALSE(ran) << "the main window waits for #8";
  EXPECT_FALSE(m->boAction());
  EXPECT_FALSE(m->preparing());
  link->advance(5s);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(m->holdsDrive());
  EXPECT_EQ(link->params[8], 40);
  // In the forward steps no stream exists yet, so there must be neither a start nor a stop.
  EXPECT_EQ(link->starts, c.forward ? 0 : 1);
  EXPECT_EQ(link->stops, c.forward ? 0 : 1);
  std::vector<std::string> notes{services::csGetMsgTextFilled(kMsgSetBack, {"#8", "40"})};
  if (c.stopRefused) notes.push_back(services::csGetMsgText(kMsgStreamMayRun));
  EXPECT_EQ(view.work->takeReports(),
            std::vector<std::string>{shell::workReportText(
                shell::WorkEnd::Interrupted, {.work = services::csGetLangText(kTextWorkSweep), .notes = notes})});
  EXPECT_EQ(view.messages.size(), 1u) << "only the question: the main window tells the rest";
}

// The names become part of the test names, so they have to be unique and made of letters and
// digits without spaces.
INSTANTIATE_TEST_SUITE_P(Moments, FraMainWindowEnd,
                         ::testing::Values(MainWindowEnd{"DuringTheForwardSteps", true, false},
                                           MainWindowEnd{"DuringTheSweep", false, false},
                                           MainWindowEnd{"DuringTheSweepWithTheStopRefused", false, true}),
                         [](const ::testing::TestParamInfo<MainWindowEnd>& info) { return info.param.name; });

// The drive's record stream stops in the middle of the sweep: the link gives
// the stream's abort record. Where the drive still answers (the link ended
// the stalled stream alone) the stream is stopped and #8 goes back as when
// asked to end, and the window says that the stream stalled and where #8
// stands, also without a #8 move and where the drive does not take the stop.
// Where the stall failed the link (the drive does not answer either), the
// forced close that follows reports what the drive may still hold: #8 at its
// test value with the value before the measurement, and its stream. Never a
// lost link while the drive answers.
TEST_F(FraMeasurementTest, AnAbortedStreamIsToldAsAStallOrAsTheLostLink) {
  const tev::testing::SampleTexts english;
  struct Row {
    const char* name;
    bool linkLost;
    bool movesPosFreq;
    // Values the drive refuses on the way back. With 40 refused the steps 13, 17, 23 and 30 are
    // taken and #8 stays at 30.
    std::set<std::int32_t> refusedBack;
    std::int32_t stopResult;
    // What #8 holds at the end: 40 when it went back (or never moved), 30 with the last step
    // refused, 10 when the link is lost and no step back reaches the drive.
    std::int32_t posFreqAfter;
  };
  const Row rows[] = {
      {"the drive answers", false, true, {}, 0, 40},
      {"the drive answers without a #8 move", false, false, {}, 0, 40},
      {"the drive refuses the last step back", false, true, {40}, 0, 30},
      {"the drive refuses the stop", false, true, {}, -1, 40},
      {"the drive refuses the last step back and the stop", false, true, {40}, -1, 30},
      {"the drive holds the stop until the wrapper gives up", false, true, {}, -4, 40},
      {"the stall failed the link", true, true, {}, 0, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    link = std::make_shared<FakeFraLink>();
    view.messages.clear();
    makeWithTestFrequency();
    // Overrides the tick set by the helper. The text box keeps its 10, so the row without a #8
    // move shows that the tick alone decides.
    m->cbPosFreq1 = row.movesPosFreq;
    startSweep();
    feed(pointAnswer(10 << 16));
    // The faults are set only now, so that the steps to 10 and the start still succeed and the row
    // tests the end of the sweep alone.
    link->lost = row.linkLost;
    link->refusedWrites = row.refusedBack;
    link->stopResult = row.stopResult;
    const int stopsBefore = link->stops;
    view.log.clear();
    // Starts as true so that the check further down fails if the hook was never called.
    bool shownRunning = true;
    std::string logged;
    // Looks at the window while the stop is being sent. The caption, the disabled button and the
    // log entry must be in place before that request, since it can keep the model waiting.
    link->whenEndedStopHanded = [&] {
      shownRunning = m->actionCaptionId() != kTextStart || m->actionEnabled();
      logged = view.log;
    };
    feed(pointAnswer(0), -1);
    EXPECT_EQ(link->stops, stopsBefore + 1) << "the stream is stopped";
    EXPECT_EQ(link->endedStops, 1) << "as a stream the link ended";
    EXPECT_EQ(link->endedJob, m->caption);
    EXPECT_FALSE(shownRunning) << "START, greyed, while its stop is sent";
    const std::string stalled =
        services::csGetMsgTextFilled(kMsgStreamStalled, {services::csGetLangText(kTextWorkSweep)});
    if (row.linkLost) {
      EXPECT_EQ(logged.find(stalled), std::string::npos) << "a lost link is not told as a stall";
    } else {
      EXPECT_NE(logged.find(stalled), std::string::npos) << "the log says it at once";
    }
    if (row.linkLost) {
      // With the link lost the model stays running until the forced close; unload() is what ends
      // the work here.
      EXPECT_TRUE(m->boAction()) << "the stop does not reach the drive";
      m->unload();  // the link failure's forced close
    } else {
      EXPECT_FALSE(m->boAction());
      link->advance(5s);
    }
    EXPECT_FALSE(m->holdsDrive());
    EXPECT_FALSE(view.work->running());
    EXPECT_EQ(link->params[8], row.posFreqAfter);
    const std::vector<std::string> reports = view.work->takeReports();
    // Built from the value #8 really has and the value before the measurement, for example 30 and
    // 40 when the last step back was refused.
    const std::string mayHold =
        services::csGetMsgTextFilled(kMsgMayStillHold, {"#8", std::to_string(row.posFreqAfter), "40"});
    if (row.linkLost) {
      EXPECT_EQ(reports, std::vector<std::string>{shell::workReportText(
                             shell::WorkEnd::LinkLost, {.work = services::csGetLangText(kTextWorkSweep), .notes = {mayHold, services::csGetMsgText(kMsgStreamMayRun)}})});
      EXPECT_EQ(view.messages.size(), 1u) << "only the question: the main window tells the rest";
      EXPECT_EQ(link->lostLinkTolds, 1) << "the program names the sweep no more";
      // The remaining checks concern the window's own message, which a lost link does not produce.
      continue;
    }
    EXPECT_EQ(link->lostLinkTolds, 0);
    EXPECT_TRUE(reports.empty()) << "the main window asked nothing";
    // The sweep is named as it ran: with the test position-loop frequency or without it.
    const std::string sweep = services::csGetLangText(row.movesPosFreq ? kTextWorkSweep : kTextWorkPlainSweep);
    // The order matters for the comparison: first where #8 stands, then the stream. A refused step
    // back replaces the note that #8 was set back, and without a move there is no note on #8.
    std::vector<std::string> notes;
    if (!row.refusedBack.empty()) {
      notes.push_back(mayHold);
    } else if (row.movesPosFreq) {
      notes.push_back(services::csGetMsgTextFilled(kMsgSetBack, {"#8", "40"}));
    }
    if (row.stopResult != 0) notes.push_back(services::csGetMsgText(kMsgStreamMayRun));
    std::string told = services::csGetMsgTextFilled(kMsgStreamStalled, {sweep});
    if (!notes.empty()) told += "\n" + shell::noteLines(notes);
    ASSERT_EQ(view.messages.size(), 2u) << "the question, then the stall";
    EXPECT_EQ(view.messages[1].text, told);
    // What the drive may still hold is followed by the advice to check it, once.
    const std::string advice = "Check the drive before going on.";
    // Both searches agree when the advice occurs once or not at all, so the check also holds for
    // rows with nothing left to look after. The critical row is the one with both refusals, where
    // two notes call for the same advice.
    EXPECT_EQ(view.messages[1].text.find(advice), view.messages[1].text.rfind(advice)) << view.messages[1].text;
    EXPECT_EQ(told.find(services::csGetMsgTextFilled(shell::kMsgWorkLinkLost, {sweep})), std::string::npos)
        << "never told as a lost link";
    if (!row.movesPosFreq) {
      EXPECT_EQ(view.messages[1].text,
                "Frequency response measurement stopped before its end: the drive stopped sending its records, though "
                "it still answers.");
    }
  }
}

// A stalled sweep without the test position-loop frequency names no test
// frequency, in Japanese either.
TEST_F(FraMeasurementTest, AStalledSweepWithoutTheTestFrequencyNamesNone) {
  const tev::testing::SampleTexts japanese(services::kLanguageJapanese);
  makeWithTestFrequency();
  m->cbPosFreq1 = false;
  startSweep();
  feed(pointAnswer(10 << 16));
  feed(pointAnswer(0), -1);
  ASSERT_EQ(view.messages.size(), 2u) << "the question, then the stall";
  EXPECT_EQ(view.messages[1].text,
            "ドライバが記録の送信を止めたため（ドライバは応答しています）、周波数応答測定を途中で終了しました。");
}

TEST_F(FraMeasurementTest, EqualEndsWriteFiveTimesAndNoPositiveEndWritesNothing) {
  struct Case {
    const char* name;
    std::int32_t current;
    const char* test;
    // The steps keep an equal ratio between both ends: from 40 to 2 the factor is 0.549, giving
    // 22, 12, 7, 4 and 2. Equal ends give the factor 1 and five writes of 40. A ratio needs two
    // positive ends; otherwise nothing is written.
    std::vector<std::int32_t> writes;
  };
  const Case cases[] = {
      {"equal ends", 40, "40", {40, 40, 40, 40, 40}},
      {"test value 0", 40, "0", {}},
      {"negative test value", 40, "-20", {}},
      {"negative #8", -40, "10", {}},
      {"test value abc uses 2", 40, "abc", {22, 12, 7, 4, 2}},
      {"test value beyond 32 bits uses 2", 40, "3000000000", {22, 12, 7, 4, 2}},
  };
  for (const Case& c : cases) {
    link = std::make_shared<FakeFraLink>();
    link->params[8] = c.current;
    make(FraForm::Full);
    m->cbPosFreq1 = true;
    m->txtPosFreq1 = c.test;
    m->cmdAction_Click();
    link->advance(1500ms);
    EXPECT_EQ(link->writtenValues(), c.writes) << c.name;
    // The sweep starts in each case, also where no step was written: unusable ends skip the move,
    // not the measurement.
    EXPECT_EQ(link->starts, 1) << c.name;
  }
}

TEST_F(FraMeasurementTest, TheEstimateReadsTheDriveAndTheBoxes) {
  DeflectionInput seen{};
  // Keeps the input the model hands over and returns a fixed result, so both directions can be
  // checked. The model doubles the result: 0.005 becomes the 0.01 expected below.
  make(FraForm::Full, [&seen](const DeflectionInput& in, std::string&) {
    seen = in;
    return std::optional<float>(0.005f);
  });
  link->kind = 1;
  m->txtData = {"2500.5 volts", "abc"};
  m->cbPosFreq1 = true;
  m->txtPosFreq1 = "abc";
  const std::optional<float> x = m->fCalcDeflection();
  ASSERT_TRUE(x);
  EXPECT_EQ(*x, 0.01f);
  EXPECT_EQ(seen.fLoadInartia, 0.5f);
  // The same raw value of 20 gives 0.02 here and 0.002 for the rotary motor at the end of the
  // test, because the divisor depends on the kind.
  EXPECT_EQ(seen.fSelfInartia, 0.02f) << "linear motor: / 1000";
  // The number at the start of the text counts. No focus change was reported for the box, so the
  // stored amplitude is still the old one.
  EXPECT_EQ(seen.fFRAAmp_at1Hz, 2500.5f) << "the box text, not the stored amplitude";
  EXPECT_EQ(seen.fFRAAmp_at1kHz, 0.0f);
  EXPECT_EQ(seen.fPosFreq, 2.0f) << "the test value abc counts as 2";
  EXPECT_EQ(seen.fVelFreq, 30.0f);
  EXPECT_EQ(seen.fTorq, 3.0f);
  EXPECT_EQ(view.log, deflectionLogBlock(0.01f, seen));
  link->kind = 0;
  m->fCalcDeflection();
  EXPECT_EQ(seen.fSelfInartia, 0.002f) << "rotary motor: / 10000";
}

TEST_F(FraMeasurementTest, AFailedReadShowsNoEstimateButStillAsks) {
  struct Case {
    const char* name;
    std::set<std::int32_t> params;
    std::set<std::int32_t> base;
  };
  // Each of the five reads the estimate needs fails once on its own, for both motor kinds. One
  // failure is enough to replace the estimate by "---", but the question is still asked and can be
  // accepted.
  const Case cases[] = {
      {"#0", {0}, {}}, {"#8", {8}, {}}, {"#2", {2}, {}}, {"base 111", {}, {111}}, {"base 112", {}, {112}},
  };
  for (const Case& c : cases) {
    for (std::int32_t kind : {0, 1}) {
      link = std::make_shared<FakeFraLink>();
      link->failingReads = c.params;
      link->failingBaseReads = c.base;
      link->kind = kind;
      // A whole new view instead of a cleared message list, because the log must be empty as well:
      // without an estimate no block is written.
      view = FakeFraView{};
      make(FraForm::Full);
      EXPECT_EQ(m->wConfirmDeflection(), kAnswerOk) << c.name;
      ASSERT_EQ(view.messages.size(), 1u) << c.name;
      EXPECT_EQ(view.messages[0].text, services::csGetMsgText(kMsgDeflectionBefore) + "---" +
                                           services::csGetMsgText(kMsgDeflectionAfter))
          << c.name;
      EXPECT_TRUE(view.log.empty()) << c.name;
    }
  }
}

TEST_F(FraMeasurementTest, AMissingLibrarySaysSoAndTheQuestionShowsNoEstimate) {
  make(FraForm::Full, [](const DeflectionInput&, std::string& error) {
    error = "The filter library /x/libTEVH6_AutoFilter.so cannot be loaded";
    return std::optional<float>();
  });
  m->wConfirmDeflection();
  // Two messages in this order: the library's error first, then the question without an estimate.
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.messages[0].text, "The filter library /x/libTEVH6_AutoFilter.so cannot be loaded");
  EXPECT_NE(view.messages[1].text.find("---"), std::string::npos);
}

TEST_F(FraMeasurementTest, TheDeflectionTestButtonLogsTheBlockAndTheThreeTexts) {
  // The result is doubled as in the measurement itself, so 0.35 appears as 0.7 in the log lines
  // and in the question.
  make(FraForm::Full, fixedDeflection(0.35f));
  m->deflectionTest();
  EXPECT_NE(view.log.find("---vCalcFRADeflection()=Return = "), std::string::npos);
  EXPECT_NE(view.log.find(deflectionTestLines(0.7f)), std::string::npos);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, deflectionQuestion(0.7f, 0));
}

TEST_F(FraMeasurementTest, AmplitudeBoxes) {
  struct Case {
    const char* name;
    const char* text;
    bool busy;
    std::int32_t value;
    // True when the entry was rejected: the box shows the old 3000 again and the focus stays in
    // it. An accepted text is left as typed, so "1500 Hz" remains in the box while 1500 is stored.
    bool restored;
  };
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The lowest value is written
  // as -2147483647 - 1 because 2147483648 does not fit a 32-bit int before the minus is applied.
  const Case cases[] = {
      {"no number gives 0", "abc", false, 0, false},
      {"2.5 rounds to the even 2", "2.5", false, 2, false},
      {"3.5 rounds to the even 4", "3.5", false, 4, false},
      {"leading number", "1500 Hz", false, 1500, false},
      {"negative accepted", "-5", false, -5, false},
      {"beyond 32 bits puts the old value back", "3000000000", false, 3000, true},
      {"below 32 bits puts the old value back", "-2147483649", false, 3000, true},
      {"lowest 32-bit value", "-2147483648", false, -2147483647 - 1, false},
      {"while the axis buttons are busy nothing changes", "77", true, 3000, false},
  };
  for (const Case& c : cases) {
    make(FraForm::Full);
    m->txtData[0] = c.text;
    const AmplitudeEntry entry = m->txtDataLostFocus(0, c.busy);
    EXPECT_EQ(m->wFraAmp1Hz, c.value) << c.name;
    EXPECT_EQ(entry.keepFocus, c.restored) << c.name;
    EXPECT_EQ(m->txtData[0], c.restored ? "3000" : c.text) << c.name;
  }
  // Index 1 belongs to the amplitude at 1 kHz; the one at 1 Hz must keep its default.
  make(FraForm::Plain);
  m->txtData[1] = "12";
  m->txtDataLostFocus(1, false);
  EXPECT_EQ(m->wFraAmp1kHz, 12);
  EXPECT_EQ(m->wFraAmp1Hz, kDefaultAmp1Hz);
}

TEST_F(FraMeasurementTest, TheEnablesFollowTheStateAndTheCount) {
  make(FraForm::Full);
  // An empty result means that the list does not name the control, so its state is to stay as it
  // is. It compares unequal to false, so a missing entry cannot pass for a disabled control.
  const auto find = [this](std::string_view name) {
    for (const ControlEnable& e : m->enables())
      if (e.control == name) return std::optional<bool>(e.enabled);
    return std::optional<bool>();
  };
  EXPECT_EQ(find("cmdFile"), false);
  EXPECT_EQ(find("cmdUpdate"), false);
  EXPECT_EQ(find("cmdFilterRegist"), false);
  EXPECT_EQ(find(kAxisButtons), true);
  startSweep();
  EXPECT_EQ(find(kAxisButtons), false);
  EXPECT_EQ(find("txtData"), false);
  EXPECT_EQ(find("tbSetting"), false);
  EXPECT_EQ(find("cmdUpdate"), std::nullopt) << "unchanged while running";
  feed(pointAnswer(3 << 16));
  feed(pointAnswer(0), 1);
  EXPECT_EQ(find("cmdFile"), true);
  EXPECT_EQ(find("cmdAutoFilter"), true);
  EXPECT_EQ(find("cmdFilterRegist"), std::nullopt) << "unchanged when idle with points";
  EXPECT_EQ(vEnableFraControls(FraForm::Plain, false, 1).size(), 3u);
}

// A sweep whose numbered points do not come whole (a point lost on the line
// at the start or in the middle, one out of order, the one before a last
// point carried by the record that ends the sweep) is stopped as STOP stops
// it (or, found at its end, ends): its points go from the buffer and the
// charts, #8 goes back, and the window says what was read. A whole numbered
// sweep, whether it ends with a record of its own or with its last point,
// and one whose drive numbers no point, are kept; the record that ends the
// sweep adds no point.
TEST_F(FraMeasurementTest, ASweepWhosePointsDidNotComeWholeKeepsNothing) {
  const tev::testing::SampleTexts english;
  // The point number travels in hD1; 0 stands for a drive that does not number its points.
  auto numbered = [](std::int16_t no, std::int32_t hz) {
    ui::DriveAnswer a = pointAnswer(hz << 16);
    a.hD1 = no;
    return a;
  };
  struct Row {
    const char* name;
    std::vector<std::int16_t> numbers;  // point numbers, frequency 10 + number
    std::int16_t last;                  // the number the last record carries (0: none)
    bool whole;
    // How many points came in order before the gap: 1, 2, 4 gives 2, and 1, 3 gives 1.
    std::int32_t read;
    bool cutAtTheEnd = false;  // found at the last record: the stream has ended
  };
  const Row rows[] = {
      {"whole, an end record of its own", {1, 2, 3, 4, 5}, 0, true, 0},
      {"whole, the last point in the end record", {1, 2, 3, 4}, 5, true, 0},
      {"not numbered", {0, 0, 0, 0, 0}, 0, true, 0},
      {"the first point lost", {2, 3, 4, 5}, 0, false, 0},
      {"a point lost in the middle", {1, 2, 4, 5}, 0, false, 2},
      {"out of order", {1, 3, 2, 4, 5}, 0, false, 1},
      {"the point before a carried last one lost", {1, 2, 3}, 5, false, 3, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    link = std::make_shared<FakeFraLink>();
    view.messages.clear();
    makeWithTestFrequency();
    startSweep();
    const std::size_t asked = view.messages.size();
    int k = 0;
    for (std::int16_t no : row.numbers) {
      if (!m->boAction()) break;
      // Unnumbered points count k up instead, so that their frequencies differ too and none is
      // dropped as a repeat.
      feed(numbered(no, 10 + (no != 0 ? no : ++k)));
    }
    if (row.whole) {
      EXPECT_EQ(m->data().wFraCount, static_cast<std::int32_t>(row.numbers.size()));
      EXPECT_TRUE(m->boAction());
      EXPECT_EQ(link->stops, 0);
      // A number in the last record is checked against the points before it: 5 after 1 to 4 is
      // whole. It still adds no point, so four are kept. Without a number there is nothing to
      // compare.
      feed(row.last != 0 ? numbered(row.last, 10 + row.last) : pointAnswer(0), 1);
      link->advance(5s);
      EXPECT_FALSE(m->boAction());
      EXPECT_EQ(m->data().wFraCount, static_cast<std::int32_t>(row.numbers.size()));
      EXPECT_EQ(view.messages.size(), asked);
      continue;
    }
    if (row.cutAtTheEnd) {
      // Points 1 to 3 are in order, so the sweep still looks whole. Only the 5 in the last record
      // shows that 4 is missing, and as the stream has ended with it, no stop is sent.
      EXPECT_TRUE(m->boAction());
      feed(numbered(row.last, 10 + row.last), 1);
    }
    EXPECT_EQ(link->stops, row.cutAtTheEnd ? 0 : 1) << "a sweep still running is stopped";
    EXPECT_FALSE(m->boAction());
    EXPECT_EQ(m->data().wFraCount, 0) << "nothing of the sweep is kept";
    // The record itself is emptied, not just the count.
    EXPECT_EQ(m->data()[0].dF, 0.0);
    feed(numbered(9, 19));
    EXPECT_EQ(m->data().wFraCount, 0) << "the records that follow are ignored";
    link->advance(5s);
    EXPECT_EQ(link->params[8], 40) << "#8 back";
    EXPECT_FALSE(m->holdsDrive());
    ASSERT_EQ(view.messages.size(), asked + 1);
    const std::string told = services::csGetMsgTextFilled(kMsgSweepIncomplete, {std::to_string(row.read)}) + "\n" +
                             services::csGetMsgTextFilled(kMsgSetBack, {"#8", "40"});
    EXPECT_EQ(view.messages.back().text, told);
  }
}

}  // namespace
}  // namespace tev::tuning
