#include "tool/shell/sequence/connection_sequence.h"

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/sequence/drive_identity.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

namespace {

std::int32_t channel() { return services::appSettings().wActiveCh; }

}  // namespace

const ConnectionSequence::PhaseRow ConnectionSequence::kPhases[18] = {
    {&ConnectionSequence::phaseAbort, 0},  // 0 is never run; any unknown phase is the abort phase
    {&ConnectionSequence::phaseLock, 0},
    {&ConnectionSequence::phaseOpenChannel, 0},
    {&ConnectionSequence::phaseCheckStatus, 0},
    {&ConnectionSequence::phaseSetT0, 0},
    {&ConnectionSequence::phaseGetT0, 0},
    {&ConnectionSequence::phaseIdentity, 0},
    {&ConnectionSequence::phaseBaseString, 0},
    {&ConnectionSequence::phaseAdjustString, 0},
    {&ConnectionSequence::phaseSerialNo, 0},
    {&ConnectionSequence::phaseIoCount, 0},
    {&ConnectionSequence::phaseMotorless, 0},
    {&ConnectionSequence::phaseParamList, amp::kComParamList},
    {&ConnectionSequence::phaseParamInfo, amp::kComParamInfo},
    {&ConnectionSequence::phaseMonitorList, amp::kComMonitorList},
    {&ConnectionSequence::phaseStatusWords, 0},
    {&ConnectionSequence::phaseConnected, 0},
    {&ConnectionSequence::phaseAbort, 0},
};

ConnectionSequence::ConnectionSequence(SequenceHost& host, Clock clock)
    : host_(host), clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

void ConnectionSequence::vInitReset() {
  phase_ = 0;
  portLost_ = false;
  state_ = State::Idle;
  uploadFinished_ = false;
  abortRequested_ = false;
  expectedComNo_ = 0;
}

void ConnectionSequence::start() {
  if (active()) return;
  vInitReset();
  hiddenParamOn_ = false;
  state_ = State::Running;
  host_.stepProgress();  // the advance from phase 0; phase 1 resets the bar
  phase_ = 1;
  runLoop();
}

void ConnectionSequence::abort() {
  if (!active()) return;
  if (looping_) {
    abortRequested_ = true;
    return;
  }
  phase_ = kAbortPhase;
  state_ = State::Running;
  runLoop();
}

void ConnectionSequence::runLoop() {
  if (looping_) return;  // the loop that runs already picks up what changed
  looping_ = true;
  while (state_ == State::Running) {
    if (abortRequested_) {
      abortRequested_ = false;
      phase_ = kAbortPhase;
    }
    if (phase_ < 1 || phase_ > kAbortPhase) phase_ = kAbortPhase;
    const PhaseRow& row = kPhases[phase_];
    errorText_.clear();
    expectedComNo_ = row.uploadComNo;
    uploadFinished_ = false;
    const Outcome outcome = (this->*row.run)();
    switch (outcome) {
      case Outcome::Next:
        advance();
        break;
      case Outcome::Wait:
        if (abortRequested_) break;  // the next pass runs phase 17
        if (uploadFinished_) {
          advance();
        } else {
          state_ = State::Waiting;
          deadline_ = clock_() + uploadTimeout_;
        }
        break;
      case Outcome::Done:
        state_ = State::Connected;
        host_.showDriveName();
        break;
      case Outcome::Fail:
      case Outcome::FailWithText:
        endRun(outcome);
        break;
      case Outcome::Fatal:
        state_ = State::Fatal;
        break;
    }
  }
  looping_ = false;
}

void ConnectionSequence::advance() {
  if (phase_ != 15 && phase_ != 16 && phase_ != kAbortPhase) host_.stepProgress();
  ++phase_;
}

void ConnectionSequence::endRun(Outcome outcome) {
  expectedComNo_ = 0;
  host_.closeProgress();
  if (outcome == Outcome::FailWithText) {
    state_ = State::Restricted;
    connection().boChActive = true;
    connection().boTermOnly = true;
    host_.showStartupFailure(errorText_);
  } else {
    state_ = State::Inactive;
    if (portLost_) {
      portLost_ = false;
      host_.portNotReopened();
    }
    host_.restoreAfterFailure();
  }
}

void ConnectionSequence::failWith(const char* label) {
  errorText_ += label;
  errorText_ += "\r\n";
}

void ConnectionSequence::onRecord(std::int32_t, std::int32_t, std::int32_t, std::int16_t hFinal,
                                  const ui::DriveAnswer& answer) {
  if (!active() || expectedComNo_ == 0) return;
  if (hFinal == -1) {
    // The link control aborted the stream: nothing is stored, the run ends
    // through phase 17.
    abort();
    return;
  }
  if (answer.wComNo != expectedComNo_) return;
  model::DriveModel& model = model::driveModel();
  switch (answer.wComNo) {
    case amp::kComParamList:
      model.params.vStoreParamStartRec(true, answer.hD1, answer.hD2, answer.wD1, answer.wD2, answer.strPrompt);
      if (hFinal == 1) model.params.vMergeParamList();
      break;
    case amp::kComMonitorList:
      model.monitors.vStoreMonitorStartRec(true, answer.hD1, answer.hD2, answer.wD1, answer.strPrompt);
      if (hFinal == 1) model.monitors.vMergeMonitorList();
      break;
    case amp::kComParamInfo:
      model.params.vStoreParamInfoRec(answer.hD1, answer.hD2, answer.hD3, answer.hD4, answer.wD1, answer.wD2);
      break;
    default:
      return;
  }
  deadline_ = clock_() + uploadTimeout_;
  if (hFinal == 1) continueAfterUpload();
}

void ConnectionSequence::continueAfterUpload() {
  uploadFinished_ = true;
  expectedComNo_ = 0;
  if (state_ == State::Waiting) {
    state_ = State::Running;
    advance();
    runLoop();
  }
}

void ConnectionSequence::tick() {
  if (state_ != State::Waiting || clock_() < deadline_) return;
  // The drive has sent nothing for the whole time-out: the upload is given up.
  phase_ = kAbortPhase;
  state_ = State::Running;
  runLoop();
}

ConnectionSequence::Outcome ConnectionSequence::phaseLock() {
  host_.lockForSequence();
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseOpenChannel() {
  wAmpClosePort();
  if (wAmpOpenPort(services::appSettings().wComPort) != amp::RET_OK) {
    portLost_ = true;
    return Outcome::Fail;
  }
  services::appSettings().wActiveCh = host_.chosenChannel();
  return wAmpOpenCh(channel()) == amp::RET_OK ? Outcome::Next : Outcome::Fail;
}

ConnectionSequence::Outcome ConnectionSequence::phaseCheckStatus() {
  // A register that could not be read is a failed check, never a pass on the
  // value a former read left.
  if (GetStatusReg1(channel()) != amp::RET_OK || (linkRegisters().wStatusReg1 & 0x1) == 0) {
    failWith("GetStatusReg1");
    return Outcome::FailWithText;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseSetT0() {
  if (wAmpSetT0(channel(), services::appSettings().wCommT0) != amp::RET_OK) {
    failWith("SetT0 Error");
    return Outcome::FailWithText;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseGetT0() {
  if (wAmpGetT0(channel(), services::appSettings().wCommT0) != amp::RET_OK) {
    failWith("GetT0 Error");
    return Outcome::FailWithText;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseIdentity() {
  const std::int32_t ch = channel();
  DriveIdentity& drive = driveIdentity();
  splitVersionText(csAmpGetVersion(ch), services::driveGlobals());
  services::driveGlobals().wDriveFamily = wGetDriveFamily(ch);
  drive.wDriveInterface = wGetDriveInterface(ch);
  drive.wMotorType = wGetMotorType(ch);
  drive.wDriveKind = wGetDriveKind(ch);
  services::appSettings().wKindSetting = drive.wDriveKind;
  host_.loadVariantFile();
  return host_.reloadDefinitions() ? Outcome::Next : Outcome::Fatal;
}

ConnectionSequence::Outcome ConnectionSequence::phaseBaseString() {
  services::driveGlobals().csBaseString = csAmpGetBaseString(channel());
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseAdjustString() {
  services::driveGlobals().csAdjustString = csAmpGetAdjustString(channel());
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseSerialNo() {
  services::driveGlobals().csSerialNo = csAmpPSDR(channel());
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseIoCount() {
  model::IoModel& io = model::driveModel().io;
  const std::int32_t rc = wAmpGetIOCount(channel(), io.hInBitCount, io.hOutBitCount, io.hInRegCount, io.hOutRegCount);
  if (io.hInBitCount < 1) io.hInBitCount = 12;
  if (io.hOutBitCount < 1) io.hOutBitCount = 6;
  if (rc != amp::RET_OK) {
    wAmpCloseCh(channel());
    return Outcome::Fail;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseMotorless() {
  if (GetMotorless(channel()) != amp::RET_OK) {
    wAmpCloseCh(channel());
    return Outcome::Fail;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseParamList() {
  const std::int32_t ch = channel();
  hiddenParamOn_ = false;
  GetStatusReg1(ch);
  if ((linkRegisters().wStatusReg1 & 0x10) == 0) {
    wAmpSecretParam(ch, 1);
    hiddenParamOn_ = true;
  }
  model::driveModel().params.vClearDriveParamList();
  if (wAmpParamStart(host_.uploadReceiver(), ch) == amp::RET_OK) return Outcome::Wait;
  model::driveModel().params.vMergeParamList();
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseParamInfo() {
  model::driveModel().params.vResetParamInfoPos();
  return wAmpParamInfoStart(host_.uploadReceiver(), channel()) == amp::RET_OK ? Outcome::Wait : Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseMonitorList() {
  const std::int32_t ch = channel();
  if (hiddenParamOn_) {
    wAmpSecretParam(ch, 0);
    hiddenParamOn_ = false;
  }
  model::driveModel().monitors.vClearDriveMonitorList();
  if (wAmpMonitorStart(host_.uploadReceiver(), ch) == amp::RET_OK) return Outcome::Wait;
  model::driveModel().monitors.vMergeMonitorList();
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseStatusWords() {
  const std::int32_t ch = channel();
  GetStatusRegAll(ch);
  host_.showStopCaption();
  host_.fillProgress();
  std::int32_t value = 0;
  std::int32_t format = 0;
  services::driveGlobals().wDriveKindValue = wAmpBPR(ch, 0, value, format) == amp::RET_OK ? value : 0;
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseConnected() {
  connection().boChActive = true;
  host_.closeProgress();
  host_.connectionReady();
  return Outcome::Done;
}

ConnectionSequence::Outcome ConnectionSequence::phaseAbort() {
  const std::int32_t ch = channel();
  if (hiddenParamOn_) {
    // Straight to the control, past the busy check: a stream left hanging by a
    // silent drive must not keep the protected parameters open.
    ErrorTail tail;
    cAmp().SecretParam(ch, 0, tail);
    hiddenParamOn_ = false;
  }
  wAmpCloseCh(ch);
  connection().boChActive = false;
  connection().boTermOnly = false;
  vClearStatusRegisters();
  return Outcome::Fail;
}

}  // namespace tev::shell
