/*
 * Runs the operation panel: a click sends a request over link_, and the answer arrives through
 * RecvData, RecvError or RecvCycle, possibly while the request is still waiting. The usual chain
 * after each of them is vReadOpeStatus, vUpdateOpeButtons and armTimer, which keeps polling while
 * something is open. Flags an answer reads are therefore set before the request, and
 * view_.closed() is tested after calls during which the window may close. own_ follows the motion
 * the panel started; hold_ covers the time it has the operation right or such a motion.
 */
#include "tool/terminal/ope_panel_model.h"

#include "tool/services/lang/language.h"
#include "tool/shell/common/work_report.h"

namespace tev::terminal {
namespace {

constexpr std::int32_t kDirStop = 0;
// Arguments of changeMode: 0 takes the operation right for the PC, 1 gives it to the PLC.
constexpr std::int32_t kAuthRs = 0;
constexpr std::int32_t kAuthPlc = 1;
// Successive passes with the motion bits clear that end the panel's own motion.
constexpr int kClearPassesToEnd = 2;
// How long a forced close waits for its stop's answer (the link's time-out
// for one request with its repeats, generously).
constexpr std::int32_t kCloseStopWaitMs = 3000;

}  // namespace

// ---- load and first activation ----

void OpePanelModel::load(std::uint32_t reg1) {
  boActivatePending_ = true;
  boOpRight_ = boServoOnPending_ = boServoOffPending_ = boRunning_ = false;
  boErrorMark_ = boWarnMark_ = boAbortPressed_ = boStopPressed_ = false;
  reg1_ = reg1;
  boServoOn_ = (reg1 & opebit::kServo) != 0;
  wStartedTable_ = 0;
  wFunc_ = 5;
  vReadOpeStatus(false);
  view_.render();
}

void OpePanelModel::firstActivate() {
  boActivatePending_ = false;
  controlsEnabled_ = false;
  view_.render();
  if ((reg1_ & opebit::kRight) != 0) {
    boOpRight_ = true;
  } else if (view_.askMessage(kMsgRight)) {
    if (view_.closed()) return;
    if (link_.changeMode(kAuthRs) == 0) boOpRight_ = true;
    if (view_.closed()) return;
  }
  if (view_.closed()) return;
  followWork();
  view_.render();
  view_.stopAction();
  if (view_.closed()) return;
  // Uploading from the request on: its error answer or records may arrive
  // inside the request's wait.
  uploading_ = true;
  tableOrder_.restart();
  const std::int32_t rc = link_.startTableUpload();
  if (view_.closed()) return;
  // Without an upload no final record will come to enable the controls, so they are enabled here
  // and the lists stay unfilled.
  if (rc != 0) {
    uploading_ = false;
    controlsEnabled_ = true;
    boWarnMark_ = true;
    vUpdateOpeButtons();
    armTimer();
    return;
  }
  if (uploading_) view_.uploadShown();
}

void OpePanelModel::endUpload() {
  uploading_ = false;
  view_.uploadEnded();
  controlsEnabled_ = !ending_;
}

// ---- commands ----

void OpePanelModel::prologue() {
  wStartedTable_ = 0;
  boWarnMark_ = false;
  // A new command counts as new work, so followWork may take the drive again after an earlier work
  // was ended.
  workEnded_ = false;
}

void OpePanelModel::pass(bool check) {
  vReadOpeStatus(check);
  if (view_.closed()) return;
  vUpdateOpeButtons();
  armTimer();
}

// Must run before the request is sent: an answer inside its wait has to find own_ and pending_
// set. ownAnswered_ is cleared so that clear status words read before the answer do not end the
// motion.
void OpePanelModel::beginOwn(Own kind, Pending pending) {
  ownBefore_ = own_;
  own_ = kind;
  ownAnswered_ = false;
  clearPasses_ = 0;
  pending_ = pending;
  // A forced close stops this motion again, even after an earlier one's.
  closeStopSent_ = false;
  followWork();
}

// Puts back what beginOwn replaced: after a refused second start during a table run, own_ is Table
// again and not None.
void OpePanelModel::refusedOwn() {
  own_ = ownBefore_;
  pending_ = Pending::None;
}

void OpePanelModel::jogClick(std::int32_t dir) {
  if (!controlsEnabled_ || wFunc_ != 1 || view_.closed()) return;
  prologue();
  enabled_[1][static_cast<std::size_t>(dir > 0 ? OpeButton::JogCW : OpeButton::JogCCW)] = false;
  view_.render();
  beginOwn(Own::Jog, Pending::Jog);
  const std::int32_t rc = link_.jog(dir);
  if (view_.closed()) return;
  if (rc != 0) {
    boWarnMark_ = true;
    refusedOwn();
  }
  pass();
}

void OpePanelModel::abortClick() {
  if (!controlsEnabled_ || view_.closed()) return;
  prologue();
  boAbortPressed_ = true;
  abortInFlight_ = true;
  enabled_[static_cast<std::size_t>(wFunc_)][static_cast<std::size_t>(OpeButton::Abort)] = false;
  view_.render();
  pending_ = Pending::Abort;
  const std::int32_t rc = wFunc_ == 1 ? link_.jog(kDirStop) : link_.abort();
  if (view_.closed()) return;
  // A request refused at once gets no answer, so the flags an answer would clear are cleared here
  // and Abort can be enabled again.
  if (rc != 0) {
    boWarnMark_ = true;
    boAbortPressed_ = false;
    abortInFlight_ = false;
    pending_ = Pending::None;
  }
  pass();
}

void OpePanelModel::stopClick() {
  if (!controlsEnabled_ || wFunc_ == 1 || view_.closed()) return;
  prologue();
  // Pressed before the request: its answer may come inside the request's
  // wait, and a refusal clears the flag again.
  boStopPressed_ = true;
  stopInFlight_ = true;
  enabled_[static_cast<std::size_t>(wFunc_)][static_cast<std::size_t>(OpeButton::Stop)] = false;
  view_.render();
  pending_ = Pending::Stop;
  const std::int32_t rc = link_.stop();
  if (view_.closed()) return;
  if (rc != 0) {
    boWarnMark_ = true;
    boStopPressed_ = false;
    stopInFlight_ = false;
    pending_ = Pending::None;
  }
  pass();
}

void OpePanelModel::startClick() {
  if (!controlsEnabled_ || wFunc_ == 1 || view_.closed()) return;
  std::int32_t table = 0;
  switch (wFunc_) {
    case 2:
      table = kHomingTable;
      break;
    case 3:
      table = view_.chosenTable();
      break;
    case 4:
      table = kTable60;
      break;
    default:
      table = kTuningTable;
      break;
  }
  // A negative number from the list on function 3 starts nothing; returning before prologue leaves
  // the marks and flags as they were.
  if (table < 0) return;
  prologue();
  if (wFunc_ == 5) view_.loggerStop(false);
  // Set before the request, since the answer's handler uses it to choose the home-dog check and
  // the end of a tuning run.
  wStartedTable_ = table;
  enabled_[static_cast<std::size_t>(wFunc_)][static_cast<std::size_t>(OpeButton::Start)] = false;
  view_.render();
  beginOwn(Own::Table, Pending::Start);
  const std::int32_t rc = link_.start(table);
  if (view_.closed()) return;
  if (rc != 0) {
    boWarnMark_ = true;
    refusedOwn();
    // No answer will come: the scope gets its START back now.
    if (table == kTuningTable) view_.loggerStop(true);
    wStartedTable_ = 0;
  }
  pass();
}

void OpePanelModel::servoOnClick() {
  if (!controlsEnabled_ || boServoOffPending_ || view_.closed()) return;
  prologue();
  boServoOnPending_ = true;
  enabled_[static_cast<std::size_t>(wFunc_)][static_cast<std::size_t>(OpeButton::ServoOn)] = false;
  view_.render();
  pending_ = Pending::Servo;
  const std::int32_t rc = link_.servo(true);
  if (view_.closed()) return;
  boPowerMsgShown_ = false;
  if (rc != 0) {
    boWarnMark_ = true;
    boServoOnPending_ = false;
    pending_ = Pending::None;
  }
  pass();
}

void OpePanelModel::servoOffClick() {
  if (!controlsEnabled_ || boServoOffPending_ || view_.closed()) return;
  prologue();
  // RecvData leaves this set: timerTick clears it once a status pass has seen the servo bit clear.
  boServoOffPending_ = true;
  enabled_[static_cast<std::size_t>(wFunc_)][static_cast<std::size_t>(OpeButton::ServoOff)] = false;
  view_.render();
  pending_ = Pending::Servo;
  const std::int32_t rc = link_.servo(false);
  if (view_.closed()) return;
  if (rc != 0) {
    boWarnMark_ = true;
    boServoOffPending_ = false;
    pending_ = Pending::None;
  }
  pass();
}

void OpePanelModel::resetClick() {
  if (!controlsEnabled_ || view_.closed()) return;
  prologue();
  const std::int32_t rc = link_.resetError();
  if (view_.closed()) return;
  if (rc != 0) {
    boWarnMark_ = true;
    view_.render();
    return;
  }
  boServoOnPending_ = boServoOffPending_ = boRunning_ = false;
  pass();
}

void OpePanelModel::rsClick() {
  if (!controlsEnabled_ || view_.closed()) return;
  workEnded_ = false;
  const bool onPc = (reg1_ & opebit::kRight) != 0;
  const std::int32_t auth = onPc ? kAuthPlc : kAuthRs;
  const std::int32_t rc = link_.changeMode(auth);
  if (view_.closed()) return;
  if (rc == 0) {
    boOpRight_ = auth == kAuthRs;
    boServoOnPending_ = boServoOffPending_ = boRunning_ = boErrorMark_ = boWarnMark_ = false;
    boAbortPressed_ = boStopPressed_ = false;
  }
  pass();
}

void OpePanelModel::storeClick() {
  if (!controlsEnabled_ || view_.closed()) return;
  if (!view_.writeShown()) return;
  const std::int32_t rc = link_.registParam();
  view_.writeEnded(rc == 0);
}

void OpePanelModel::tabChanged(std::int32_t func) {
  if (boActivatePending_ || func < 1 || func > 5 || func == wFunc_) return;
  // selectTab may report the change back to tabChanged; boActivatePending_ makes such a call
  // return at once. wFunc_ still holds the old function here.
  const auto putBack = [this] {
    boActivatePending_ = true;
    view_.selectTab(wFunc_);
    boActivatePending_ = false;
  };
  // Whatever refuses a close refuses a tab change as well, so a running motion keeps its
  // function's stop controls in view.
  if (closeRefusal() != CloseRefusal::None) {
    putBack();
    return;
  }
  if (func == 1 && !view_.jogAllowed()) {
    view_.showMessage(kMsgNoJog);
    putBack();
    return;
  }
  wFunc_ = func;
  view_.render();
  pass();
}

// ---- answers and the timer ----

void OpePanelModel::RecvData() {
  const bool motionAnswer = pending_ == Pending::Jog || pending_ == Pending::Start || pending_ == Pending::Stop ||
                            pending_ == Pending::Abort;
  pending_ = Pending::None;
  stopInFlight_ = abortInFlight_ = false;
  endStopInFlight_ = false;
  // Set before the closed() test below, because stopForClose waits for it while the window is
  // closing.
  if (closeStopSent_) closeStopAnswered_ = true;
  vReadOpeStatus(wFunc_ == 2 && wStartedTable_ == kHomingTable);
  if (view_.closed()) return;
  vUpdateOpeButtons();
  // From now on, clear passes count toward the end of the panel's motion.
  if (motionAnswer && own_ != Own::None) {
    // This comes after the status read above, so that read is not counted: two more clear passes
    // must follow before own_ becomes None.
    ownAnswered_ = true;
    clearPasses_ = 0;
  }
  armTimer();
  if (wStartedTable_ == kTuningTable) endOfTuningRun();
  wStartedTable_ = 0;
}

void OpePanelModel::RecvError() {
  boWarnMark_ = true;
  if (closeStopSent_) closeStopRefused_ = true;
  if (endStopInFlight_) endStopRefused_ = true;
  endStopInFlight_ = false;
  // Only the refused request is undone. A jog or start falls back to the motion before it; a stop
  // or abort drops its pressed flag, so the buttons no longer wait for it.
  switch (pending_) {
    case Pending::Jog:
    case Pending::Start:
      refusedOwn();
      break;
    case Pending::Stop:
      boStopPressed_ = false;
      break;
    case Pending::Abort:
      boAbortPressed_ = false;
      break;
    default:
      break;
  }
  pending_ = Pending::None;
  stopInFlight_ = abortInFlight_ = false;
  vReadOpeStatus(wFunc_ == 2 && wStartedTable_ == kHomingTable);
  if (view_.closed()) return;
  vUpdateOpeButtons();
  // Cleared before armTimer, or a refused servo request would keep the timer running.
  boServoOnPending_ = boServoOffPending_ = false;
  armTimer();
  if (wStartedTable_ == kTuningTable) endOfTuningRun();
  wStartedTable_ = 0;
}

void OpePanelModel::endOfTuningRun() {
  view_.refreshServoData();
  view_.loggerStop(true);
}

void OpePanelModel::RecvCycle(std::int32_t wComNo, std::int16_t hFinal, std::int32_t d1, std::int32_t d2,
                              std::int32_t d3, std::int32_t w1) {
  if (wComNo == kTableUploadCommand) {
    if (!uploading_) return;
    if (hFinal == -1) {
      // An aborted upload: the lists stay empty, the panel usable.
      endUpload();
      boWarnMark_ = true;
      pass();
      return;
    }
    // The last record carries the last entry, or none (an end record of the
    // drive's own after the last entry).
    if (tableOrder_.holdsItem(d1, hFinal == 1)) view_.storeTableEntry(d1, d2, d3, w1);
    view_.uploadStep(hFinal == 1);
    if (hFinal != 1) return;
    // Comes before the pass, which would otherwise find the controls off and only redraw.
    endUpload();
    pass();
    view_.fillTableLists();
    view_.render();
    return;
  }
  // Other commands get a full pass first. The pending flags are cleared after it, so armTimer is
  // called again to let the timer stop.
  pass();
  boServoOnPending_ = boServoOffPending_ = false;
  wStartedTable_ = 0;
  armTimer();
}

void OpePanelModel::timerTick() {
  timerOn_ = false;
  view_.setTimer(false);
  if (ending_) {
    endStep();
    return;
  }
  vReadOpeStatus(false);
  if (view_.closed()) return;
  vUpdateOpeButtons();
  // boServoOn_ comes from the decision just made, so these tests must follow it. Example: after a
  // servo-on request, bit 9 is clear on one tick and the flag stays; on the next tick it is set,
  // the flag goes and armTimer can stop polling.
  if (boServoOnPending_ && boServoOn_) boServoOnPending_ = false;
  if (boServoOffPending_ && !boServoOn_) boServoOffPending_ = false;
  armTimer();
}

void OpePanelModel::armTimer() {
  const bool on =
      ending_ || mayMove() || boStopPressed_ || boAbortPressed_ || boServoOnPending_ || boServoOffPending_;
  if (on == timerOn_) return;
  timerOn_ = on;
  view_.setTimer(on);
}

// ---- the status pass and the enable rules ----

bool OpePanelModel::mayMove() const { return (reg1_ & opebit::kMotion) != 0 || own_ != Own::None; }

// Also counts a motion the panel did not start while the PC has the right: with own_ None and the
// jog bit set, this is true with the right and false without it.
bool OpePanelModel::ownMayMove() const { return own_ != Own::None || (mayMove() && boOpRight_); }

void OpePanelModel::vReadOpeStatus(bool check) {
  // Done before the status read: homeDogCheck overwrites both marks, so its red result is merged
  // into boErrorMark_ further down and a failed read can still add its warning.
  const bool outOfRange = check && wFunc_ == 2 && homeDogCheck();
  if (view_.closed()) return;
  std::uint32_t word = 0;
  if (link_.readStatus1(word) == 0) {
    reg1_ = word;
    boOpRight_ = (word & opebit::kRight) != 0;
    if ((word & opebit::kMotion) != 0) {
      // A set motion bit starts the count again. Once the request is answered, the words clear,
      // moving, clear, clear end the panel's motion on the fourth pass, not the third.
      clearPasses_ = 0;
    } else if (own_ != Own::None && ownAnswered_ && ++clearPasses_ >= kClearPassesToEnd) {
      own_ = Own::None;
      clearPasses_ = 0;
    }
  } else {
    // A failed read is never "no motion": the last word stays.
    boWarnMark_ = true;
    clearPasses_ = 0;
  }
  if (view_.closed()) return;
  boErrorMark_ = (reg1_ & opebit::kError) != 0 || outOfRange;
  std::uint32_t word2 = 0;
  if (link_.readStatus2(word2) == 0) {
    boMainPowerOff_ = (word2 & opebit::kMainPowerOff) != 0;
  } else {
    boWarnMark_ = true;
  }
  boRunning_ = (reg1_ & opebit::kRun) != 0;
  followWork();
}

// A value that cannot be read counts as 0. Example with base parameter 12 non-zero: r = 1000 and d
// = 425 show 100 to 400 and give yellow, as 425 is below 450; d = 30 is under 50 and gives red,
// the only mark that returns true. With d and r both 0 the bounds are 0 and there is no mark.
bool OpePanelModel::homeDogCheck() {
  std::int32_t base12 = 0;
  if (link_.readBaseParam(12, base12) != 0) base12 = 0;
  std::int32_t d = 0;
  std::int32_t r = 0;
  if (link_.readValue(392, d) != 0) d = 0;
  if (link_.readValue(306, r) != 0) r = 0;
  const HomeDogCheck result = classifyHomeDog(d, r, base12 != 0);
  view_.showHomeDog(d, result.lower, result.upper);
  boErrorMark_ = false;
  boWarnMark_ = result.mark == DogMark::Yellow;
  return result.mark == DogMark::Red;
}

void OpePanelModel::vUpdateOpeButtons() {
  // With the controls off no decision is made, so the servo, pressed and tab-lock flags keep their
  // values too.
  if (!controlsEnabled_) {
    view_.render();
    return;
  }
  OpeButtonInputs in{.func = wFunc_,
                     .opRight = boOpRight_,
                     .errorMark = boErrorMark_,
                     .warnMark = boWarnMark_,
                     .reg1 = reg1_,
                     .mainPowerOff = boMainPowerOff_,
                     .powerMsgShown = boPowerMsgShown_,
                     .servoOnPending = boServoOnPending_,
                     .servoOffPending = boServoOffPending_,
                     .abortPressed = boAbortPressed_,
                     .stopPressed = boStopPressed_,
                     .mayMove = mayMove(),
                     .ownMotion = own_ != Own::None,
                     .stopInFlight = stopInFlight_,
                     .abortInFlight = abortInFlight_};
  const OpeButtonDecision d = decideOpeButtons(in);
  if (d.servoOn) boServoOn_ = *d.servoOn;
  if (d.clearPressed) boAbortPressed_ = boStopPressed_ = false;
  auto& row = enabled_[static_cast<std::size_t>(wFunc_)];
  // The test is for a value being present, not for true: a present false disables the button, an
  // absent value leaves it.
  for (std::size_t i = 0; i < kOpeButtonCount; ++i)
    if (d.enabled[i]) row[i] = *d.enabled[i];
  // The tab strip and Close: a "stop here" may lock them, never unlock.
  const bool locked = closeRefusal() != CloseRefusal::None;
  tabLocked_ = d.stopHere ? (tabLocked_ || locked) : locked;
  view_.render();
  if (d.showPowerMessage) {
    // Set before the message, so a pass made while it is open does not show it again.
    boPowerMsgShown_ = true;
    view_.showMessage(kMsgMainPower);
  }
}

// ---- closing ----

CloseRefusal OpePanelModel::closeRefusal() const {
  // A running jog on function 1 refuses the close whoever has the right; other motions do so only
  // if the right is here or the panel started them.
  if (wFunc_ == 1 && (reg1_ & opebit::kJog) != 0) return CloseRefusal::JogOnFunction1;
  if (mayMove() && (boOpRight_ || own_ != Own::None)) return CloseRefusal::Motion;
  return CloseRefusal::None;
}

CloseRefusal OpePanelModel::judgeClose() {
  pass();
  return closeRefusal();
}

// refused is set but not cleared here, so the caller passes it in as false. A jog stop is also
// noted as Pending::Stop, which makes its answer count as a motion answer.
void OpePanelModel::sendOwnStop(bool& refused) {
  const bool jog = own_ == Own::Jog || (reg1_ & opebit::kJog) != 0;
  pending_ = Pending::Stop;
  const std::int32_t rc = jog ? link_.jog(kDirStop) : link_.stop();
  if (rc != 0) {
    refused = true;
    pending_ = Pending::None;
  }
}

std::string OpePanelModel::giveRightBack() {
  if (link_.changeMode(kAuthPlc) == 0) {
    boOpRight_ = false;
    return services::csGetMsgText(kMsgRightGivenBack);
  }
  return services::csGetMsgText(kMsgRightMayStay);
}

// Ends the work for a forced close in one call: at most one stop with a bounded wait, then the
// right, then the report. closeStopSent_ keeps the stop from being sent twice until beginOwn
// starts a new motion.
void OpePanelModel::stopForClose() {
  std::vector<std::string> notes;
  bool mayStillRun = false;
  const bool linkWorked = link_.linkWorks();
  if (!closeStopSent_ && ownMayMove()) {
    closeStopSent_ = true;
    if (linkWorked) {
      closeStopAnswered_ = closeStopRefused_ = false;
      bool refused = false;
      sendOwnStop(refused);
      if (!refused) {
        link_.waitUntil([this] { return closeStopAnswered_ || closeStopRefused_ || !link_.linkWorks(); },
                        kCloseStopWaitMs);
      }
      // A refusal, a time-out and a link lost before the answer all count as a motion that may
      // still run.
      mayStillRun = refused || !closeStopAnswered_;
    } else {
      mayStillRun = true;
    }
    notes.push_back(services::csGetMsgText(mayStillRun ? kMsgMotionMayRun : kMsgMotionStopped));
  }
  if (boOpRight_ && hold_.active()) {
    notes.push_back(link_.linkWorks() ? giveRightBack() : services::csGetMsgText(kMsgRightMayStay));
  }
  ending_ = false;
  shell::WorkReport report;
  report.work = services::csGetLangText(kTextWork);
  report.notes = std::move(notes);
  const std::string text =
      shell::workReportText(linkWorked ? shell::WorkEnd::Interrupted : shell::WorkEnd::LinkLost, report);
  if (hold_.active()) {
    // The main window shows it (after the lost link's closes).
    if (!report.notes.empty()) hold_.report(text);
    hold_.end();
  } else if (mayStillRun) {
    view_.showMotionWarning(text);
  }
}

// ---- the drive work ----

void OpePanelModel::followWork() {
  // Takes the drive when the panel has the right or a motion of its own, and releases it when both
  // are gone, except during an ending, which still reports through hold_. workEnded_ blocks taking
  // it again until a command clears it.
  const bool holds = boOpRight_ || own_ != Own::None;
  if (holds && !hold_.active() && !workEnded_ && !view_.closed()) {
    hold_ = view_.holdDrive([this] { askedToEnd(); });
    // Begun while the main window waits for the work to end: it ends now.
    if (hold_.interrupted()) askedToEnd();
  } else if (!holds && hold_.active() && !ending_) {
    hold_.end();
  }
}

void OpePanelModel::releaseWork() {
  ending_ = false;
  workEnded_ = true;
  hold_.end();
}

void OpePanelModel::askedToEnd() {
  // A second request during an ending is ignored, so the stop flags and the poll count are not
  // reset.
  if (ending_ || !hold_.active()) return;
  ending_ = true;
  endStopSent_ = endStopInFlight_ = endStopRefused_ = false;
  endPolls_ = 0;
  // Nothing new is started meanwhile.
  controlsEnabled_ = false;
  view_.render();
  // The first step is posted rather than run here, since followWork can call this in the middle of
  // a status pass.
  view_.postStep([this] { endStep(); });
}

void OpePanelModel::endStep() {
  // Runs once from the post and then on each timer tick until finishEnding. The stop is sent on
  // the first step that finds a motion; later steps only read and count.
  if (!ending_ || view_.closed()) return;
  vReadOpeStatus(false);
  if (view_.closed()) return;
  std::vector<std::string> notes;
  if (ownMayMove()) {
    if (!endStopSent_) {
      // As the panel's own stop: the jog stop on a jog, else MoveStop.
      endStopSent_ = true;
      endStopInFlight_ = true;
      sendOwnStop(endStopRefused_);
      if (endStopRefused_) endStopInFlight_ = false;
      if (view_.closed()) return;
    }
    // The first kEndPolls steps with a motion re-arm the timer; the next one gives up with the
    // may-run note. A refused stop gives up at once.
    if (!endStopRefused_ && ++endPolls_ <= kEndPolls) {
      // Polled until the motion has ended.
      armTimer();
      return;
    }
    notes.push_back(services::csGetMsgText(kMsgMotionMayRun));
  } else if (endStopSent_) {
    notes.push_back(services::csGetMsgText(kMsgMotionStopped));
  }
  if (boOpRight_) {
    notes.push_back(giveRightBack());
    if (view_.closed()) return;
  }
  finishEnding(std::move(notes));
}

void OpePanelModel::finishEnding(std::vector<std::string> notes) {
  ending_ = false;
  workEnded_ = true;
  // The stop was sent (and its outcome told): a forced close that follows
  // neither sends it again nor tells it twice.
  if (endStopSent_) closeStopSent_ = true;
  shell::WorkReport report;
  report.work = services::csGetLangText(kTextWork);
  report.notes = std::move(notes);
  hold_.report(shell::workReportText(shell::WorkEnd::Interrupted, report));
  hold_.end();
  // An upload still running keeps the controls off; endUpload enables them.
  controlsEnabled_ = !uploading_;
  vUpdateOpeButtons();
  armTimer();
}

}  // namespace tev::terminal
