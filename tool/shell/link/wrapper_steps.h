#pragma once
// The steps every link wrapper shares (amp_wrappers.h): the busy check, the
// error tail over the last-error codes, the status refresh and the message
// pass. Internal to the wrappers' sources.

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "tool/services/eval/wait_ms.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

inline std::int32_t LinkWrappers::channelInUse() const { return context_.settings.wActiveCh; }

inline bool LinkWrappers::isBusy(std::int32_t hCh, std::int32_t mode) {
  if (channelStatus(hCh, mode) == amp::RET_OK) return false;
  // Nothing is sent.
  context_.registers.boLastDriveAnswer = false;
  return true;
}

inline bool LinkWrappers::stopOnItsWay(std::int32_t hCh, amp::DispId member) {
  std::erase_if(stopsOnTheirWay_, [](const StopOnItsWay& s) { return s.returned->load(); });
  for (const StopOnItsWay& s : stopsOnTheirWay_) {
    if (s.ch == hCh && s.member == member) return true;
  }
  return false;
}

// Asks until the channel is free, 50 ms apart while window events run; false
// when it stays busy beyond 3000 ms (61 asks, 60 waits).
inline bool LinkWrappers::waitUntilFree(std::int32_t hCh, std::int32_t mode) {
  int waited = 0;
  for (;;) {
    if (!isBusy(hCh, mode)) return true;
    waited += kBusyWaitStepMs;
    if (waited > kBusyWaitLimitMs) return false;
    waitPumping(std::chrono::milliseconds(kBusyWaitStepMs));
  }
}

inline ErrorTail LinkWrappers::lastCodes() const {
  const LinkRegisters& r = context_.registers;
  return ErrorTail{r.hLastTopCode, r.hLastMainCode, r.hLastSubCode, 0, amp::RET_NG};
}

inline void LinkWrappers::keepCodes(const ErrorTail& tail, std::uint64_t failuresBefore) {
  LinkRegisters& r = context_.registers;
  r.hLastTopCode = tail.top;
  r.hLastMainCode = tail.main;
  r.hLastSubCode = tail.sub;
  // The drive's error answer comes with the key it used; a failure before
  // or without an answer gives none.
  r.boLastDriveAnswer = tail.ret == amp::RET_OK || (tail.ret == amp::RET_NG && tail.key > 0);
  if (isLinkFailureCode(tail.ret)) {
    // The call met the failure, or was refused at once, unsent, on a channel
    // that had failed before it.
    r.wLastLinkFailure = tail.ret;
  } else if (r.boLastDriveAnswer && linkFailuresHeard_ == failuresBefore) {
    // The drive answered: the link held up to the answer. Whether it went
    // right after it, the message pass tells (the control's OnError).
    r.wLastLinkFailure = 0;
    // A failure the main window gave up on is over once it has lifted it.
    if (!context_.connection.boReinitNeeded) context_.jobs.linkHolds();
  }
}

inline void LinkWrappers::takePendingEvents() {
  AmpProxy& amp = context_.cAmp();
  // Inside an event's handler no other event can come until it returns (the
  // control hands them over one at a time): the next call then meets the
  // failure itself, at once and unsent.
  // Nor do they come in a wait nested too deep to let events run.
  if (!amp.eventsConnected() || amp.eventsRunning() > 0 || waitDepth() >= kMaxWaitDepth) return;
  const std::int32_t pending = amp.GetEventQue();
  if (pending <= 0) return;
  // The events come in order: once as many more have been taken, every one
  // pending at the call's return has run.
  const std::uint64_t taken = amp.eventsTaken() + static_cast<std::uint64_t>(pending);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPendingEventsLimitMs);
  services::pumpEvents();
  while (amp.eventsTaken() < taken && amp.GetEventQue() > 0 && std::chrono::steady_clock::now() < limit) {
    waitPumping(std::chrono::milliseconds(kAnswerWaitStepMs));
  }
}

inline void LinkWrappers::messagePass() {
  takePendingEvents();
  services::pumpEvents();
}

inline void LinkWrappers::finish(After after, std::int32_t refreshCh) {
  // Whether the drive answered is this call's: the reads and the handlers
  // that run meanwhile (the main window's, on a lost link) make calls of
  // their own.
  const bool answered = context_.registers.boLastDriveAnswer;
  // A link that failed right after the drive's answer is known before the
  // status refresh, which then sends nothing.
  if (after != After::Nothing) takePendingEvents();
  if (after == After::Refresh) GetStatusRegAll(refreshCh);
  if (after != After::Nothing) services::pumpEvents();
  context_.registers.boLastDriveAnswer = answered;
}

// While drive work runs (a window's job), a call the drive takes a while to
// answer (a slow drive, a request it keeps busy until the link gives up)
// lets the window events run until it returns: the main window's Stop, Init
// and close are taken at once, their note shown, and the job ends at its
// next step; no click waits behind the drive to land on a window that the
// job's report then blocks. The call itself runs to its end on a thread of
// its own (the link bounds it) and nothing is given up. A call of no drive
// work, or one that must not let events run, is made as it stands.
template <class Fn>
void LinkWrappers::carryOut(std::int32_t hCh, After after, Fn&& fn) {
  if (after == After::Nothing || !context_.jobs.running()) {
    fn();
    return;
  }
  auto returned = std::make_shared<std::promise<void>>();
  std::future<void> done = returned->get_future();
  // `fn` lives on this frame until the call has returned: it is waited for.
  // It reaches the control through context_.cAmp(), which on the call's
  // thread is that thread's own proxy.
  (void)context_.cAmp().runDetached(hCh, [&fn, returned](AmpProxy&) {
    fn();
    returned->set_value();
  });
  if (done.wait_for(std::chrono::milliseconds(kQuickAnswerMs)) == std::future_status::ready) return;
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    waitPumping(std::chrono::milliseconds(kAnswerWaitStepMs));
  }
}

// A wrapper whose result is the RET_CODE: -1 when busy.
template <class Call>
std::int32_t LinkWrappers::codeCall(std::int32_t busyCh, After after, std::int32_t refreshCh, Call call) {
  if (isBusy(busyCh)) return amp::RET_NG;
  ErrorTail tail = lastCodes();
  const std::uint64_t heard = linkFailuresHeard_;
  carryOut(busyCh, after, [&] { call(tail); });
  keepCodes(tail, heard);
  finish(after, refreshCh);
  return tail.ret;
}

// A wrapper whose result is the prompt text, with the RET_CODE in hpRetCode:
// "" and -1 when busy.
template <class Call>
std::string LinkWrappers::promptCall(std::int32_t busyCh, std::int32_t& hpRetCode, After after,
                                     std::int32_t refreshCh, Call call) {
  if (isBusy(busyCh)) {
    hpRetCode = amp::RET_NG;
    return {};
  }
  ErrorTail tail = lastCodes();
  const std::uint64_t heard = linkFailuresHeard_;
  std::string prompt;
  carryOut(busyCh, after, [&] { prompt = call(tail); });
  keepCodes(tail, heard);
  hpRetCode = tail.ret;
  finish(after, refreshCh);
  return prompt;
}

// A wrapper whose only result is the prompt text: "" when busy.
template <class Call>
std::string LinkWrappers::textCall(std::int32_t busyCh, Call call) {
  std::int32_t ignored = 0;
  return promptCall(busyCh, ignored, After::Pass, -1, call);
}

// The oscilloscope and sweep wrappers: -1, then the busy wait; -4 and "" when
// it gives up. The member then runs on a thread of its own while window
// events run here, and the wrapper gives up the same way when the drive has
// not answered it within 3000 ms (a stop the drive holds while its stream
// has stalled): the caller may try again, and the UI thread never waits for
// the drive without a bound. `call` gets the proxy of its thread, the error
// tail and a status output, and captures nothing by reference: a call given
// up on returns later into its own copy, and shares nothing with this thread.
template <class Call>
std::string LinkWrappers::waitingCall(std::int32_t hCh, std::int32_t& hpRetCode, Call call, std::int16_t* status,
                                      amp::DispId stop) {
  hpRetCode = amp::RET_NG;
  // Window events run in the busy wait: a stop may set out meanwhile.
  if ((stop != 0 && stopOnItsWay(hCh, stop)) || !waitUntilFree(hCh, amp::TRANSIENT) ||
      (stop != 0 && stopOnItsWay(hCh, stop))) {
    hpRetCode = amp::RET_TIMEOUT;
    return {};
  }
  struct Outcome {
    ErrorTail tail;
    std::string prompt;
    std::int16_t status = 0;
  };
  auto outcome = std::make_shared<Outcome>();
  outcome->tail = lastCodes();
  // The control's events run while this thread waits: a failure heard
  // meanwhile stands, whatever the call's answer.
  const std::uint64_t heard = linkFailuresHeard_;
  if (status) outcome->status = *status;
  const auto done = context_.cAmp().runDetached(hCh, [outcome, call](AmpProxy& own) mutable {
    outcome->prompt = call(own, outcome->tail, outcome->status);
  });
  if (stop != 0) stopsOnTheirWay_.push_back(StopOnItsWay{hCh, stop, done});
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWaitLimitMs);
  while (!done->load()) {
    if (std::chrono::steady_clock::now() >= limit) {
      hpRetCode = amp::RET_TIMEOUT;
      return {};
    }
    waitPumping(std::chrono::milliseconds(kAnswerWaitStepMs));
  }
  keepCodes(outcome->tail, heard);
  hpRetCode = outcome->tail.ret;
  if (status) *status = outcome->status;
  finish(After::Pass, -1);
  return outcome->prompt;
}

}  // namespace tev::shell
