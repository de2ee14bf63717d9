// The event-style starts of the link wrappers (amp_wrappers.h): busy check or
// busy wait, then the registration of the receiving window with the router.
#include "tool/shell/link/amp_wrappers.h"

#include "tool/shell/link/answer_router.h"
#include "tool/shell/link/wrapper_steps.h"

namespace tev::shell {

// `ch` is the channel the request goes to; the busy check asks about `busyCh`.
template <class Call>
std::int32_t LinkWrappers::startCall(ui::DriveReceiver& window, std::int32_t busyCh, std::int32_t mode, Busy busy,
                                     bool raw, std::int32_t ch, Call call) {
  // Both refusals return before the router is told anything and before `call` runs, so nothing is
  // sent and no issue is left open. The code tells them apart: RET_TIMEOUT means that a wait ran
  // out, RET_NG that a single check found the channel busy.
  if (busy == Busy::Wait) {
    if (!waitUntilFree(busyCh, mode)) return amp::RET_TIMEOUT;
  } else if (isBusy(busyCh, mode)) {
    return amp::RET_NG;
  }
  AnswerRouter& router = context_.router;
  // The key is known only after `call` returns, so the window is announced with the channel alone
  // and endIssue adds the key and the return code. The two calls form a pair: a return placed
  // between them would leave the issue open.
  router.beginIssue(window, ch);
  // Stays 0 when the automation call fails, because the proxy then hands back key 0 with RET_NG.
  std::int32_t key = 0;
  const std::int32_t ret = call(key);
  // Runs for a refused start too, so the router must be given `ret` and not just the key. The last
  // argument is true for the CYCLIC starts and false for the TRANSIENT ones.
  router.endIssue(ch, key, ret, raw, mode == amp::CYCLIC);
  // A start on a channel that has failed is refused at once, unsent, with
  // the channel's failure code.
  if (isLinkFailureCode(ret)) context_.registers.wLastLinkFailure = ret;
  // Kept after endIssue, when the router already has the key and return code of this start.
  messagePass();
  return ret;
}

// The one start that passes `raw` as true to the router. It is also TRANSIENT, so it is held back
// by a transient request on the channel and not by a running cyclic one.
std::int32_t LinkWrappers::wAmpExecTextCommandEv(ui::DriveReceiver& window, std::int32_t hCh, std::string_view csCommand) {
  return startCall(window, hCh, amp::TRANSIENT, Busy::CheckOnce, true, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().ExecTextCommandEv(hCh, csCommand, key); });
}

// The lambda may capture by reference because startCall runs it before returning; `key` is
// startCall's own variable, which the router receives afterwards. A busy channel gives RET_NG at
// once, without waiting.
std::int32_t LinkWrappers::wAmpParamStart(ui::DriveReceiver& window, std::int32_t hCh) {
  return startCall(window, hCh, amp::CYCLIC, Busy::CheckOnce, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().ParamStart(hCh, key); });
}

std::int32_t LinkWrappers::wAmpMonitorStart(ui::DriveReceiver& window, std::int32_t hCh) {
  return startCall(window, hCh, amp::CYCLIC, Busy::CheckOnce, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().MonitorStart(hCh, key); });
}

std::int32_t LinkWrappers::wAmpTableStart(ui::DriveReceiver& window, std::int32_t hCh) {
  return startCall(window, hCh, amp::CYCLIC, Busy::CheckOnce, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().TableStart(hCh, key); });
}

std::int32_t LinkWrappers::wAmpParamInfoStart(ui::DriveReceiver& window, std::int32_t hCh) {
  return startCall(window, hCh, amp::CYCLIC, Busy::CheckOnce, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().ParamInfoStart(hCh, key); });
}

// Despite its name this returns no queue contents: the result is the return code of a cyclic
// start, and `window` is the receiver registered for the answer.
std::int32_t LinkWrappers::wAmpGetErrorQue(ui::DriveReceiver& window, std::int32_t hCh) {
  return startCall(window, hCh, amp::CYCLIC, Busy::CheckOnce, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().GetErrorQue(hCh, key); });
}

std::int32_t LinkWrappers::wAmpGetErrorHistory(ui::DriveReceiver& window, std::int32_t hCh) {
  return startCall(window, hCh, amp::CYCLIC, Busy::CheckOnce, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().GetErrorHistory(hCh, key); });
}

std::int32_t LinkWrappers::wAmpFFTLogStart(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t w1Hz, std::int32_t w1KHz) {
  return startCall(window, hCh, amp::CYCLIC, Busy::CheckOnce, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().FFTLogStart(hCh, w1Hz, w1KHz, key); });
}

// Waits for the cyclic slot where the uploads above refuse at once, so the call can hold up its
// caller and can end in RET_TIMEOUT, which those do not get from their busy check.
std::int32_t LinkWrappers::wAmpCaptureStart(ui::DriveReceiver& window, std::int32_t hCh) {
  return startCall(window, hCh, amp::CYCLIC, Busy::Wait, false, hCh,
                   [&](std::int32_t& key) { return context_.cAmp().CaptureStart(hCh, key); });
}

// Uses the same waiting gate as wAmpCaptureStart; the four sources play no part in the busy check
// and go to the control unchanged.
std::int32_t LinkWrappers::wAmpRealtimeStart(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t wChSrc1,
                               std::int32_t wChSrc2, std::int32_t wChSrc3, std::int32_t wChSrc4) {
  return startCall(window, hCh, amp::CYCLIC, Busy::Wait, false, hCh, [&](std::int32_t& key) {
    return context_.cAmp().RealtimeStart(hCh, wChSrc1, wChSrc2, wChSrc3, wChSrc4, key);
  });
}

// hCh only selects whose busy state is checked, while the command goes to channelInUse(). With hCh
// 1 and channel 2 in use, isBusy asks about 1, and the router and the control both get 2.
std::int32_t LinkWrappers::wAmpMoveStartEv(ui::DriveReceiver& window, std::int32_t hCh, std::int16_t hNo) {
  // Read once before the busy check, so that the registration and the request name the same
  // channel.
  const std::int32_t ch = channelInUse();
  return startCall(window, hCh, amp::TRANSIENT, Busy::CheckOnce, false, ch,
                   [&](std::int32_t& key) { return context_.cAmp().MoveStartEv(ch, hNo, key); });
}

std::int32_t LinkWrappers::wAmpMoveAbortEv(ui::DriveReceiver& window, std::int32_t hCh) {
  const std::int32_t ch = channelInUse();
  return startCall(window, hCh, amp::TRANSIENT, Busy::CheckOnce, false, ch,
                   [&](std::int32_t& key) { return context_.cAmp().MoveAbortEv(ch, key); });
}

// Subject to the same busy check as a move start: while a transient request is pending on hCh, the
// stop is not sent and the caller gets RET_NG, so the result has to be looked at.
std::int32_t LinkWrappers::wAmpMoveStopEv(ui::DriveReceiver& window, std::int32_t hCh) {
  const std::int32_t ch = channelInUse();
  return startCall(window, hCh, amp::TRANSIENT, Busy::CheckOnce, false, ch,
                   [&](std::int32_t& key) { return context_.cAmp().MoveStopEv(ch, key); });
}

std::int32_t LinkWrappers::wAmpMoveJogEv(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t hDir) {
  const std::int32_t ch = channelInUse();
  return startCall(window, hCh, amp::TRANSIENT, Busy::CheckOnce, false, ch,
                   [&](std::int32_t& key) { return context_.cAmp().MoveJogEv(ch, hDir, key); });
}

// Follows the channel rule of the move commands: hCh for the check, the channel in use for the
// request. boControl is passed on as an integer, without any check of its value.
std::int32_t LinkWrappers::wAmpServoControlEv(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t boControl) {
  const std::int32_t ch = channelInUse();
  return startCall(window, hCh, amp::TRANSIENT, Busy::CheckOnce, false, ch,
                   [&](std::int32_t& key) { return context_.cAmp().ServoControlEv(ch, boControl, key); });
}

}  // namespace tev::shell
