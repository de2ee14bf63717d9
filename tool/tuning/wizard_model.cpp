#include "tool/tuning/wizard_model.h"

#include <utility>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/link/link_globals.h"

namespace tev::tuning {

WizardModel::WizardModel(model::ValueTables& values, model::TableModel& tables, WizardLink& link, WizardView& view,
                         FilterBusyView& busy, WizardTimers& timers)
    : values_(values), tables_(tables), link_(link), view_(view), busy_(busy), timers_(timers) {}

void WizardModel::load() {
  wPage = 0;
  boAuthRS = false;
  boRunning = false;
  boAlarm = false;
  boCmdError = false;
  boWritten = false;
  boRereadParams = false;
  boPowerMsgShown = true;
  wAdviceImage = 1;
  unloaded_ = false;
  cmbTableNo = kTestTablesAtLoad;
  for (int row = 0; row < kTestRows; ++row) vShowTableName(row);
  vShowPage();
  timers_.start(WizardTimer::Status);
  timers_.start(WizardTimer::Advice);
}

void WizardModel::firstActivate() {
  if (link_.linkLost()) {
    view_.closeWindow();
    return;
  }
  vRefreshAuthority();
  fmSvTopEnabled = false;
  changed();
  if (link_.status1() & kStatusAuthRs) {
    boAuthRS = true;
  } else if (view_.showMessage(kMsgTakeRight, kButtonsYesNoQuestion) == kAnswerYesButton) {
    if (unloaded_) return;
    const std::int32_t rc = takeRight();
    if (unloaded_) return;
    boAuthRS = rc == 0;
    // The link failed under the request: the wizard reads nothing more, and
    // the failure closes it with what the drive may still hold.
    if (shell::isLinkFailureCode(rc)) return;
  }
  if (unloaded_) return;
  changed();
  view_.stopAction();
  if (unloaded_) return;
  if (view_.wizardShown()) {
    vReadAllParams();
    if (unloaded_) return;
    vReadTables();
  }
}

void WizardModel::activateAgain() {
  if (!boUpdateFFT_Param || unloaded_) return;
  boUpdateFFT_Param = false;
  vReadAllParams();
}

bool WizardModel::queryUnload(bool forced) {
  if (forced) return true;
  // A page write ends first; the close comes again after it.
  if (pageWrite_.running()) {
    closeAfterEnding_ = true;
    return false;
  }
  if (view_.windowShown(kFraWindowName)) {
    view_.showMessage(kMsgCloseFra, 0);
    return false;
  }
  if (view_.windowShown(kScopeWindowName)) {
    view_.showMessage(kMsgCloseScope, 0);
    return false;
  }
  if (ending_) {
    closeAfterEnding_ = true;
    return false;
  }
  // A motion the wizard started is stopped before the wizard goes, and the
  // right it took goes back to the controller.
  if (motionMayRun_) {
    startEnding(true);
    return false;
  }
  if (rightTaken_) {
    std::vector<std::string> left;
    releaseDrive(false, left);
    if (!left.empty()) view_.showText(shell::noteLines(left));
  }
  return true;
}

void WizardModel::unload(bool forced) {
  unloaded_ = true;
  timers_.stop(WizardTimer::Status);
  timers_.stop(WizardTimer::Advice);
  timers_.stop(WizardTimer::Motion);
  if (uploadRunning_) {
    // Cut off by the lost link: the main window names what was not read.
    if (forced && link_.linkLost()) {
      uploadHold_.report(tablesNotReadText(services::csGetLangText(shell::kTextTableListCut), true));
    }
    uploadRunning_ = false;
    tableRecords_.clear();
    busy_.closeProgress();
    busy_.setPointer(kPointerDefault);
  }
  uploadHold_.end();
  boTableReading = false;
  if (forced) pageWrite_.cutOff();
  if (!driveHold_.active()) return;
  // Cut off (after a lost link): what the drive may still hold.
  std::vector<std::string> notes;
  if (motionMayRun_) notes.push_back(services::csGetMsgText(kMsgMotionMayRun));
  if (rightTaken_ || rightRequested_) notes.push_back(services::csGetMsgText(kMsgRightMayBeHeld));
  motionMayRun_ = false;
  rightTaken_ = false;
  driveHold_.report(shell::workReportText(link_.linkLost() ? shell::WorkEnd::LinkLost : shell::WorkEnd::Interrupted,
                                          {.work = services::csGetLangText(kTextWorkWizard), .notes = notes}));
  driveHold_.end();
}

// --- the drive work of the right and the motion -----------------------------------


void WizardModel::updateDriveHold() {
  if (unloaded_ || ending_) return;
  const bool holds = rightTaken_ || motionMayRun_;
  if (holds && !driveHold_.active()) {
    driveHold_ = view_.holdDrive(kTextWorkWizard, [this] { startEnding(false); });
    // An action that waits for the drive work already: the wizard lets go
    // at once.
    if (driveHold_.interrupted()) startEnding(false);
  } else if (!holds && driveHold_.active()) {
    driveHold_.end();
  }
}

std::int32_t WizardModel::takeRight() {
  // The request holds the drive work while it is in flight: a lost link that
  // closes the wizard meanwhile is told that the PC may hold the right.
  const bool held = driveHold_.active();
  if (!held) driveHold_ = view_.holdDrive(kTextWorkWizard, {});
  rightRequested_ = true;
  const std::int32_t rc = link_.changeMode(kAuthRs);
  rightRequested_ = false;
  if (unloaded_) return rc;
  if (rightMayBeTaken(rc)) rightTaken_ = true;
  // The right (or a motion) holds the work from now on, with its end.
  if (!held) driveHold_.end();
  updateDriveHold();
  return rc;
}

bool WizardModel::rightMayBeTaken(std::int32_t rc) {
  // A request whose answer the link's failure cut off went out and may have
  // been carried out: the drive may have handed the right to the PC.
  return rc == 0 || (shell::isLinkFailureCode(rc) && !shell::unsentCode(rc));
}

bool WizardModel::startMayHaveRun(std::int32_t rc) {
  // A start cut off by the link's failure went out and may have been taken:
  // its motion may run, as the operation panel tells of its own.
  return rc == 0 || shell::isLinkFailureCode(rc);
}

void WizardModel::motionStarted() {
  motionMayRun_ = true;
  quietReads_ = 0;
  timers_.start(WizardTimer::Motion);
  updateDriveHold();
}

void WizardModel::noteMotion(std::uint32_t status) {
  if (!motionMayRun_) return;
  if ((status & kStatusMotion) != 0) {
    quietReads_ = 0;
    return;
  }
  if (++quietReads_ < kQuietReads) return;
  motionMayRun_ = false;
  updateDriveHold();
}

void WizardModel::timMotionTick() {
  timers_.stop(WizardTimer::Motion);
  if (unloaded_) return;
  link_.readStatus1();
  if (unloaded_) return;
  noteMotion(link_.status1());
  if (ending_) {
    ++endingReads_;
    continueEnding();
    return;
  }
  if (motionMayRun_) timers_.start(WizardTimer::Motion);
}

void WizardModel::startEnding(bool forClose) {
  if (forClose) closeAfterEnding_ = true;
  if (ending_ || unloaded_) return;
  ending_ = true;
  endingForClose_ = forClose;
  endingReads_ = 0;
  stopSent_ = false;
  if (motionMayRun_) {
    // As the emergency stop does; the watch then waits for the motion's end.
    stopSent_ = true;
    boCmdError = link_.moveAbort() != 0;
    if (unloaded_) return;
    quietReads_ = 0;
    changed();
    timers_.start(WizardTimer::Motion);
    return;
  }
  continueEnding();
}

void WizardModel::continueEnding() {
  if (motionMayRun_ && endingReads_ < kStopWaitReads) {
    timers_.start(WizardTimer::Motion);
    return;
  }
  std::vector<std::string> left;
  const std::vector<std::string> notes = releaseDrive(stopSent_, left);
  ending_ = false;
  if (endingForClose_) {
    // The user's own close: only what is left is told.
    if (!left.empty()) view_.showText(shell::noteLines(left));
  } else {
    driveHold_.report(shell::workReportText(shell::WorkEnd::Interrupted,
                                            {.work = services::csGetLangText(kTextWorkWizard), .notes = notes}));
  }
  driveHold_.end();
  changed();
  if (std::exchange(closeAfterEnding_, false) && !unloaded_) view_.closeWindow();
}

std::vector<std::string> WizardModel::releaseDrive(bool stopSent, std::vector<std::string>& left) {
  std::vector<std::string> notes;
  const auto tell = [&](std::int32_t message, bool isLeft) {
    notes.push_back(services::csGetMsgText(message));
    if (isLeft) left.push_back(notes.back());
  };
  if (stopSent) tell(motionMayRun_ ? kMsgMotionMayRun : kMsgMotionStopped, motionMayRun_);
  if (rightTaken_) {
    if (link_.changeMode(kAuthPlc) == 0) {
      boAuthRS = false;
      cmdSirialTextId = kTextTakeRight;
      cmdServoEnabled = false;
      tell(kMsgRightGivenBack, false);
    } else {
      tell(kMsgRightMayBeHeld, true);
    }
  }
  // What is left was told: the wizard holds the drive no more.
  rightTaken_ = false;
  motionMayRun_ = false;
  if (!ending_) driveHold_.end();
  return notes;
}

// --- page flow ------------------------------------------------------------------

void WizardModel::vShowPage() {
  switch (wPage) {
    case 0:
      cmdBackShown = false;
      cmdNextCaption = kCaptionNext;
      break;
    case 1:
      cmdBackShown = true;
      cmdNextCaption = kCaptionNext;
      vRefreshAuthority();
      cmdServoEnabled = boAuthRS;
      vEnableMoveButtons();
      vPlaceAdvice();
      break;
    case 2: cmdNextCaption = cbFF_Next ? kCaptionNext : kCaptionFinish; break;
    default:
      cmdNextCaption = kCaptionFinish;
      for (int row = 0; row < kTestRows; ++row) vShowTableName(row);
      break;
  }
  changed();
}

void WizardModel::cmdNextClick() {
  if (wPage == 0) {
    const bool applied = vApplyFilterChoice();
    if (unloaded_ || !applied) return;
  }
  if (wPage == 3) {
    view_.closeWindow();
    return;
  }
  // A link lost while the page was applied: the page stays, and the link
  // failure closes the wizard. FINISH still closes.
  if (!(wPage == 2 && !cbFF_Next) && link_.linkLost()) return;
  ++wPage;
  if (wPage == 3 && !cbFF_Next) {
    wPage = 2;
    if (view_.closeWindow()) return;
  }
  vShowPage();
}

void WizardModel::cmdBackClick() {
  if (wPage > 0) --wPage;
  vShowPage();
}

void WizardModel::cmdCancelClick() { view_.closeWindow(); }

void WizardModel::cbFFNextClick(bool checked) {
  cbFF_Next = checked;
  vShowPage();
}

// --- timers ---------------------------------------------------------------------

void WizardModel::timStatusTick() {
  timers_.stop(WizardTimer::Status);
  if (unloaded_) return;
  link_.readStatus1();
  link_.readStatus2();
  if (unloaded_) return;
  boMainPowerOff = (link_.status2() & kStatus2MainPower) != 0;
  boServoOn = (link_.status1() & kStatusServoOn) != 0;
  changed();
  vCheckStatus();
  if (unloaded_) return;
  vEnableFilterBoxes();
  if (wPage == 1 && !boTableReading) {
    timers_.start(WizardTimer::Status);
    cmdServoTextId = boServoOn ? kTextServoOff : kTextServoOn;
    vEnableMoveButtons();
    if (unloaded_) return;
    vPlaceAdvice();
  }
  changed();
}

void WizardModel::vCheckStatus() {
  const std::uint32_t status = link_.status1();
  const bool alarm = (status & kStatusAlarm) != 0;
  if (alarm != boAlarm) {
    boAlarm = alarm;
    changed();
  }
  const bool running = (status & kStatusRunning) != 0;
  if (running && !boRunning) {
    boRunning = true;
    vEnableMoveButtons();
    changed();
  } else if (!running && boRunning) {
    boRereadParams = true;
    boRunning = false;
    vEnableMoveButtons();
    if (unloaded_) return;
    cmdWriteEnabled = !boAlarm;
    changed();
  }
  if (boMainPowerOff && !boPowerMsgShown) {
    boPowerMsgShown = true;
    view_.showMessage(kMsgMainPower, 0);
  }
}

void WizardModel::timAdviceTick() {
  wAdviceImage = wAdviceImage % 3 + 1;
  changed();
}

}  // namespace tev::tuning
