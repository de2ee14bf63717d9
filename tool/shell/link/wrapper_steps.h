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
  // Nothing is sent (a failed channel: the link is known lost at once).
  context_.registers.boLastDriveAnswer = false;
  return true;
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

inline void LinkWrappers::keepCodes(const ErrorTail& tail, std::int32_t hCh) {
  LinkRegisters& r = context_.registers;
  r.hLastTopCode = tail.top;
  r.hLastMainCode = tail.main;
  r.hLastSubCode = tail.sub;
  // The drive's error answer comes with the key it used; a failure before
  // or without an answer gives none.
  r.boLastDriveAnswer = tail.ret == amp::RET_OK || (tail.ret == amp::RET_NG && tail.key > 0);
  if (isLinkFailureCode(tail.ret)) {
    r.wLastLinkFailure = tail.ret;
  } else {
    // The channel may have failed right after the drive's answer (the drive
    // never reported the request done), or the call was refused on a failed
    // channel: known at once, so that the caller sends nothing more.
    r.wLastLinkFailure = 0;
    (void)channelStatus(hCh);
  }
}

inline void LinkWrappers::finish(After after, std::int32_t refreshCh) {
  // Whether the drive answered is this call's: the reads and the handlers
  // that run meanwhile (the main window's, on a lost link) make calls of
  // their own.
  const bool answered = context_.registers.boLastDriveAnswer;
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
  if (after == After::Nothing || !context_.driveWork.running()) {
    fn();
    return;
  }
  auto returned = std::make_shared<std::promise<void>>();
  std::future<void> done = returned->get_future();
  // `fn` lives on this frame until the call has returned: it is waited for.
  (void)context_.cAmp().runDetached(hCh, [&fn, returned] {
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
  carryOut(busyCh, after, [&] { call(tail); });
  keepCodes(tail, busyCh);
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
  std::string prompt;
  carryOut(busyCh, after, [&] { prompt = call(tail); });
  keepCodes(tail, busyCh);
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
// the drive without a bound. `call` gets the proxy, the error tail and a
// status output, and captures nothing by reference: a call given up on
// returns later into its own copy.
template <class Call>
std::string LinkWrappers::waitingCall(std::int32_t hCh, std::int32_t& hpRetCode, Call call, std::int16_t* status) {
  hpRetCode = amp::RET_NG;
  if (!waitUntilFree(hCh, amp::TRANSIENT)) {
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
  if (status) outcome->status = *status;
  AmpProxy& amp = context_.cAmp();
  const auto done = amp.runDetached(hCh, [outcome, call, &amp]() mutable {
    outcome->prompt = call(amp, outcome->tail, outcome->status);
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWaitLimitMs);
  while (!done->load()) {
    if (std::chrono::steady_clock::now() >= limit) {
      hpRetCode = amp::RET_TIMEOUT;
      return {};
    }
    waitPumping(std::chrono::milliseconds(kAnswerWaitStepMs));
  }
  keepCodes(outcome->tail, hCh);
  hpRetCode = outcome->tail.ret;
  if (status) *status = outcome->status;
  finish(After::Pass, -1);
  return outcome->prompt;
}

}  // namespace tev::shell
