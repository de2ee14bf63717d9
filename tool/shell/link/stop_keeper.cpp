#include "tool/shell/link/stop_keeper.h"

#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

std::string streamsCutText(const std::vector<std::string>& jobs) {
  if (jobs.empty()) return {};
  std::vector<CutJob> cut;
  for (const std::string& job : jobs) cut.push_back(CutJob{job});
  return jobsCutText(cut) + "\n" + initFirstText();
}

void StopKeeper::setHost(StopKeeperHost* host) {
  if (host_ && timerRunning_) host_->runTimer(false);
  host_ = host;
  timerRunning_ = false;
  updateTimer();
}

void StopKeeper::keep(const ui::DriveReceiver& window, std::int32_t hCh) {
  if (const auto stream = context_.router.requestOf(window, hCh)) keep(*stream);
}

void StopKeeper::keep(const RequestId& stream) {
  const bool known =
      std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.stream == stream; });
  if (!known) pending_.push_back(Pending{stream});
  updateTimer();
}

StopKeeper::Outcome StopKeeper::attempt(const RequestId& stream) {
  const ConnectionState& link = context_.connection;
  // After a link failure, or without a connection, the link starts afresh.
  if (link.boReinitNeeded || !link.boPortOpen || !link.boChActive) return Outcome::Done;
  if (!context_.router.inFlight(stream)) return Outcome::Done;
  if (context_.wrappers.channelStatus(stream.hCh) != amp::RET_OK) return Outcome::Again;
  std::int32_t result = amp::RET_NG;
  context_.wrappers.csAmpRealtimeStop(stream.hCh, result);
  if (result == amp::RET_OK) return Outcome::Done;
  // A failed channel (the stop met the failure, or the control reported it
  // meanwhile): its streams are over, and Init starts the link afresh.
  if (link.boReinitNeeded) return Outcome::Done;
  if (result == amp::RET_TIMEOUT) return Outcome::Again;
  // The channel was free: -1 and every other code are the drive's refusal.
  return Outcome::Refused;
}

std::shared_ptr<const DetachedStop> StopKeeper::stopSilent(std::int32_t hCh, StreamStop kind, std::string job,
                                                           const void* owner) {
  Silent stop;
  stop.hCh = hCh;
  stop.kind = kind;
  stop.job = std::move(job);
  stop.owner = owner;
  stop.since = context_.router.requestMark();
  stop.underWay = context_.jobs.begin(stop.job, owner, {}, JobKind::Named);
  if (attemptSilent(stop) == Outcome::Done) return nullptr;
  std::shared_ptr<const DetachedStop> call = stop.call;
  silent_.push_back(std::move(stop));
  updateTimer();
  return call;
}

StopKeeper::Outcome StopKeeper::attemptSilent(Silent& stop) {
  const ConnectionState& link = context_.connection;
  // The stop was not answered before the link failed: its job, ended with
  // the entry, was cut off.
  if (link.boReinitNeeded) return Outcome::Done;
  if (!link.boPortOpen || !link.boChActive) return Outcome::Done;
  if (stop.call) {
    if (!stop.call->done) return Outcome::Again;  // one stop at a time
    const std::int32_t ret = stop.call->ret;
    stop.call.reset();
    if (ret == amp::RET_OK) return Outcome::Done;
    // A failed link: its error event follows, and the job is named then.
    if (isLinkFailureCode(ret)) return Outcome::Again;
    // The sweep's window tells a refused stop itself (the stream may still run).
    return stop.kind == StreamStop::Sweep ? Outcome::Done : Outcome::Refused;
  }
  // Another stream runs on the channel: the silent one has ended in the drive.
  if (context_.router.streamStartedSince(stop.hCh, stop.since)) return Outcome::Done;
  const std::int32_t status = context_.wrappers.channelStatus(stop.hCh);
  if (status != amp::RET_OK) return Outcome::Again;  // busy, or failed (its error event follows)
  stop.call = context_.wrappers.startStreamStop(stop.kind, stop.hCh);
  return Outcome::Again;
}

bool StopKeeper::tickSilent() {
  bool gaveUp = false;
  for (auto it = silent_.begin(); it != silent_.end();) {
    const Outcome outcome = attemptSilent(*it);
    if (outcome == Outcome::Done || (outcome == Outcome::Refused && ++it->refusals >= kRefusalLimit)) {
      gaveUp = gaveUp || outcome == Outcome::Refused;
      it = silent_.erase(it);
    } else {
      ++it;
    }
  }
  return gaveUp;
}

void StopKeeper::linkLost() {
  silent_.clear();
  updateTimer();
}

void StopKeeper::tick() {
  if (ticking_) return;  // the stop lets window events run; a timer tick may come in between
  ticking_ = true;
  bool gaveUp = tickSilent();
  // keep() may add entries while a stop runs; they are tried at the next tick.
  const std::vector<Pending> round = pending_;
  for (const Pending& entry : round) {
    const Outcome outcome = attempt(entry.stream);
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.stream == entry.stream; });
    if (it == pending_.end()) continue;
    if (outcome == Outcome::Done) {
      pending_.erase(it);
    } else if (outcome == Outcome::Refused && ++it->refusals >= kRefusalLimit) {
      pending_.erase(it);
      gaveUp = true;
    }
  }
  ticking_ = false;
  updateTimer();
  if (gaveUp) abandoned();
}

void StopKeeper::lastTry() {
  const std::vector<Pending> round = std::move(pending_);
  pending_.clear();
  // A silent stream's stop is not tried again: its drive may hold it for the
  // link's whole busy bound, and one under way ends when the port closes.
  silent_.clear();
  updateTimer();
  for (const Pending& entry : round) attempt(entry.stream);
}

void StopKeeper::updateTimer() {
  const bool run = pending();
  if (!host_ || run == timerRunning_) return;
  timerRunning_ = run;
  host_->runTimer(run);
}

void StopKeeper::abandoned() {
  if (host_) host_->showStopAbandoned(services::csGetMsgText(kMsgStopAbandoned));
}

}  // namespace tev::shell
