#include "tool/tuning/wizard_model.h"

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
    if (link_.changeMode(kAuthRs) == 0) boAuthRS = true;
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
  if (view_.windowShown(kFraWindowName)) {
    view_.showMessage(kMsgCloseFra, 0);
    return false;
  }
  if (view_.windowShown(kScopeWindowName)) {
    view_.showMessage(kMsgCloseScope, 0);
    return false;
  }
  return true;
}

void WizardModel::unload() {
  unloaded_ = true;
  timers_.stop(WizardTimer::Status);
  timers_.stop(WizardTimer::Advice);
  if (uploadRunning_) {
    uploadRunning_ = false;
    busy_.closeProgress();
    busy_.setPointer(kPointerDefault);
  }
  boTableReading = false;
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
    vApplyFilterChoice();
    if (unloaded_) return;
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
