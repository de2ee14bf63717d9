#include "tool/scope/scope_acquisition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tool/scope/scope_flags.h"
#include "tool/scope/scope_params.h"

namespace tev::scope {

struct ScopeAcquisition::Row {
  AcqState state;
  AcqInput input;
  void (ScopeAcquisition::*step)();
};

// The transitions: in this state, this input runs this step. The step sets
// the next state by the link's answers:
//   start        -> RtStreaming | CapArming, or Idle when a start step fails
//   stop         -> Idle (the stop is retried apart when the drive refuses it)
//   logStart     -> CapLogging, or Idle
//   pollStatus   -> CapLogging (polled again) | CapUpload, or Idle
//   restart      -> RtStreaming, or Idle
//   realtimeRecord -> RtStopping | RtRestartWait | Idle (a triggered screen is complete)
//   captureRecord  -> CapArming (AUTO, NORMAL) | Idle (SINGLE) at the last record
//   errorEndsRun   -> Idle, no stop sent
using S = AcqState;
using I = AcqInput;
using A = ScopeAcquisition;
const ScopeAcquisition::Row ScopeAcquisition::kTransitions[] = {
    {S::Idle, I::Button, &A::start},
    {S::RtStreaming, I::Button, &A::stop},
    {S::RtStopping, I::Button, &A::stop},
    {S::RtRestartWait, I::Button, &A::stop},
    {S::CapArming, I::Button, &A::stop},
    {S::CapLogging, I::Button, &A::stop},
    {S::CapUpload, I::Button, &A::stop},
    {S::CapArming, I::TimLogStart, &A::logStart},
    {S::CapLogging, I::TimStatus, &A::pollStatus},
    {S::RtRestartWait, I::TimCapStart, &A::restart},
    {S::RtStreaming, I::RtRecord, &A::realtimeRecord},
    {S::RtStopping, I::RtRecord, &A::realtimeRecordWhileStopping},
    {S::RtRestartWait, I::RtRecord, &A::realtimeRecordWhileStopping},
    {S::CapUpload, I::CapRecord, &A::captureRecord},
    {S::Starting, I::Error, &A::errorEndsRun},
    {S::RtStreaming, I::Error, &A::errorEndsRun},
    {S::RtStopping, I::Error, &A::errorEndsRun},
    {S::RtRestartWait, I::Error, &A::errorEndsRun},
    {S::CapArming, I::Error, &A::errorEndsRun},
    {S::CapLogging, I::Error, &A::errorEndsRun},
    {S::CapUpload, I::Error, &A::errorEndsRun},
};

namespace {

constexpr int kRetryMs = 100;
constexpr int kStatusPollMs = 100;
constexpr int kRestartMs = 1000;
constexpr int kAutoRearmMs = 1;
constexpr int kNormalRearmMs = 500;
// The wait of START for the last record of an upload still under way: the
// link ends a stream whose records stop coming, and fails with a drive that
// falls silent, well within it.
constexpr int kUploadEndWaitStepMs = 10;
constexpr int kUploadEndWaitLimitMs = 20000;

}  // namespace

ScopeAcquisition::ScopeAcquisition(ScopePanelModel& panel, ScopeLink& link, AcqTimers& timers, Env env)
    : panel_(panel), link_(link), timers_(timers), env_(std::move(env)) {}

void ScopeAcquisition::dispatch(AcqInput input) {
  for (const Row& row : kTransitions) {
    if (row.state == state_ && row.input == input) {
      (this->*row.step)();
      return;
    }
  }
}

void ScopeAcquisition::setRun(AcqState state) {
  state_ = state;
  followJob();
}

bool ScopeAcquisition::underWay() const {
  return state_ != AcqState::Idle || uploadStreaming_ ||
         std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.active; });
}

void ScopeAcquisition::followJob() {
  const bool now = underWay();
  if (now == jobUnderWay_) return;
  jobUnderWay_ = now;
  if (env_.jobUnderWay) env_.jobUnderWay(now);
}

bool ScopeAcquisition::plotReady() const {
  const PanelPlotView* plot = panel_.plot();
  return plot != nullptr && plot->boLoadedAndVisible() && !plot->boUnload();
}

void ScopeAcquisition::plotRow(std::int32_t no) {
  if (!panel_.plotVisible()) return;
  const ui::DriveAnswer& a = *rec_;
  panel_.plot()->evGraph().SetDataEvent(no, a.wD1, a.wD2, a.wD3, a.wD4);
}

void ScopeAcquisition::cmdActionClick() {
  if (closing()) return;
  Oscillo& scope = panel_.scope();
  scope.boScopeApplying = kFlagOff;
  panel_.setActionEnabled(false);
  if (env_.pumpEvents) env_.pumpEvents();
  dispatch(AcqInput::Button);
  panel_.setActionEnabled(true);
}

void ScopeAcquisition::SetParam() {
  Oscillo& scope = panel_.scope();
  panel_.boFirst = kFlagOn;
  const ScopeParams params = deriveScopeParams(scope.udScopeTrigger, panel_.refreshChoice(), isOn(scope.boScopeRun),
                                               isOn(scope.boScopeFirstSweep), scope.wScopeTriggerSlot);
  applyScopeParams(scope, params);
  panel_.boFirst = kFlagOff;
}

std::array<std::int32_t, 4> ScopeAcquisition::sourcesOf(std::int32_t offSource) const {
  std::array<std::int32_t, 4> sources{};
  const ScopeChannels& channels = panel_.scope().udScopeChannels;
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i)
    sources[i] = isOn(channels[i].boOn) ? channels[i].wSource : offSource;
  return sources;
}

void ScopeAcquisition::vResolveExtSources(std::array<std::int32_t, 4>& sources) {
  ScopeChannels& channels = panel_.scope().udScopeChannels;
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    ScopeChannelSetting& c = channels[i];
    if (sources[i] < 1000) {
      c.boConverted = kFlagOff;
      continue;
    }
    if (env_.findExtMonitor) {
      if (const auto def = env_.findExtMonitor(sources[i])) {
        // The multiplier is evaluated afresh from the copied definition.
        c.udConvert = *def;
        sources[i] = def->wSubNo;
      }
    }
    c.boConverted = kFlagOn;
  }
}

// False when a converted channel's multiplier cannot be evaluated: then
// nothing may be started, since its samples and its trigger level would be
// converted with a multiplier that no longer holds.
bool ScopeAcquisition::vEvalMultipliers() {
  ScopeChannels& channels = panel_.scope().udScopeChannels;
  const bool second = env_.driveKindValue && env_.driveKindValue() != 0;
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    ScopeChannelSetting& c = channels[i];
    if (!isOn(c.boConverted)) continue;
    if (!env_.evaluate) return false;
    const std::string formula = second ? c.udConvert.csFormula2 : c.udConvert.csFormula;
    const services::EvalParamResult result = env_.evaluate(formula, c.udConvert.csEvalData);
    if (result.failed) return false;
    c.udConvert.dMultiplier = result.value;
  }
  return true;
}

std::optional<std::int32_t> ScopeAcquisition::captureLevel() const {
  const Oscillo& scope = panel_.scope();
  const ScopeTriggerSetting& t = scope.udScopeTrigger;
  double level = t.dTrigLevel;
  if (t.wTrigCh >= 0 && t.wTrigCh < static_cast<std::int32_t>(kScopeSignalChannels)) {
    const ScopeChannelSetting& c = scope.udScopeChannels[static_cast<std::size_t>(t.wTrigCh)];
    if (isOn(c.boConverted)) {
      const double m = c.udConvert.dMultiplier;
      if (!std::isfinite(m) || m == 0.0) return std::nullopt;
      level /= m;
    }
  }
  if (!std::isfinite(level)) return std::nullopt;
  const double rounded = std::nearbyint(level);
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

void ScopeAcquisition::showSampling(bool sampling) {
  panel_.setRunShown(running(), sampling);
}

void ScopeAcquisition::vBeginAction() {
  if (env_.closeDialogs) env_.closeDialogs();
  Oscillo& scope = panel_.scope();
  scope.boScopeRun = kFlagOn;
  panel_.setRunShown(true, isOn(panel_.boScopeSampling));
  panel_.ChangeEnable();
  if (env_.waveChangeEnable) env_.waveChangeEnable();
  if (panel_.plot() != nullptr) panel_.plot()->ChangeEnable();
}

void ScopeAcquisition::vEndAction() {
  Oscillo& scope = panel_.scope();
  scope.boScopeRun = kFlagOff;
  setRun(AcqState::Idle);
  panel_.setRunShown(false, false);
  panel_.ChangeEnable();
  if (env_.waveChangeEnable) env_.waveChangeEnable();
}

void ScopeAcquisition::awaitUploadEnd() {
  if (!env_.waitMs) return;
  for (int waited = 0; uploadStreaming_ && !closing() && waited < kUploadEndWaitLimitMs;
       waited += kUploadEndWaitStepMs) {
    env_.waitMs(kUploadEndWaitStepMs);
  }
}

void ScopeAcquisition::start() {
  setRun(AcqState::Starting);
  awaitUploadEnd();
  if (closing()) return setRun(AcqState::Idle);
  startError_ = false;
  Oscillo& scope = panel_.scope();
  if (env_.stopOthers) env_.stopOthers();
  if (panel_.plotVisible()) panel_.plot()->ResetGraph();
  std::array<std::int32_t, 4> sources = sourcesOf(kOffSourceAtStart);
  vResolveExtSources(sources);
  const bool multipliers = vEvalMultipliers();
  SetParam();
  panel_.SetUnit();
  scope.boScopeFirstSweep = kFlagOn;
  sources_ = sources;
  const auto failed = [this] { setRun(AcqState::Idle); };
  // A request that was not carried out ends START as a step that cannot be
  // taken does, and is told.
  const auto notCarriedOut = [this, &failed] {
    failed();
    if (env_.requestFailed && !closing()) env_.requestFailed();
  };
  if (!multipliers) return failed();
  const ScopeTriggerSetting& t = scope.udScopeTrigger;
  const bool capture = isOn(t.boCapture);
  if (capture) {
    // The level is checked before anything is sent.
    const std::optional<std::int32_t> level = captureLevel();
    if (!level) return failed();
    if (link_.captureSetCh(sources, t.wCapChMode) != 0 || closing() || startError_) return notCarriedOut();
    if (link_.captureSetTrigger(static_cast<std::int16_t>(t.wCapTrigMode), static_cast<std::int16_t>(t.wTrigCh),
                                static_cast<std::int16_t>(t.wTrigEdge), static_cast<std::int16_t>(t.wTrigStyle),
                                *level) != 0 ||
        closing() || startError_)
      return notCarriedOut();
  } else {
    wLastCapNo = 0;
    const std::int32_t result = link_.realtimeStart(sources);
    if (result != 0) return notCarriedOut();
    if (closing() || startError_) {
      // The stream started while the panel closed or its start was answered
      // with an error: it must not run on without a receiver. A failed link
      // that closed the panel has ended it (and the panel handed it over).
      if (!startError_ && !linkGivenUp()) sendStop(StopKind::Realtime);
      return notCarriedOut();
    }
    newStreamTaken();
    panel_.boScopeSampling = kFlagOn;
  }
  vBeginAction();
  if (capture) {
    setRun(AcqState::CapArming);
    timers_.arm(AcqTimer::LogStart, kAutoRearmMs);
  } else {
    setRun(AcqState::RtStreaming);
  }
}

void ScopeAcquisition::stop() {
  const AcqState was = state_;
  setRun(AcqState::Stopping);
  timers_.disarm(AcqTimer::LogStart);
  timers_.disarm(AcqTimer::Status);
  timers_.disarm(AcqTimer::CapStart);
  timers_.disarm(AcqTimer::CapStop);
  const ScopeTriggerSetting& t = panel_.scope().udScopeTrigger;
  if (isOn(t.boCapture)) {
    // Only a log that runs in the drive is stopped; an upload under way goes
    // on, and its later records are ignored.
    if (was == AcqState::CapLogging) sendStop(StopKind::CaptureLog);
  } else if (isOn(panel_.boScopeSampling)) {
    sendStop(StopKind::Realtime);
  }
  vEndAction();
}

void ScopeAcquisition::logStart() {
  const ScopeTriggerSetting& t = panel_.scope().udScopeTrigger;
  const std::int32_t result = link_.captureLogStart(t.wCapCount, t.wCapTrigPos, t.wCapInterval);
  if (state_ != AcqState::CapArming || closing()) return;  // stopped while the wrapper waited
  if (result != 0) return requestFailed();
  setRun(AcqState::CapLogging);
  showSampling(true);
  timers_.arm(AcqTimer::Status, kStatusPollMs);
}

void ScopeAcquisition::pollStatus() {
  std::int16_t status = 0;
  const std::int32_t result = link_.captureLogStatus(status);
  if (state_ != AcqState::CapLogging || closing()) return;
  if (result != 0) return requestFailed();
  // Hidden or unloading meanwhile: the poll waits, as it does before the call.
  if (!plotReady() || status == 1) {
    timers_.arm(AcqTimer::Status, kStatusPollMs);
    return;
  }
  wLastCapNo = 0;
  panel_.scope().vResetScopeAcquisition();
  {
    const std::int32_t count = panel_.scope().udScopeTrigger.wCapCount;
    capSequence_ = shell::StreamSequence::counted(1, count, count);
    capSequence_.restart();
  }
  setRun(AcqState::CapUpload);
  if (env_.pumpEvents) env_.pumpEvents();
  if (state_ != AcqState::CapUpload || closing()) return;
  // Set before the start: its records, its last one too, may come while the
  // wrapper waits.
  uploadStreaming_ = true;
  const std::int32_t started = link_.captureStart();
  if (started != 0) uploadStreaming_ = false;
  followJob();
  if (state_ != AcqState::CapUpload) return;  // stopped meanwhile: its records are ignored
  if (started != 0) return requestFailed();
  showSampling(false);
}

void ScopeAcquisition::restart() {
  if (isOn(panel_.boScopeSampling)) return;
  std::array<std::int32_t, 4> sources = sourcesOf(kOffSourceAtRestart);
  wLastCapNo = 0;
  panel_.scope().vResetScopeAcquisition();
  vResolveExtSources(sources);
  sources_ = sources;
  if (!vEvalMultipliers()) return vEndAction();
  setRun(AcqState::RtStreaming);
  const std::int32_t result = link_.realtimeStart(sources);
  if (state_ != AcqState::RtStreaming || closing()) {
    // Stopped while the wrapper waited: the new stream must not run on.
    if (result == 0) sendStop(StopKind::Realtime);
    return;
  }
  if (result != 0) return requestFailed();
  newStreamTaken();
  showSampling(true);
}

void ScopeAcquisition::triggeredStopDone() {
  if (state_ != AcqState::RtStopping) return;
  showSampling(false);
  if (panel_.scope().udScopeTrigger.wTrigMode == 1) {
    setRun(AcqState::RtRestartWait);
    timers_.arm(AcqTimer::CapStart, kRestartMs);
  } else {
    vEndAction();
  }
}

void ScopeAcquisition::streamCut() {
  cmdActionClick();
  if (env_.streamCut && !closing()) env_.streamCut();
}

void ScopeAcquisition::realtimeEnded() {
  const bool sampling = isOn(panel_.boScopeSampling);
  vEndAction();
  if (sampling) link_.realtimeStopEnded();
  if (env_.streamCut && !closing()) env_.streamCut();
}

void ScopeAcquisition::realtimeRecord() {
  Oscillo& scope = panel_.scope();
  if (recFinal_ == -1) return realtimeEnded();
  const bool softTrigger = isOn(scope.boScopeSoftTrigger);
  if (isOn(scope.boScopeFrameDone) && softTrigger) return;  // the triggered screen is frozen
  plotRow(recCount_);
  if (state_ != AcqState::RtStreaming) return;
  if (softTrigger && isOn(scope.boScopeFrameDone)) {
    setRun(AcqState::RtStopping);
    if (sendStop(StopKind::Realtime)) {
      triggeredStopDone();
    } else if (!pending(StopKind::Realtime).active && state_ == AcqState::RtStopping) {
      vEndAction();  // the stop met the lost link
    }
    return;
  }
  if (recFinal_ == 1 && scope.udScopeTrigger.wTrigMode != 1 && running()) cmdActionClick();
}

void ScopeAcquisition::realtimeRecordWhileStopping() {
  if (recFinal_ == -1) return cmdActionClick();
  if (recFinal_ == 1 && panel_.plotVisible()) panel_.plot()->RedrawGraph();
}

void ScopeAcquisition::captureRecord() {
  if (recFinal_ == -1) {
    // The link ended the upload (its stream stalled or the drive fell
    // silent): it can no longer come whole, so nothing of it stays shown.
    dropCapture();
    return streamCut();
  }
  if (recFinal_ == 1) {
    // The drive ends the upload with a record of its own after the last
    // sample, or puts the last sample in the record that ends it: either
    // way the last record's values are not plotted.
    if (!capSequence_.end(static_cast<std::int32_t>(rec_->hD1))) return captureCut();
    switch (panel_.scope().udScopeTrigger.wTrigMode) {
      case 0:
        setRun(AcqState::CapArming);
        timers_.arm(AcqTimer::LogStart, kAutoRearmMs);
        break;
      case 1:
        setRun(AcqState::CapArming);
        timers_.arm(AcqTimer::LogStart, kNormalRearmMs);
        break;
      default: vEndAction(); break;
    }
    return;
  }
  const auto n = static_cast<std::int32_t>(rec_->hD1);
  // A record that repeats one taken is dropped; one beyond the next due means records were lost.
  if (n <= wLastCapNo || n <= capSequence_.received()) return;
  if (!capSequence_.take(n)) return captureCut();
  if (!panel_.plotVisible()) return;
  plotRow(n);
  wLastCapNo = n;
}

void ScopeAcquisition::captureCut() {
  // Its later records are not shown; the rows shown so far go with the samples.
  vEndAction();
  dropCapture();
  // Found at the last record, the sequence knows whether a record was lost
  // or came later; else the rest of the upload tells it.
  if (recFinal_ == 1) return tellCaptureCut();
  cutUntold_ = true;
}

void ScopeAcquisition::captureTail(std::int16_t hFinal, std::int32_t number) {
  if (hFinal == 0) {
    (void)capSequence_.take(number);
    return;
  }
  if (hFinal == 1) (void)capSequence_.end(number);
  tellCaptureCut();
}

void ScopeAcquisition::tellCaptureCut() {
  cutUntold_ = false;
  const bool outOfOrder = capSequence_.fault() == shell::StreamSequence::Fault::OutOfOrder;
  if (env_.captureCut)
    env_.captureCut(capSequence_.received(), panel_.scope().udScopeTrigger.wCapCount, outOfOrder);
}

void ScopeAcquisition::dropCapture() {
  wLastCapNo = 0;
  Oscillo& scope = panel_.scope();
  scope.vResetScopeAcquisition();
  // The frame last drawn holds rows of the upload too: the cursor readouts
  // and a save read it, and the chart's reset keeps it for a redraw.
  scope.udScopeShownBuf.clear();
  scope.udScopeSaveBuf.clear();
  if (panel_.plotVisible()) panel_.plot()->ResetGraph();
}

void ScopeAcquisition::errorEndsRun() {
  if (state_ == AcqState::Starting) {
    startError_ = true;  // START ends once its wrapper returns
    return;
  }
  requestFailed();
}

void ScopeAcquisition::requestFailed() {
  vEndAction();
  if (env_.requestFailed && !closing()) env_.requestFailed();
}

void ScopeAcquisition::timerFired(AcqTimer timer) {
  if (!timers_.armed(timer)) return;  // a stale tick
  switch (timer) {
    case AcqTimer::LogStart:
    case AcqTimer::Status:
    case AcqTimer::CapStart: {
      // Hidden or unloading plot window: the timer stays armed and acts once it is shown.
      if (!plotReady()) return;
      timers_.disarm(timer);
      if (closing()) return;
      dispatch(timer == AcqTimer::LogStart ? AcqInput::TimLogStart
               : timer == AcqTimer::Status ? AcqInput::TimStatus
                                           : AcqInput::TimCapStart);
      return;
    }
    case AcqTimer::CapStop:
      timers_.disarm(timer);
      retryRealtimeStop();
      return;
    case AcqTimer::LogStop:
      timers_.disarm(timer);
      retryCaptureStops();
      return;
  }
}

void ScopeAcquisition::RecvCycle(std::int32_t wCount, std::int16_t hFinal, const ui::DriveAnswer& answer) {
  const bool ended = hFinal != 0;
  // The rest of an upload cut off comes after its run ended (a new run's
  // START waits for its last record).
  if (cutUntold_ && answer.wComNo == kCaptureCommand && !closing()) {
    captureTail(hFinal, answer.hD1);
  } else if (!closing() && running()) {
    recCount_ = wCount;
    recFinal_ = hFinal;
    rec_ = &answer;
    if (answer.wComNo == kRealtimeCommand) dispatch(AcqInput::RtRecord);
    else if (answer.wComNo == kCaptureCommand) dispatch(AcqInput::CapRecord);
    rec_ = nullptr;
  }
  // A stream that has ended needs no stop any more.
  if (ended && answer.wComNo == kRealtimeCommand) streamEnded(StopKind::Realtime);
  if (ended && answer.wComNo == kCaptureCommand) {
    uploadStreaming_ = false;
    streamEnded(StopKind::Capture);
    followJob();
  }
}

void ScopeAcquisition::RecvError(std::int32_t wComNo) {
  // An error answer ends the upload's stream.
  if (wComNo == kCaptureCommand && uploadStreaming_) {
    uploadStreaming_ = false;
    followJob();
  }
  if (closing()) return;
  if (wComNo == kRealtimeCommand || wComNo == kCaptureCommand) dispatch(AcqInput::Error);
}

void ScopeAcquisition::LoggerStop(bool boMode) {
  if (panel_.scope().udScopeTrigger.wTimeDiv >= kRealtimeTimeDiv) return;
  if (!boMode && running()) cmdActionClick();
  panel_.setActionEnabled(boMode);
}

void ScopeAcquisition::panelLoaded() {
  // A closed panel received no more records: an upload it left has ended
  // in the drive or is no longer the program's to wait for.
  uploadStreaming_ = false;
  cutUntold_ = false;
  setRun(AcqState::Idle);
  timers_.disarm(AcqTimer::LogStart);
  timers_.disarm(AcqTimer::Status);
  timers_.disarm(AcqTimer::CapStart);
}

bool ScopeAcquisition::linkGivenUp() const { return env_.linkGivenUp && env_.linkGivenUp(); }

void ScopeAcquisition::panelUnloaded() {
  if (state_ == AcqState::Starting && !isOn(panel_.scope().udScopeTrigger.boCapture) && linkGivenUp()) {
    // A failed link closes the panel while its realtime START waits: the
    // stream it may begin is cut off, and the main window's one message
    // names it.
    link_.realtimeStopEnded();
  }
  // A run still on is stopped, so that no stream runs on without a receiver.
  if (running() && state_ != AcqState::Starting && state_ != AcqState::Stopping) cmdActionClick();
  timers_.disarm(AcqTimer::LogStart);
  timers_.disarm(AcqTimer::Status);
  timers_.disarm(AcqTimer::CapStart);
  // Its records no longer come here.
  uploadStreaming_ = false;
  followJob();
  panel_.unload();
}

ScopeAcquisition::Pending& ScopeAcquisition::pending(StopKind kind) {
  return pending_[static_cast<std::size_t>(kind)];
}

const ScopeAcquisition::Pending& ScopeAcquisition::pending(StopKind kind) const {
  return pending_[static_cast<std::size_t>(kind)];
}

bool ScopeAcquisition::sendStop(StopKind kind) {
  const bool taken = sendStopOnce(kind);
  followJob();
  return taken;
}

bool ScopeAcquisition::sendStopOnce(StopKind kind) {
  Pending& p = pending(kind);
  if (!p.active) p = Pending{.active = true, .refusals = 0};
  std::int32_t result = 0;
  switch (kind) {
    case StopKind::Realtime: result = link_.realtimeStop(); break;
    case StopKind::CaptureLog: result = link_.captureLogStop(); break;
    case StopKind::Capture: result = link_.captureStop(); break;
  }
  Pending& after = pending(kind);
  // The stream's last record came while the wrapper let events run: there is
  // nothing left to stop, whatever the answer.
  if (!after.active) return result == 0;
  if (result == 0) {
    after = Pending{};
    return true;
  }
  if (result == kLinkLost) {
    after = Pending{};
    if (kind == StopKind::Realtime) link_.realtimeStopEnded();
    return false;
  }
  if (result != kLinkBusy && result != kLinkTimeout) ++after.refusals;
  if (after.refusals >= kStopRefusalLimit) {
    after = Pending{};
    if (env_.stopAbandoned) env_.stopAbandoned(kind);
    return false;
  }
  timers_.arm(kind == StopKind::Realtime ? AcqTimer::CapStop : AcqTimer::LogStop, kRetryMs);
  return false;
}

void ScopeAcquisition::retryRealtimeStop() {
  if (!pending(StopKind::Realtime).active) return;
  if (sendStop(StopKind::Realtime)) {
    triggeredStopDone();
  } else if (!pending(StopKind::Realtime).active && state_ == AcqState::RtStopping) {
    vEndAction();  // given up
  }
}

void ScopeAcquisition::retryCaptureStops() {
  if (pending(StopKind::CaptureLog).active) {
    timers_.disarm(AcqTimer::LogStart);
    timers_.disarm(AcqTimer::Status);
    sendStop(StopKind::CaptureLog);
    return;
  }
  if (pending(StopKind::Capture).active) sendStop(StopKind::Capture);
}

void ScopeAcquisition::newStreamTaken() {
  // The drive took a new stream, so the one a pending stop was meant for has
  // ended; that stop would end the new one.
  pending(StopKind::Realtime) = Pending{};
  timers_.disarm(AcqTimer::CapStop);
  followJob();
}

void ScopeAcquisition::streamEnded(StopKind kind) {
  Pending& p = pending(kind);
  if (!p.active) return;
  p = Pending{};
  if (kind == StopKind::Realtime) {
    timers_.disarm(AcqTimer::CapStop);
    triggeredStopDone();
  } else if (!pending(StopKind::CaptureLog).active) {
    timers_.disarm(AcqTimer::LogStop);
  }
  followJob();
}

}  // namespace tev::scope
