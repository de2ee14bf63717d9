#include "tool/tuning/wizard_model.h"

#include <cmath>

#include "tool/services/util/number_text.h"
#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {
namespace {

constexpr std::int32_t kFilterRegisterParam = 98;

// vPlaceAdvice's table: the first condition that holds places the arrow.
struct AdvicePlace {
  std::string_view target;
  float y;
};
constexpr AdvicePlace kAdviceSirial{"cmdSirial", 175};
constexpr AdvicePlace kAdviceServo{"cmdServo", 655};
constexpr AdvicePlace kAdviceReset{"cmdErrorReset", 2830};
constexpr AdvicePlace kAdviceMove{"cmdMoveStart", 1135};
constexpr AdvicePlace kAdviceWrite{"cmdWrite", 1630};

}  // namespace

std::optional<std::int32_t> boxWholeNumber(std::string_view text) {
  const std::optional<double> value = services::parseDecimal(text);
  if (!value || !std::isfinite(*value) || std::trunc(*value) != *value) return std::nullopt;
  return textToLong(text);
}

WizardModel::WizardModel(model::ValueTables& values, model::TableModel& tables, WizardLink& link, WizardView& view,
                         FilterBusyView& busy, WizardTimers& timers)
    : values_(values), tables_(tables), link_(link), view_(view), busy_(busy), timers_(timers) {}

int WizardModel::rowOf(WizardBox box, int index) {
  for (int row = 0; row < kBindRows; ++row) {
    const ParamBind& b = udParamBind[static_cast<std::size_t>(row)];
    if (b.box == box && b.index == index) return row;
  }
  return -1;
}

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

// --- page flow -------------------------------------------------------------------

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

void WizardModel::chkFilterClick(int group, bool checked) {
  chkFilter.at(static_cast<std::size_t>(group)) = checked;
  const auto& boxes = kGroupBoxes[static_cast<std::size_t>(group)];
  for (int k = boxes[0]; k < boxes[1]; ++k) dataBoxEnabled[static_cast<std::size_t>(k)] = checked;
  changed();
}

void WizardModel::vEnableFilterBoxes() {
  for (int group = 0; group < kFilterGroups; ++group) {
    if (chkFilter[static_cast<std::size_t>(group)]) continue;
    const auto& boxes = kGroupBoxes[static_cast<std::size_t>(group)];
    for (int k = boxes[0]; k < boxes[1]; ++k) dataBoxEnabled[static_cast<std::size_t>(k)] = false;
  }
  changed();
}

void WizardModel::boxEdited(int row, std::string text) { boxText.at(static_cast<std::size_t>(row)) = std::move(text); }

// --- page 0 ------------------------------------------------------------------------

void WizardModel::obInitFilterClick(FilterStart choice) {
  obInitFilter = choice;
  frmFilterManualShown = choice == FilterStart::ByHand;
  changed();
}

void WizardModel::vApplyFilterChoice() {
  switch (obInitFilter) {
    case FilterStart::Recommended: vApplyRecommended(); break;
    case FilterStart::ByHand: vApplyManualFilters(); break;
    case FilterStart::Keep: break;
  }
}

void WizardModel::writeValue(std::int32_t no, std::int32_t value) {
  if (model::ParamValue* entry = values_.valueFor(no)) entry->wValue = value;
  link_.setParam(no, value);
}

void WizardModel::writeBox(int row, bool storeValue) {
  const std::int32_t no = udParamBind[static_cast<std::size_t>(row)].number;
  const std::optional<std::int32_t> value = boxWholeNumber(boxText[static_cast<std::size_t>(row)]);
  if (!value) return;
  if (storeValue) {
    writeValue(no, *value);
  } else {
    link_.setParam(no, *value);
  }
}

bool WizardModel::boWriteDefault(std::int32_t no) {
  std::int32_t value = 0;
  if (!paramDefault || !paramDefault(no, value)) return false;
  if (model::ParamValue* entry = values_.valueFor(no)) entry->wValue = value;
  return link_.setParam(no, value) == 0;
}

void WizardModel::vApplyRecommended() {
  writeValue(kFilterRegisterParam, values_.valueOf(kFilterRegisterParam) & kFilterBitsCleared);
  if (unloaded_) return;
  writeValue(kServoRigidParam, kRecommendedRigidity);
  for (std::int32_t no : kRecommendedDefaults) {
    if (unloaded_) return;
    boWriteDefault(no);
  }
  vReadAllParams();
}

void WizardModel::vApplyManualFilters() {
  if (chkFilter[4]) writeBox(kDataBoxRows[7], true);
  const std::int32_t cleared = values_.valueOf(kFilterRegisterParam) & kFilterBitsCleared;
  if (model::ParamValue* entry = values_.valueFor(kFilterRegisterParam)) entry->wValue = cleared;
  std::int32_t collected = 0;
  for (int group = 0; group < kFilterCount && !unloaded_; ++group) {
    if (!chkFilter[static_cast<std::size_t>(group)]) continue;
    collected |= kFilterEnableBits[static_cast<std::size_t>(group)];
    const auto& boxes = kGroupBoxes[static_cast<std::size_t>(group)];
    for (int k = boxes[0]; k < boxes[1] && !unloaded_; ++k) writeBox(kDataBoxRows[static_cast<std::size_t>(k)], true);
  }
  if (unloaded_) return;
  writeValue(kFilterRegisterParam, cleared | collected);
  vReadAllParams();
}

// --- page 1 ------------------------------------------------------------------------

void WizardModel::cmdSirialClick() {
  timers_.start(WizardTimer::Status);
  const bool onLink = (link_.status1() & kStatusAuthRs) != 0;
  if (link_.changeMode(onLink ? kAuthPlc : kAuthRs) != 0) {
    boCmdError = true;
    changed();
    return;
  }
  boAuthRS = !onLink;
  cmdSirialTextId = boAuthRS ? kTextReleaseRight : kTextTakeRight;
  cmdServoEnabled = boAuthRS;
  vEnableMoveButtons();
  changed();
}

void WizardModel::cmdServoClick() {
  timers_.start(WizardTimer::Status);
  link_.readStatus1();
  const bool on = (link_.status1() & kStatusServoOn) != 0;
  if (link_.servoControl(!on) != 0) {
    boCmdError = true;
    boServoOn = on;
  } else {
    boServoOn = !on;
  }
  servoPressed();
  changed();
}

void WizardModel::cmdMoveStartClick() {
  boCmdError = false;
  if (link_.moveStart(kTuningTable) != 0) boCmdError = true;
  timers_.start(WizardTimer::Status);
  changed();
}

void WizardModel::cmdErrorResetClick() {
  boCmdError = false;
  boAlarm = false;
  if (link_.resetError() != 0) boCmdError = true;
  changed();
  timers_.start(WizardTimer::Status);
}

void WizardModel::cmdAutoRegistClick() {
  for (int row : kAutoRegistRows) {
    if (unloaded_) return;
    writeBox(row, false);
  }
  vReadTuningParams();
}

void WizardModel::chkAutoMoreDetailsClick(bool checked) {
  frmMoreParamShown = checked;
  changed();
}

std::vector<SigImage> WizardModel::picAction() const {
  std::vector<SigImage> layers{boRunning ? SigImage::Green : SigImage::Black};
  if (boCmdError) layers.push_back(SigImage::Yellow);
  if (boAlarm) layers.push_back(SigImage::Red);
  return layers;
}

// --- page 2 ------------------------------------------------------------------------

void WizardModel::cmdFFTClick() {
  view_.showWindow(view_.useFullFrequencyWindow() ? kFraWindowName : kPlainFraWindowName);
}

void WizardModel::cbTechnicalClick(bool checked) {
  frmTechnicalShown = checked;
  changed();
}

void WizardModel::cmdFraParamRegistClick() {
  for (int row : kFraRegistRows) {
    if (unloaded_) return;
    writeBox(row, true);
  }
  vReadFraParams();
}

void WizardModel::cmdAutoLimitClick() {
  if (link_.adjustLimit() != 0) {
    if (unloaded_) return;
    view_.plainMessage(kCantExecute);
  }
  vReadFraParams();
}

// --- page 3 ------------------------------------------------------------------------

void WizardModel::cmbTableNoClick(int row, std::int32_t table) {
  if (table < 0 || table > kLastTableNo) return;
  cmbTableNo.at(static_cast<std::size_t>(row)) = table;
  vShowTableName(row);
  changed();
}

void WizardModel::vShowTableName(int row) {
  const std::int32_t table = cmbTableNo.at(static_cast<std::size_t>(row));
  const std::int32_t type = tables_.udDecodedTable.at(static_cast<std::size_t>(table)).wType;
  std::string code = table < 10 ? "No.0" : "No.";
  code += std::to_string(table);
  code += ' ';
  code += tables_.csGetTableTypeName(type, wLanguage);
  txtMoveCode[static_cast<std::size_t>(row)] = std::move(code);
}

void WizardModel::cmdEntryFFClick() {
  for (int row : kEntryFFRows) {
    if (unloaded_) return;
    writeBox(row, true);
  }
  vReadFFParams();
}

void WizardModel::cmdTableSettingClick(int row) {
  const std::int32_t table = cmbTableNo.at(static_cast<std::size_t>(row));
  const bool redraw = view_.editTableEntry(table);
  if (unloaded_) return;
  // The upload's end shows the page again with the rows' new names.
  if (redraw) vReadTables();
  changed();
}

void WizardModel::cmdTableExecClick(int row) {
  boCmdError = false;
  if (link_.moveStart(static_cast<std::int16_t>(cmbTableNo.at(static_cast<std::size_t>(row)))) != 0) boCmdError = true;
  changed();
}

void WizardModel::cmdEmStopClick() {
  boCmdError = false;
  if (link_.moveAbort() != 0) boCmdError = true;
  changed();
}

void WizardModel::cmdOscilloscopeClick() {
  if (!view_.windowShown(kScopeWindowName)) view_.takeDisplaySlot();
  view_.showWindow(kScopeWindowName);
}

// --- reads -----------------------------------------------------------------------

void WizardModel::showValue(int row, std::int32_t value) {
  boxText[static_cast<std::size_t>(row)] = std::to_string(value);
}

void WizardModel::beginRead(std::int32_t max) {
  ++readDepth_;
  fmSvTopEnabled = false;
  changed();
  busy_.showProgress(max, kTextReading);
  busy_.setPointer(kPointerBusy);
  changed();
}

void WizardModel::endRead() {
  busy_.closeProgress();
  busy_.setPointer(kPointerDefault);
  busy_.focusWindow();
  fmSvTopEnabled = true;
  --readDepth_;
  changed();
  if (readDepth_ == 0 && fullReadPending_ && !unloaded_) {
    fullReadPending_ = false;
    vReadAllParams();
  }
}

void WizardModel::vReadAllParams() {
  if (unloaded_) return;
  if (readDepth_ > 0) {
    fullReadPending_ = true;
    return;
  }
  beginRead(kFullReadMax);
  for (int row = 0; row < kBindRows && !unloaded_; ++row) {
    std::int32_t value = 0;
    if (link_.getParam(udParamBind[static_cast<std::size_t>(row)].number, value) != 0) break;
    showValue(row, value);
    busy_.setProgressValue(row);
    changed();
    link_.pumpEvents();
  }
  std::int32_t filters = 0;
  if (!unloaded_ && link_.getParam(kFilterRegisterParam, filters) == 0) {
    for (int group = 0; group < kFilterCount; ++group) {
      chkFilterClick(group, (filters & kFilterEnableBits[static_cast<std::size_t>(group)]) != 0);
    }
  }
  endRead();
  boRereadParams = false;
}

void WizardModel::readPartial(std::span<const int> rows) {
  if (unloaded_) return;
  beginRead(static_cast<std::int32_t>(rows.size()));
  std::int32_t done = 0;
  bool failed = false;
  for (int row : rows) {
    if (unloaded_) break;
    const std::int32_t no = udParamBind[static_cast<std::size_t>(row)].number;
    std::int32_t value = 0;
    if (link_.getParam(no, value) != 0) {
      failed = true;
      value = values_.valueOf(no);
    }
    if (unloaded_) break;
    showValue(row, value);
    busy_.setProgressValue(++done);
    changed();
    link_.pumpEvents();
  }
  endRead();
  // Every partial read follows a write or a drive command of its page: a
  // value that could not be read back is told once, after the read, in the
  // program's words; a wizard closed meanwhile tells nothing.
  if (failed && !unloaded_) view_.showMessage(kMsgNotAccepted, 0);
}

// --- the table upload ------------------------------------------------------------

void WizardModel::vReadTables() {
  if (unloaded_ || uploadRunning_) return;
  view_.stopAction();
  if (unloaded_) return;
  boTableReading = true;
  // The upload's window is up before the request goes out: the start lets
  // window events run, and its first records or its refusal may arrive then.
  uploadRunning_ = true;
  uploadValue_ = 0;
  fmSvTopEnabled = false;
  changed();
  busy_.showProgress(kTableUploadMax, kTextReading);
  busy_.setPointer(kPointerBusy);
  if (unloaded_ || !uploadRunning_) return;
  if (link_.tableStart() != 0) {
    // A refused start ends as an upload does, so the page stays usable and
    // the poll goes on.
    if (uploadRunning_ && !unloaded_) vEndTableUpload();
    return;
  }
  if (uploadRunning_) vEnableFilterBoxes();
}

void WizardModel::RecvCycle(std::int32_t, std::int16_t hFinal, const ui::DriveAnswer& answer) {
  if (answer.wComNo != kTableUploadCommand || unloaded_) return;
  if (hFinal == -1) {
    // An aborted stream ends the upload with what arrived.
    if (uploadRunning_) vEndTableUpload();
    return;
  }
  tables_.vStoreTableEntry(answer.hD1, answer.hD2, answer.hD3, answer.wD1);
  if (!uploadRunning_) return;
  if (hFinal == 1) {
    busy_.setProgressValue(kTableUploadMax);
    link_.pumpEvents();
    if (unloaded_ || !uploadRunning_) return;
    vEndTableUpload();
    return;
  }
  uploadValue_ += 1;
  busy_.setProgressValue(uploadValue_);
  link_.pumpEvents();
}

void WizardModel::RecvError(std::int32_t wComNo) {
  if (wComNo == kTableUploadCommand && uploadRunning_ && !unloaded_) vEndTableUpload();
}

void WizardModel::vEndTableUpload() {
  uploadRunning_ = false;
  busy_.closeProgress();
  busy_.setPointer(kPointerDefault);
  busy_.focusWindow();
  vEnableFilterBoxes();
  vShowPage();
  fmSvTopEnabled = true;
  boTableReading = false;
  if (!unloaded_) timers_.start(WizardTimer::Status);
  changed();
}

// --- status ------------------------------------------------------------------------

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

void WizardModel::vRefreshAuthority() {
  link_.readStatus1();
  const std::uint32_t status = link_.status1();
  boAuthRS = (status & kStatusAuthRs) != 0;
  cmdSirialTextId = boAuthRS ? kTextReleaseRight : kTextTakeRight;
  boServoOn = (status & kStatusServoOn) != 0;
  cmdServoTextId = boServoOn ? kTextServoOff : kTextServoOn;
  changed();
}

void WizardModel::vEnableMoveButtons() {
  if (boAuthRS && boServoOn) {
    if (!boRunning) {
      if (cmdMoveStartEnabled) return;
      cmdMoveStartEnabled = true;
      changed();
      if (boRereadParams) vReadAllParams();
    } else {
      if (!cmdMoveStartEnabled) return;
      cmdMoveStartEnabled = false;
      cmdWriteEnabled = false;
      changed();
    }
    return;
  }
  cmdMoveStartEnabled = false;
  cmdWriteEnabled = false;
  changed();
}

void WizardModel::vPlaceAdvice() {
  const AdvicePlace* place = nullptr;
  if (!boAuthRS) {
    place = &kAdviceSirial;
  } else if (!boServoOn) {
    place = &kAdviceServo;
  } else if (boAlarm) {
    place = &kAdviceReset;
  } else if (!cmdWriteEnabled) {
    place = &kAdviceMove;
  } else if (boWritten) {
    adviceTarget = {};
    changed();
    return;
  } else {
    place = &kAdviceWrite;
  }
  adviceTarget = place->target;
  fAdviceY = place->y;
  changed();
}

void WizardModel::timAdviceTick() {
  wAdviceImage = wAdviceImage % 3 + 1;
  changed();
}

// --- the EEPROM write ------------------------------------------------------------

void WizardModel::vWriteEEPROM() {
  view_.writeStart(3);
  link_.pumpEvents();
  view_.writeLabel(std::string(kWriting));
  view_.writeValue(1);
  link_.pumpEvents();
  if (link_.registParam() != 0) {
    view_.writeValue(2);
    view_.writeLabel(std::string(kWriting) + "NG");
    view_.writeFailed();
  } else {
    view_.writeValue(2);
    view_.writeLabel(std::string(kWriting) + "OK");
    boWritten = true;
    view_.writeValue(3);
    link_.pumpEvents();
  }
  view_.writeEnd();
  changed();
}

}  // namespace tev::tuning
