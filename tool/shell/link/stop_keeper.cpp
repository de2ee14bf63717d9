#include "tool/shell/link/stop_keeper.h"

#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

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

void StopKeeper::tick() {
  if (ticking_) return;  // the stop lets window events run; a timer tick may come in between
  ticking_ = true;
  bool gaveUp = false;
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
  updateTimer();
  for (const Pending& entry : round) attempt(entry.stream);
}

void StopKeeper::updateTimer() {
  const bool run = !pending_.empty();
  if (!host_ || run == timerRunning_) return;
  timerRunning_ = run;
  host_->runTimer(run);
}

void StopKeeper::abandoned() {
  if (host_) host_->showStopAbandoned(services::csGetMsgText(kMsgStopAbandoned));
}

}  // namespace tev::shell
