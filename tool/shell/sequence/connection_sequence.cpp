#include "tool/shell/sequence/connection_sequence.h"

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/model/list_rows.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/sequence/drive_identity.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

// Indexed by the phase number. The advance from phases 0 to 14 steps the
// progress bar (the advance from 0 before phase 1, which resets it); the
// status-word phase fills it, and the last phases leave it.
const ConnectionSequence::PhaseRow ConnectionSequence::kPhases[kAbortPhase + 1] = {
    {&ConnectionSequence::phaseAbort, 0, true},  // 0 is never run; any unknown phase is the abort phase
    {&ConnectionSequence::phaseLock, 0, true},
    {&ConnectionSequence::phaseOpenChannel, 0, true},
    {&ConnectionSequence::phaseCheckStatus, 0, true},
    {&ConnectionSequence::phaseSetT0, 0, true},
    {&ConnectionSequence::phaseGetT0, 0, true},
    {&ConnectionSequence::phaseIdentity, 0, true},
    {&ConnectionSequence::phaseBaseString, 0, true},
    {&ConnectionSequence::phaseAdjustString, 0, true},
    {&ConnectionSequence::phaseSerialNo, 0, true},
    {&ConnectionSequence::phaseIoCount, 0, true},
    {&ConnectionSequence::phaseMotorless, 0, true},
    {&ConnectionSequence::phaseParamList, amp::kComParamList, true},
    {&ConnectionSequence::phaseParamInfo, amp::kComParamInfo, true},
    {&ConnectionSequence::phaseMonitorList, amp::kComMonitorList, true},
    {&ConnectionSequence::phaseStatusWords, 0, false},
    {&ConnectionSequence::phaseConnected, 0, false},
    {&ConnectionSequence::phaseAbort, 0, false},
};

// A phase that runs on (Next) ignores what is pending: a pending abort is
// taken when the next phase would start. Only a phase that started an upload
// looks at it.
const ConnectionSequence::Step ConnectionSequence::kAfterPhase[6][3] = {
    //                    None                UploadDone     Abort
    /* Next         */ {Step::Advance,      Step::Advance, Step::Advance},
    /* Wait         */ {Step::AwaitUpload,  Step::Advance, Step::RunAbort},
    /* Fail         */ {Step::EndRun,       Step::EndRun,  Step::EndRun},
    /* FailWithText */ {Step::EndRun,       Step::EndRun,  Step::EndRun},
    /* Done         */ {Step::Connect,      Step::Connect, Step::Connect},
    /* Fatal        */ {Step::EndFatal,     Step::EndFatal, Step::EndFatal},
};

ConnectionSequence::Step ConnectionSequence::stepAfter(Outcome outcome, Pending pending) {
  return kAfterPhase[static_cast<int>(outcome)][static_cast<int>(pending)];
}

ConnectionSequence::ConnectionSequence(SequenceHost& host, ProgramContext& context, Clock clock)
    : host_(host), context_(context), clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

void ConnectionSequence::vInitReset() {
  phase_ = 0;
  portLost_ = false;
  noAnswer_ = false;
  state_ = State::Idle;
  pending_ = Pending::None;
  expectedComNo_ = 0;
}

void ConnectionSequence::start() {
  if (active()) return;
  vInitReset();
  hiddenParamOn_ = false;
  // Nothing of the drive a former run read (maybe on another channel) may
  // show for the drive this run reaches.
  clearDriveState(context_.drive);
  context_.wrappers.vClearStatusRegisters();
  state_ = State::Running;
  advance();  // from phase 0 to the lock phase
  runLoop();
}

void ConnectionSequence::abort() {
  if (!active()) return;
  if (looping_) {
    setPending(Pending::Abort);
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
    if (pending_ == Pending::Abort || phase_ < 1 || phase_ > kAbortPhase) phase_ = kAbortPhase;
    pending_ = Pending::None;
    const PhaseRow& row = kPhases[phase_];
    errorText_.clear();
    expectedComNo_ = row.uploadComNo;
    const Outcome outcome = (this->*row.run)();
    switch (stepAfter(outcome, pending_)) {
      case Step::Advance:
        advance();
        break;
      case Step::RunAbort:
        break;  // the next pass takes the pending abort
      case Step::AwaitUpload:
        state_ = State::Waiting;
        deadline_ = clock_() + uploadTimeout_;
        host_.uploadWaitBegins();
        break;
      case Step::Connect:
        state_ = State::Connected;
        host_.connectionDone();
        break;
      case Step::EndRun:
        endRun(outcome);
        break;
      case Step::EndFatal:
        state_ = State::Fatal;
        break;
    }
  }
  looping_ = false;
}

void ConnectionSequence::advance() {
  if (kPhases[phase_].stepsProgress) host_.stepProgress();
  ++phase_;
}

void ConnectionSequence::setPending(Pending pending) {
  if (pending_ != Pending::Abort) pending_ = pending;
}

void ConnectionSequence::endRun(Outcome outcome) {
  expectedComNo_ = 0;
  host_.closeProgress();
  if (outcome == Outcome::FailWithText) {
    state_ = State::Restricted;
    context_.connection.boChActive = true;
    context_.connection.boTermOnly = true;
    if (noAnswer_) context_.connection.boReinitNeeded = true;
    host_.showDriveName();
    host_.showStartupFailure(errorText_);
  } else {
    state_ = State::Inactive;
    if (portLost_) {
      portLost_ = false;
      host_.portNotReopened();
    }
    host_.showDriveName();
    host_.restoreAfterFailure();
  }
}

bool ConnectionSequence::noAnswer(std::int32_t rc) { return rc == amp::RET_TIMEOUT || rc == amp::RET_ACK_TIMEOUT; }

void ConnectionSequence::failWith(const char* label, std::int32_t rc) {
  errorText_ += label;
  errorText_ += "\r\n";
  if (noAnswer(rc)) {
    noAnswer_ = true;
    // Not "not ready": nothing was heard from the drive, so nothing of its
    // state is known (the connection-error window adds message 19 only for
    // a status register the drive answered).
    errorText_ += services::csGetMsgText(kMsgNoAnswer);
    errorText_ += "\r\n";
  }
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
  model::DriveModel& model = context_.driveModel();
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
  expectedComNo_ = 0;
  if (state_ != State::Waiting) {
    setPending(Pending::UploadDone);  // the phase that started the upload still runs
    return;
  }
  state_ = State::Running;
  advance();
  runLoop();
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
  context_.wrappers.wAmpClosePort();
  if (context_.wrappers.wAmpOpenPort(context_.settings.wComPort) != amp::RET_OK) {
    portLost_ = true;
    return Outcome::Fail;
  }
  context_.settings.wActiveCh = host_.chosenChannel();
  return context_.wrappers.wAmpOpenCh(context_.settings.wActiveCh) == amp::RET_OK ? Outcome::Next : Outcome::Fail;
}

ConnectionSequence::Outcome ConnectionSequence::phaseCheckStatus() {
  // A register that could not be read is a failed check, never a pass on the
  // value a former read left.
  const std::int32_t rc = context_.wrappers.GetStatusReg1(context_.settings.wActiveCh);
  if (rc != amp::RET_OK || (context_.registers.wStatusReg1 & kStatusNormal) == 0) {
    failWith("GetStatusReg1", rc);
    return Outcome::FailWithText;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseSetT0() {
  const std::int32_t rc = context_.wrappers.wAmpSetT0(context_.settings.wActiveCh, context_.settings.wCommT0);
  if (rc != amp::RET_OK) {
    failWith("SetT0 Error", rc);
    return Outcome::FailWithText;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseGetT0() {
  const std::int32_t rc = context_.wrappers.wAmpGetT0(context_.settings.wActiveCh, context_.settings.wCommT0);
  if (rc != amp::RET_OK) {
    failWith("GetT0 Error", rc);
    return Outcome::FailWithText;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseIdentity() {
  const std::int32_t ch = context_.settings.wActiveCh;
  services::DriveGlobals& drive = context_.drive;
  splitVersionText(context_.wrappers.csAmpGetVersion(ch), context_.drive);
  context_.drive.wDriveFamily = context_.wrappers.wGetDriveFamily(ch);
  drive.wDriveInterface = context_.wrappers.wGetDriveInterface(ch);
  drive.wMotorType = context_.wrappers.wGetMotorType(ch);
  drive.wDriveKind = context_.wrappers.wGetDriveKind(ch);
  context_.settings.wKindSetting = drive.wDriveKind;
  host_.loadVariantFile();
  return host_.reloadDefinitions() ? Outcome::Next : Outcome::Fatal;
}

ConnectionSequence::Outcome ConnectionSequence::phaseBaseString() {
  context_.drive.csBaseString = context_.wrappers.csAmpGetBaseString(context_.settings.wActiveCh);
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseAdjustString() {
  context_.drive.csAdjustString = context_.wrappers.csAmpGetAdjustString(context_.settings.wActiveCh);
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseSerialNo() {
  context_.drive.csSerialNo = context_.wrappers.csAmpPSDR(context_.settings.wActiveCh);
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseIoCount() {
  model::IoModel& io = context_.driveModel().io;
  // A failed read leaves the counts as they were; either way they are held to
  // their valid range (defaults for missing bit counts).
  std::int16_t inBits = io.hInBitCount, outBits = io.hOutBitCount, inRegs = io.hInRegCount, outRegs = io.hOutRegCount;
  const std::int32_t rc = context_.wrappers.wAmpGetIOCount(context_.settings.wActiveCh, inBits, outBits, inRegs, outRegs);
  io.vTakeDriveIoCounts(inBits, outBits, inRegs, outRegs);
  if (rc != amp::RET_OK) {
    context_.wrappers.wAmpCloseCh(context_.settings.wActiveCh);
    return Outcome::Fail;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseMotorless() {
  if (context_.wrappers.GetMotorless(context_.settings.wActiveCh) != amp::RET_OK) {
    context_.wrappers.wAmpCloseCh(context_.settings.wActiveCh);
    return Outcome::Fail;
  }
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseParamList() {
  const std::int32_t ch = context_.settings.wActiveCh;
  hiddenParamOn_ = false;
  context_.wrappers.GetStatusReg1(ch);
  if ((context_.registers.wStatusReg1 & model::kStatusNonPublicOpen) == 0) {
    context_.wrappers.wAmpSecretParam(ch, 1);
    hiddenParamOn_ = true;
  }
  context_.driveModel().params.vClearDriveParamList();
  if (context_.wrappers.wAmpParamStart(host_.uploadReceiver(), ch) == amp::RET_OK) return Outcome::Wait;
  context_.driveModel().params.vMergeParamList();
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseParamInfo() {
  context_.driveModel().params.vResetParamInfoPos();
  return context_.wrappers.wAmpParamInfoStart(host_.uploadReceiver(), context_.settings.wActiveCh) == amp::RET_OK ? Outcome::Wait : Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseMonitorList() {
  const std::int32_t ch = context_.settings.wActiveCh;
  if (hiddenParamOn_) {
    context_.wrappers.wAmpSecretParam(ch, 0);
    hiddenParamOn_ = false;
  }
  context_.driveModel().monitors.vClearDriveMonitorList();
  if (context_.wrappers.wAmpMonitorStart(host_.uploadReceiver(), ch) == amp::RET_OK) return Outcome::Wait;
  context_.driveModel().monitors.vMergeMonitorList();
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseStatusWords() {
  const std::int32_t ch = context_.settings.wActiveCh;
  context_.wrappers.GetStatusRegAll(ch);
  host_.showStopCaption();
  host_.fillProgress();
  std::int32_t value = 0;
  std::int32_t format = 0;
  context_.drive.wDriveKindValue = context_.wrappers.wAmpBPR(ch, 0, value, format) == amp::RET_OK ? value : 0;
  return Outcome::Next;
}

ConnectionSequence::Outcome ConnectionSequence::phaseConnected() {
  context_.connection.boChActive = true;
  host_.closeProgress();
  host_.showDriveName();
  host_.connectionReady();
  return Outcome::Done;
}

ConnectionSequence::Outcome ConnectionSequence::phaseAbort() {
  const std::int32_t ch = context_.settings.wActiveCh;
  if (hiddenParamOn_) {
    // Straight to the control, past the busy check: a stream left hanging by a
    // silent drive must not keep the protected parameters open.
    ErrorTail tail;
    context_.cAmp().SecretParam(ch, 0, tail);
    hiddenParamOn_ = false;
  }
  context_.wrappers.wAmpCloseCh(ch);
  context_.connection.boChActive = false;
  context_.connection.boTermOnly = false;
  context_.wrappers.vClearStatusRegisters();
  return Outcome::Fail;
}

}  // namespace tev::shell
