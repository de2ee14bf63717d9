#include "tool/tuning/fra_measurement.h"

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/util/number_text.h"
#include "tool/shell/common/work_report.h"
#include "tool/tuning/autofilter_binding.h"
#include "tool/tuning/deflection_text.h"
#include "tool/tuning/filter_panel.h"
#include "tool/tuning/fra_calc.h"
#include "tool/tuning/param_write_run.h"

namespace tev::tuning {
namespace {

constexpr std::int16_t kFinalRecord = 1;
constexpr std::int16_t kAbortedStream = -1;
constexpr std::uint8_t kRunning = 255;

// Parameters and base parameters of the deflection estimate.
constexpr std::int32_t kLoadInertiaParam = 0;
constexpr std::int32_t kRatedTorqueBase = 111;
constexpr std::int32_t kMotorInertiaBase = 112;

}  // namespace

DeflectionCalc programDeflection() {
  return [](const DeflectionInput& input, std::string& error) {
    AutofilterBinding& library = AutofilterBinding::program();
    std::optional<float> out = library.vCalcFRADeflection(input);
    if (!out) error = library.lastError();
    return out;
  };
}

FraMeasurement::FraMeasurement(FraForm form, std::shared_ptr<FraLink> link, FraView& view, FraDrawing& drawing,
                               DeflectionCalc deflection)
    : form_(form), link_(std::move(link)), view_(view), drawing_(drawing), deflection_(std::move(deflection)) {
  showAmplitudes();
  applyEnables();
}

FraMeasurement::~FraMeasurement() { *alive_ = false; }

bool FraMeasurement::actionEnabled() const { return actionEnabled_ && !stepsRunning(); }
bool FraMeasurement::preparing() const { return forward_ && forward_->running(); }
bool FraMeasurement::stepsRunning() const { return preparing() || (back_ && back_->running()); }

std::function<void(PosFreqSteps::Outcome)> FraMeasurement::guarded(std::function<void(PosFreqSteps::Outcome)> fn) {
  return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)](PosFreqSteps::Outcome outcome) {
    const auto flag = alive.lock();
    if (flag && *flag) fn(outcome);
  };
}

void FraMeasurement::applyEnables() { enables_ = vEnableFraControls(form_, boAction_ != 0, data_.wFraCount); }

void FraMeasurement::drawBoth(bool live) {
  drawing_.vDrawMeasuredWave(0, live);
  drawing_.vDrawMeasuredWave(1, live);
}

void FraMeasurement::cmdAction_Click() {
  if (preparing()) {
    // STOP during the forward steps: no sweep, #8 goes back.
    forward_->cancel();
    return;
  }
  if (!actionEnabled()) return;
  if (boAction_) {
    stop();
  } else {
    start();
  }
}

void FraMeasurement::start() {
  actionEnabled_ = false;
  changed();
  // The waits let events run: a link failure may close the window meanwhile,
  // and a closed window starts nothing.
  link_->pumpEvents();
  if (boClosing_) return;
  withTestPosFreq_ = false;
  if (form_ == FraForm::Plain) {
    requestSweep(false);
    return;
  }
  const std::int32_t status = link_->statusReg1();
  if (boClosing_) return;
  if ((status & kServoOnBit) == 0) {
    view_.showMessage(services::csGetMsgText(kMsgServoOff), kButtonsOk, "");
    actionEnabled_ = true;
    changed();
    return;
  }
  if (wConfirmDeflection() != kAnswerOk) {
    actionEnabled_ = true;
    changed();
    return;
  }
  // vMovePosFreq(True): the test value, in steps; the sweep follows them.
  if (!cbPosFreq1) {
    requestSweep(false);
    return;
  }
  withTestPosFreq_ = true;
  link_->getParam(kPosFreqParam, wSavedPosFreq);
  std::vector<std::int32_t> values = posFreqStepValues(wSavedPosFreq, testValue(), kPosFreqSteps);
  const bool moves = !values.empty();
  if (moves) {
    // From the first step until #8 is back the drive work is held.
    hold_ = view_.holdDrive(kTextWorkSweep, [this] { interruptSweep(); });
    if (hold_.interrupted()) {
      // The main window waits for the work to end: nothing starts.
      hold_.end();
      actionEnabled_ = true;
      changed();
      return;
    }
    jobActive_ = true;
    cut_ = false;
    streamLeft_ = false;
    posFreqAway_ = true;
    posFreqLast_ = wSavedPosFreq;
  }
  forward_ = PosFreqSteps::start(link_, std::move(values), true,
                                 guarded([this, moves](PosFreqSteps::Outcome o) { forwardDone(o, moves); }));
  changed();
}

void FraMeasurement::forwardDone(PosFreqSteps::Outcome outcome, bool moved) {
  if (forward_ && forward_->lastWritten()) posFreqLast_ = *forward_->lastWritten();
  if (outcome == PosFreqSteps::Outcome::Completed && !boClosing_) {
    requestSweep(moved);
    return;
  }
  // Stopped or refused before the sweep: #8 goes back, no sweep.
  forward_.reset();
  if (moved || outcome == PosFreqSteps::Outcome::Refused) vMovePosFreqBack();
  actionEnabled_ = true;
  changed();
}

void FraMeasurement::requestSweep(bool moved) {
  forward_.reset();
  data_.vClearFraData();
  drawBoth(false);
  points_.restart();
  incomplete_ = false;
  link_->stopAction();
  starting_ = true;
  endedWhileStarting_ = false;
  const bool linkUp = !link_->linkLost();
  const std::int32_t result = link_->fftLogStart(*this, wFraAmp1Hz, wFraAmp1kHz);
  starting_ = false;
  // A START that met the lost link went out: the drive may have taken it,
  // and the job's report says that its stream may run.
  if (result != 0 && jobActive_ && linkUp && link_->linkLost()) streamLeft_ = true;
  if (result == 0 && !endedWhileStarting_) {
    vBeginFraAction();
  } else if (moved && link_->portOpen()) {
    // A refused START does not leave #8 at the test value.
    vMovePosFreqBack();
  } else {
    finishJob();
  }
  actionEnabled_ = true;
  applyEnables();
  changed();
  // Asked to end while the start was being requested.
  if (boAction_ && hold_.interrupted()) interruptSweep();
}

void FraMeasurement::interruptSweep() {
  if (preparing()) {
    cut_ = true;
    forward_->cancel();
    return;
  }
  if (!boAction_) return;  // only the step back runs: it ends by itself
  cut_ = true;
  stop();
  if (boAction_) {
    // The drive did not take the stop: #8 goes back all the same.
    streamLeft_ = true;
    vEndFraAction(0);
  }
}

void FraMeasurement::streamStalled() {
  // Nothing comes any more: cmdAction no longer offers STOP while the
  // stream's stop is sent.
  stalled_ = true;
  actionEnabled_ = false;
  changed();
  link_->pumpEvents();
  // The link's failure may have closed the window meanwhile: its close
  // reports what is left.
  if (boClosing_) return;
  const std::int32_t rc = link_->stopEndedSweep(caption, [this] {
    // The log says at once that the drive stopped sending (a failed link is
    // the main window's to tell).
    if (!link_->linkLost()) {
      view_.appendLog(services::csGetMsgTextFilled(kMsgStreamStalled, {services::csGetLangText(kTextWorkSweep)}));
    }
  });
  if (rc == 0) {
    vEndFraAction(0);
  } else if (link_->portOpen() && !link_->linkLost()) {
    // The drive did not take the stop (refused it, or still held it when the
    // wrapper gave up on it): #8 goes back all the same.
    streamLeft_ = true;
    vEndFraAction(0);
  }
  // A lost link leaves the sweep to the close that follows it.
  actionEnabled_ = true;
  changed();
  if (!jobActive_ && !boAction_) {
    tellStall(streamLeft_ ? std::vector<std::string>{services::csGetMsgText(kMsgStreamMayRun)}
                          : std::vector<std::string>{});
  }
}

void FraMeasurement::sweepIncomplete(bool streamEnded) {
  incomplete_ = true;
  pointsRead_ = points_.received();
  // Nothing of the sweep is shown or kept.
  data_.vClearFraData();
  drawBoth(false);
  if (streamEnded) {
    vEndFraAction(0);
  } else {
    stop();
  }
  // Found while its start was being made, the sweep has not begun here:
  // it ends all the same.
  if (sweepUnderWay() && link_->portOpen() && !link_->linkLost()) {
    // The drive did not take the stop: #8 goes back all the same.
    streamLeft_ = true;
    vEndFraAction(0);
  }
  if (incomplete_ && !jobActive_ && !boAction_) {
    tellIncomplete(streamLeft_ ? std::vector<std::string>{services::csGetMsgText(kMsgStreamMayRun)}
                               : std::vector<std::string>{});
  }
}

void FraMeasurement::tellIncomplete(const std::vector<std::string>& notes) {
  incomplete_ = false;
  std::string text = services::csGetMsgTextFilled(kMsgSweepIncomplete, {std::to_string(pointsRead_)});
  if (!notes.empty()) text += "\n" + shell::noteLines(notes);
  view_.showMessage(text, kButtonsOk, caption);
}

void FraMeasurement::tellStall(const std::vector<std::string>& notes) {
  stalled_ = false;
  std::string text = services::csGetMsgTextFilled(
      kMsgStreamStalled, {services::csGetLangText(withTestPosFreq_ ? kTextWorkSweep : kTextWorkPlainSweep)});
  if (!notes.empty()) text += "\n" + shell::noteLines(notes);
  view_.showMessage(text, kButtonsOk, caption);
}

void FraMeasurement::stop() {
  actionEnabled_ = false;
  changed();
  link_->pumpEvents();
  if (link_->fftLogStop() == 0) vEndFraAction(0);
  actionEnabled_ = true;
  changed();
}

void FraMeasurement::vBeginFraAction() {
  if (form_ == FraForm::Full && view_.wizardVisible()) view_.setWizardEnabled(false);
  boAction_ = kRunning;
  applyEnables();
  if (form_ == FraForm::Full) filterSimEnabled_ = false;
  changed();
}

void FraMeasurement::vEndFraAction(std::uint8_t action) {
  if (starting_) endedWhileStarting_ = true;
  boAction_ = action;
  if (form_ == FraForm::Full && link_->portOpen()) {
    vMovePosFreqBack();
  } else {
    finishJob();
  }
  applyEnables();
  if (form_ == FraForm::Full) {
    filterSimEnabled_ = true;
    if (view_.wizardVisible()) view_.setWizardEnabled(true);
  }
  changed();
}

void FraMeasurement::vMovePosFreqBack() {
  if (form_ != FraForm::Full || !cbPosFreq1) return finishJob();
  if (back_ && back_->running()) return;  // already on its way to wSavedPosFreq
  std::int32_t current = 0;
  if (link_->getParam(kPosFreqParam, current) == 0) posFreqLast_ = current;
  std::vector<std::int32_t> values = posFreqStepValues(current, wSavedPosFreq, kPosFreqSteps);
  if (values.empty()) {
    // Nothing to step (a read that failed leaves #8 where it may be).
    back_.reset();
    finishJob();
    return;
  }
  back_ = PosFreqSteps::start(link_, std::move(values), false,
                              guarded([this](PosFreqSteps::Outcome) { backDone(); }));
}

void FraMeasurement::backDone() {
  if (back_) {
    if (back_->lastWritten()) posFreqLast_ = *back_->lastWritten();
    posFreqAway_ = back_->lastWritten() != wSavedPosFreq;
  }
  changed();
  finishJob();
}

void FraMeasurement::finishJob() {
  if (!jobActive_ || boAction_ || starting_ || stepsRunning()) return;
  jobActive_ = false;
  const std::string posFreq = paramName(kPosFreqParam);
  shell::WorkReport report;
  report.work = services::csGetLangText(kTextWorkSweep);
  if (posFreqAway_) {
    report.notes.push_back(services::csGetMsgTextFilled(
        kMsgMayStillHold, {posFreq, std::to_string(posFreqLast_), std::to_string(wSavedPosFreq)}));
  } else if (cut_ || stalled_ || incomplete_) {
    report.notes.push_back(services::csGetMsgTextFilled(kMsgSetBack, {posFreq, std::to_string(wSavedPosFreq)}));
  }
  if (streamLeft_) report.notes.push_back(services::csGetMsgText(kMsgStreamMayRun));
  const bool left = posFreqAway_ || streamLeft_;
  if (left && link_->linkLost()) {
    hold_.report(shell::workReportText(shell::WorkEnd::LinkLost, report));
    link_->lostLinkTold();
  } else if (cut_ && hold_.interrupted()) {
    hold_.report(shell::workReportText(shell::WorkEnd::Interrupted, report));
  } else if (stalled_) {
    tellStall(report.notes);
  } else if (incomplete_) {
    tellIncomplete(report.notes);
  } else if (left) {
    // A step back or a stop the drive did not take, in the window's own words.
    view_.showMessage(shell::noteLines(report.notes), kButtonsOk, caption);
  }
  hold_.end();
}

void FraMeasurement::unload() {
  boClosing_ = true;
  if (preparing()) forward_->cancel();
  if (boAction_) stop();
  if (boAction_ && jobActive_) {
    // The stream could not be stopped (the link may be lost): #8 is stepped
    // back where the drive can be reached, and the report says what is left.
    streamLeft_ = true;
    vEndFraAction(0);
  }
  if (back_) back_->finish();
  finishJob();
}

AmplitudeEntry FraMeasurement::txtDataLostFocus(int index, bool boAxisBusy) {
  std::int32_t& amplitude = index == 0 ? wFraAmp1Hz : wFraAmp1kHz;
  std::string& text = txtData[static_cast<std::size_t>(index == 0 ? 0 : 1)];
  const AmplitudeEntry entry = checkAmplitude(text, amplitude, boAxisBusy);
  amplitude = entry.value;
  if (entry.restoreText) {
    text = *entry.restoreText;
    changed();
  }
  return entry;
}

void FraMeasurement::showAmplitudes() {
  txtData[0] = std::to_string(wFraAmp1Hz);
  txtData[1] = std::to_string(wFraAmp1kHz);
  changed();
}

std::optional<float> FraMeasurement::fCalcDeflection() {
  std::int32_t load = 0;
  if (link_->getParam(kLoadInertiaParam, load) != 0) return std::nullopt;
  std::int32_t posFreq = 0;
  if (cbPosFreq1) {
    posFreq = testValue();
  } else if (link_->getParam(kPosFreqParam, posFreq) != 0) {
    return std::nullopt;
  }
  std::int32_t velFreq = 0, torque = 0, inertia = 0;
  if (link_->getParam(kVelFreqParam, velFreq) != 0) return std::nullopt;
  if (link_->readBaseParam(kRatedTorqueBase, torque) != 0) return std::nullopt;
  if (link_->readBaseParam(kMotorInertiaBase, inertia) != 0) return std::nullopt;

  DeflectionInput in{};
  in.fLoadInartia = static_cast<float>(load) / 1000.0f;
  in.fSelfInartia = static_cast<float>(inertia) / (link_->driveKindValue() != 0 ? 1000.0f : 10000.0f);
  in.fFRAAmp_at1Hz = static_cast<float>(services::leadingNumber(txtData[0]));
  in.fFRAAmp_at1kHz = static_cast<float>(services::leadingNumber(txtData[1]));
  in.fPosFreq = static_cast<float>(posFreq);
  in.fVelFreq = static_cast<float>(velFreq);
  in.fTorq = static_cast<float>(torque) / 10.0f;
  std::string error;
  const std::optional<float> out = deflection_ ? deflection_(in, error) : std::nullopt;
  if (!out) {
    if (!error.empty()) view_.showMessage(error, kButtonsOk, caption);
    return std::nullopt;
  }
  const float result = 2.0f * *out;
  view_.appendLog(deflectionLogBlock(result, in));
  // The library marks inputs it cannot estimate with a negative result.
  if (result < 0) return std::nullopt;
  return result;
}

std::int32_t FraMeasurement::wConfirmDeflection() {
  const std::optional<float> x = fCalcDeflection();
  return view_.showMessage(deflectionQuestion(x, link_->driveKindValue()), kButtonsOkCancel, caption);
}

void FraMeasurement::deflectionTest() {
  const std::optional<float> x = fCalcDeflection();
  view_.appendLog(deflectionTestLines(x));
  view_.showMessage(deflectionQuestion(x, link_->driveKindValue()), kButtonsOkCancel, caption);
}

void FraMeasurement::RecvData(std::int32_t, std::int32_t, const ui::DriveAnswer&) {}

void FraMeasurement::RecvCycle(std::int32_t, std::int32_t, std::int32_t, std::int16_t hFinal,
                               const ui::DriveAnswer& answer) {
  // A sweep that ended while its start was being made takes none of the
  // records still on their way.
  if (boClosing_ || !sweepUnderWay() || incomplete_) return;
  // The stream's end without its last record (a stream with none yet has
  // no command number to show).
  if (hFinal == kAbortedStream) {
    streamStalled();
    return;
  }
  if (answer.wComNo != kFraCommand) return;
  if (hFinal == kFinalRecord) {
    // The drive ends the sweep with a record of its own after the last
    // point, or puts the last point in the record that ends it: the last
    // record adds no point either way, but a point it carries follows the
    // others in order.
    if (!points_.end(answer.hD1)) return sweepIncomplete(true);
    vCalcFraPoints(data_, false);
    drawBoth(false);
    vEndFraAction(0);
    return;
  }
  if (answer.wD1 == data_.wLastRawF) return;
  if (answer.hD1 != 0 && !points_.take(answer.hD1)) return sweepIncomplete(false);
  if (data_.full()) {
    // A sweep longer than the buffer: the first 1000 points stay, the sweep
    // stops.
    stop();
    return;
  }
  data_.storePoint(answer.wD1, answer.wD2, answer.wD3, answer.wD4, answer.wD5);
  if (form_ == FraForm::Full && drawing_.boDrawing()) return;
  vCalcFraPoints(data_, true);
  drawBoth(true);
  data_.wDrawnCount = data_.wFraCount;
}

void FraMeasurement::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                               std::int16_t, const std::string&) {
  if (wComNo != kFraCommand) return;
  vEndFraAction(0);
}

}  // namespace tev::tuning
