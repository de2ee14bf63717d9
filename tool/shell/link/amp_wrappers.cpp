// The synchronous and direct link wrappers (amp_wrappers.h).
#include "tool/shell/link/amp_wrappers.h"

#include "tool/shell/link/wrapper_steps.h"

namespace tev::shell {

// Carries drive commands from the windows to the link control behind context_.cAmp(). Port and
// channel calls and the key command go straight through; the rest wrap one control member in a
// lambda that fills an ErrorTail and hand it to a shared runner. codeCall gives back the return
// code, promptCall the text with the code in hpRetCode, textCall the text alone, and waitingCall
// serves the capture and sweep members. Link state is judged from the context's connection flags
// and wLastLinkFailure, which linkFailed sets. Stream stops also share stopsOnTheirWay_, which
// must be asked before a stop is sent.
std::int32_t LinkWrappers::wAmpOpenPort(std::int32_t hPort) { return context_.cAmp().OpenPort(hPort); }
std::int32_t LinkWrappers::wAmpClosePort() { return context_.cAmp().ClosePort(); }
std::int32_t LinkWrappers::wAmpOpenCh(std::int32_t hCh) { return context_.cAmp().OpenCh(hCh); }
std::int32_t LinkWrappers::wAmpCloseCh(std::int32_t hCh) { return context_.cAmp().CloseCh(hCh); }
std::string LinkWrappers::csAmpCommandB2T(std::int32_t hCh, std::int32_t hKeyCode) { return context_.cAmp().CommandB2T(hCh, hKeyCode); }

std::int32_t LinkWrappers::wAmpGetT0(std::int32_t hCh, std::int32_t& wpT0) {
  // The -1 fills the place of the channel whose status registers would be read again. After::Pass
  // reads none, so no channel is needed there. The same pair is used below wherever a call does
  // not refresh.
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { context_.cAmp().GetT0(hCh, wpT0, t); });
}

// Uses Pass although it writes to the drive, so the kept status registers still show the state
// from before the call.
std::int32_t LinkWrappers::wAmpSetT0(std::int32_t hCh, std::int32_t wT0) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { context_.cAmp().SetT0(hCh, wT0, t); });
}

std::int32_t LinkWrappers::wAmpChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wParam) {
  // The busy check, the command and the status refresh all name hCh here, unlike the wrappers
  // below that send to channelInUse().
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { context_.cAmp().ChangeMotorless(hCh, boPower, wParam, t); });
}

std::int32_t LinkWrappers::wAmpResetError(std::int32_t hCh) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { context_.cAmp().ResetError(hCh, t); });
}

std::int32_t LinkWrappers::wAmpRegistParam(std::int32_t hCh) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { context_.cAmp().RegistParam(hCh, t); });
}

std::int32_t LinkWrappers::wAmpGetIOCount(std::int32_t hCh, std::int16_t& hpInBits, std::int16_t& hpOutBits,
                            std::int16_t& hpInRegs, std::int16_t& hpOutRegs) {
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { context_.cAmp().GetIOCount(hCh, hpInBits, hpOutBits, hpInRegs, hpOutRegs, t); });
}

std::int32_t LinkWrappers::wAmpGetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hPBlockNo,
                             std::int16_t hPBitNo, std::int16_t& hAssign, std::int16_t& hLBlockNo,
                             std::int16_t& hLBitNo) {
  // The member fills 32-bit values while the caller holds 16-bit ones. The locals start from the
  // caller's values, so when a busy channel stops the call before the lambda runs, the copy back
  // leaves hLBlockNo and hLBitNo as they were.
  std::int32_t block = hLBlockNo;
  std::int32_t bit = hLBitNo;
  const std::int32_t rc = codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) {
    // channelInUse() is asked inside the lambda, when the command goes out, while codeCall has
    // checked hCh for busy. If the two differ, one channel is checked and the other gets the
    // command, so callers must pass the channel in use.
    context_.cAmp().GetIOAssign(channelInUse(), boIO, boMode, hPBlockNo, hPBitNo, hAssign, block, bit, t);
  });
  // Only the low 16 bits survive: 1000 comes back as 1000, but 40000 would come back as -25536.
  // The copy is made whatever rc says, so the caller must look at rc before using the values.
  hLBlockNo = static_cast<std::int16_t>(block);
  hLBitNo = static_cast<std::int16_t>(bit);
  return rc;
}

std::int32_t LinkWrappers::wAmpStartIOAssign(std::int32_t hCh) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { context_.cAmp().StartIOAssign(channelInUse(), t); });
}

std::int32_t LinkWrappers::wAmpRegistIOAssign(std::int32_t hCh) {
  // The command goes to the channel in use, but the status registers are read again from hCh; this
  // is another reason why both must be the same channel.
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { context_.cAmp().RegistIOAssign(channelInUse(), t); });
}

std::int32_t LinkWrappers::wAmpGetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t& wpMap1, std::int32_t& wpMap2) {
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { context_.cAmp().GetIOLogic(channelInUse(), boIO, wpMap1, wpMap2, t); });
}

std::int32_t LinkWrappers::wAmpGetIOInit(std::int32_t& wpMap1, std::int32_t& wpMap2) {
  // With no channel argument, the channel in use is read once and kept, so the busy check and the
  // command name the same channel even if the setting changes in between.
  const std::int32_t ch = channelInUse();
  return codeCall(ch, After::Pass, -1, [&](ErrorTail& t) { context_.cAmp().GetIOInit(ch, wpMap1, wpMap2, t); });
}

std::int32_t LinkWrappers::wAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                          std::int32_t& hpExp, std::int32_t& wpData) {
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { context_.cAmp().GetParam(channelInUse(), wNo, boOpt, hpCount, hpExp, wpData, t); });
}

std::int32_t LinkWrappers::wAmpGetParamNoDoEvents(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                                    std::int32_t& hpExp, std::int32_t& wpData) {
  // The same read as wAmpGetParam with the same arguments; only After::Nothing differs, which
  // leaves out the message pass once the call is done. Keep the two lambdas alike when changing
  // either.
  return codeCall(hCh, After::Nothing, -1,
                  [&](ErrorTail& t) { context_.cAmp().GetParam(channelInUse(), wNo, boOpt, hpCount, hpExp, wpData, t); });
}

std::int32_t LinkWrappers::wAmpSecretParam(std::int32_t hCh, std::int16_t hMode) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { context_.cAmp().SecretParam(channelInUse(), hMode, t); });
}

std::int32_t LinkWrappers::wAmpChangeMode(std::int32_t hCh, std::int32_t hAuth) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { context_.cAmp().ChangeMode(channelInUse(), hAuth, t); });
}

std::int32_t LinkWrappers::wAmpAdjustLimit(std::int32_t hCh) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { context_.cAmp().AdjustLimit(channelInUse(), t); });
}

std::int32_t LinkWrappers::wAmpBPR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpData, std::int32_t& hpExp) {
  // The member takes the number twice, the second time through this local. Whatever it may store
  // there is dropped when the wrapper returns, so the caller sees only wpData, hpExp and the code.
  std::int32_t no = wNo;
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { context_.cAmp().BPR(channelInUse(), wNo, no, wpData, hpExp, t); });
}

std::int32_t LinkWrappers::wAmpCMR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpData, std::int32_t& hpExp) {
  // A throwaway second copy of the number, as in wAmpBPR.
  std::int32_t no = wNo;
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { context_.cAmp().CMR(channelInUse(), wNo, no, wpData, hpExp, t); });
}

std::int32_t LinkWrappers::wAmpGetDrvCondition(std::int32_t hCh, std::int32_t wOpt, std::int32_t& wpSts0,
                                                std::int32_t& wpSts1, std::int32_t& wpSts2, std::int32_t& wpSts3) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) {
    context_.cAmp().GetDrvCondition(channelInUse(), wOpt, wpSts0, wpSts1, wpSts2, wpSts3, t);
  });
}

std::int32_t LinkWrappers::wAmpInit(std::int32_t hCh) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { context_.cAmp().Init(channelInUse(), t); });
}

std::int32_t LinkWrappers::GetMotorless(std::int32_t hCh) {
  // The answer lands in locals first, so a busy channel or a failed read cannot leave half an
  // answer in the shared drive state.
  std::int32_t motorless = 0;
  std::int32_t power = 0;
  std::int32_t param = 0;
  const std::int32_t rc =
      codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { context_.cAmp().ReferMotorless(hCh, motorless, power, param, t); });
  // On any other code the former motorless values stay and motorlessRead is not touched, so a
  // value that was never read is not marked as read.
  if (rc == amp::RET_OK) {
    services::DriveGlobals& drive = context_.drive;
    drive.boMotorless = motorless != 0;
    // Load and power count only while motorless is on. An answer of motorless 1, power 0, param 50
    // gives load 50 and boMotorlessNoPower true; motorless 0, power 0, param 50 gives load 0 and
    // boMotorlessNoPower false.
    drive.wMotorlessLoad = motorless != 0 ? param : 0;
    drive.boMotorlessNoPower = motorless != 0 && power == 0;
    drive.motorlessRead = true;
  }
  return rc;
}

std::string LinkWrappers::csAmpResetHold(std::int32_t hCh, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh,
                    [&](ErrorTail& t) { return context_.cAmp().ResetHold(hCh, t); });
}

// Calls the same member as wAmpRegistParam, which drops the prompt text and returns only the code.
std::string LinkWrappers::csAmpRegistParam(std::int32_t hCh, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh,
                    [&](ErrorTail& t) { return context_.cAmp().RegistParam(hCh, t); });
}

std::string LinkWrappers::csAmpResetServo(std::int32_t hCh, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh,
                    [&](ErrorTail& t) { return context_.cAmp().ResetServo(hCh, t); });
}

std::string LinkWrappers::csAmpSetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t wData, std::int32_t boNoOpt,
                          std::int32_t boDataMode, std::int32_t boDataOpt, std::int32_t& hpRetCode) {
  // Pass rather than Refresh: after a parameter write the status registers are not read again, so
  // a caller that needs the new state must ask for it.
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return context_.cAmp().SetParam(hCh, wNo, wData, boNoOpt, boDataMode, boDataOpt, t);
  });
}

std::string LinkWrappers::csAmpSetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hAssign,
                             std::int16_t hPBlockNo, std::int16_t hPBitNo, std::int16_t hLBlockNo,
                             std::int16_t hLBitNo, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return context_.cAmp().SetIOAssign(channelInUse(), boIO, boMode, hAssign, hPBlockNo, hPBitNo, hLBlockNo, hLBitNo, t);
  });
}

std::string LinkWrappers::csAmpSetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t wMap1, std::int32_t wMap2,
                            std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh,
                    [&](ErrorTail& t) { return context_.cAmp().SetIOLogic(channelInUse(), boIO, wMap1, wMap2, t); });
}

std::string LinkWrappers::csAmpSetIOInit(std::int32_t wMap1, std::int32_t wMap2, std::int32_t& hpRetCode) {
  // Read once, so that the busy check, the command and the status refresh stay on one channel even
  // when events change the setting during the call.
  const std::int32_t ch = channelInUse();
  return promptCall(ch, hpRetCode, After::Refresh, ch,
                    [&](ErrorTail& t) { return context_.cAmp().SetIOInit(ch, wMap1, wMap2, t); });
}

std::string LinkWrappers::csAmpSetTable(std::int32_t hCh, std::int32_t wNo, std::int16_t hReg, std::int16_t hParam0,
                          std::int32_t wParam1, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh, [&](ErrorTail& t) {
    return context_.cAmp().SetTable(channelInUse(), wNo, hReg, hParam0, wParam1, t);
  });
}

std::string LinkWrappers::csAmpGetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                          std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  // The caller's references go straight to the member. When the channel is busy the lambda does
  // not run and they keep their old contents, so bopExist and the codes mean something only after
  // hpRetCode has been checked.
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return context_.cAmp().GetError(channelInUse(), bopExist, wpMainCode, wpSubCode, t);
  });
}

std::string LinkWrappers::csAmpGetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                              std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return context_.cAmp().GetErrorNext(channelInUse(), bopExist, wpMainCode, wpSubCode, t);
  });
}

std::string LinkWrappers::csAmpGetErrorHisDirect(std::int32_t hCh, std::int16_t hNo, std::int16_t& hpCount,
                                   std::int32_t& wpMainCode, std::int32_t& wpSubCode, std::int16_t& hpTime,
                                   std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return context_.cAmp().GetErrorHisDirect(channelInUse(), hNo, hpCount, wpMainCode, wpSubCode, hpTime, t);
  });
}

// Asks the control directly, without codeCall: the status is the result itself, and no ErrorTail
// is filled.
std::int32_t LinkWrappers::channelStatus(std::int32_t hCh, std::int32_t mode) {
  return context_.cAmp().GetCommandStatus(hCh, mode);
}

bool LinkWrappers::streamHolds(std::int32_t hCh) {
  // If a stream start could go out, the answer is false without a second question. If both kinds
  // are refused, the channel is busy with something else and the answer is false too. Only a
  // refused CYCLIC with a free TRANSIENT gives true.
  return channelStatus(hCh, amp::CYCLIC) != amp::RET_OK && channelStatus(hCh, amp::TRANSIENT) == amp::RET_OK;
}

void LinkWrappers::linkFailed(std::int32_t hCh, std::int32_t code) {
  // Counted for every channel, also those not in use, so a call can tell that some failure was
  // reported while it ran by comparing the count with the one at its start.
  ++linkFailuresHeard_;
  // Zero in wLastLinkFailure means no failure, so a failure reported with code 0 is kept as
  // RET_NG; otherwise linkDown and linkFailed would miss it.
  if (hCh == channelInUse()) context_.registers.wLastLinkFailure = code != 0 ? code : amp::RET_NG;
}

// True also when the link was simply never opened or was closed. With a closed port and no failure
// kept, linkDown is true but linkFailed is false; with port and channel open the two agree.
bool linkDown(const ConnectionState& connection, const LinkRegisters& registers) {
  return !connection.boPortOpen || !connection.boChActive || connection.boReinitNeeded ||
         registers.wLastLinkFailure != 0;
}

bool linkFailed(const ConnectionState& connection, const LinkRegisters& registers) {
  return connection.boPortOpen && connection.boChActive &&
         (connection.boReinitNeeded || registers.wLastLinkFailure != 0);
}

// Once boReinitNeeded is set the failure counts as heard. What remains is an open port and channel
// with a nonzero wLastLinkFailure, outside terminal-only use.
bool linkFailureUnheard(const ConnectionState& connection, const LinkRegisters& registers) {
  return linkFailed(connection, registers) && !connection.boReinitNeeded && !connection.boTermOnly;
}

bool LinkWrappers::linkLost(std::int32_t hCh) {
  // Held by reference, not copied: the events let run below may change these flags, and the final
  // test must see the new values.
  const ConnectionState& connection = context_.connection;
  // A closed port or channel has no link to ask about; the failure the
  // wrappers keep is the channel in use's.
  if (connection.boPortOpen && connection.boChActive && !connection.boReinitNeeded && hCh == channelInUse()) {
    takePendingEvents();
  }
  // hCh plays no part in this test. For another channel the result still describes the connection
  // as a whole and the failure kept for the channel in use.
  return linkDown(connection, context_.registers);
}

std::string LinkWrappers::csAmpRealtimeStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  if (stopOnItsWay(hCh, amp::kRealtimeStop)) {
    hpRetCode = amp::RET_TIMEOUT;
    return {};
  }
  hpRetCode = amp::RET_NG;
  // Shared with the entry in stopsOnTheirWay_, because that entry can outlive this call and is
  // still looked at by later stops.
  const auto returned = std::make_shared<std::atomic<bool>>(false);
  // Entered before the call goes out: window events can run while the drive is slow to answer, and
  // a handler that asks for the same stop then must find this one and be turned away.
  stopsOnTheirWay_.push_back(StopOnItsWay{hCh, amp::kRealtimeStop, returned});
  // Sets the flag on every way out, also when the channel is busy and the lambda never runs, or
  // when something throws. Without it the entry would stay on its way and each later realtime stop
  // on this channel would get RET_TIMEOUT.
  struct Returned {
    std::atomic<bool>& flag;
    ~Returned() { flag.store(true); }
  } atEnd{*returned};
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    std::string prompt = context_.cAmp().RealtimeStop(hCh, t);
    // Set here as well as at the end, so a handler that runs in the message pass after the call
    // can already send the next stop.
    returned->store(true);
    return prompt;
  });
}

std::string LinkWrappers::csAmpGetVersion(std::int32_t hCh) {
  return textCall(hCh, [&](ErrorTail& t) { return context_.cAmp().GetVersion(hCh, t); });
}

std::string LinkWrappers::csAmpPSDR(std::int32_t hCh) {
  return textCall(hCh, [&](ErrorTail& t) { return context_.cAmp().PSDR(hCh, t); });
}

std::string LinkWrappers::csAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int32_t& hpExp,
                          std::int32_t& wpData) {
  // The member insists on a count, which this form has no way to give back, so it is dropped. The
  // overload with hpRetCode does the same.
  std::int16_t count = 0;
  return textCall(hCh,
                  [&](ErrorTail& t) { return context_.cAmp().GetParam(channelInUse(), wNo, boOpt, count, hpExp, wpData, t); });
}

std::string LinkWrappers::csAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int32_t& hpExp,
                                        std::int32_t& wpData, std::int32_t& hpRetCode) {
  std::int16_t count = 0;
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return context_.cAmp().GetParam(channelInUse(), wNo, boOpt, count, hpExp, wpData, t);
  });
}

std::string LinkWrappers::csAmpGetBaseString(std::int32_t hCh) {
  std::string text = textCall(hCh, [&](ErrorTail& t) { return context_.cAmp().GetBaseString(channelInUse(), t); });
  // The text is stored unchecked, so a busy channel, which gives an empty text, also empties the
  // stored drive name.
  context_.drive.csDriveName = text;
  return text;
}

std::string LinkWrappers::csAmpGetAdjustString(std::int32_t hCh) {
  return textCall(hCh, [&](ErrorTail& t) { return context_.cAmp().GetAdjustString(channelInUse(), t); });
}

std::string LinkWrappers::csAmpCaptureSetCh(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2, std::int32_t wChSrc3,
                              std::int32_t wChSrc4, std::int32_t wChMode, std::int32_t& hpRetCode) {
  // Everything is captured by value and the proxy comes in as a parameter. The wrapper may give up
  // while the call is still out, so the lambda must hold no reference to this frame or to the
  // caller's variables; keep it so when adding arguments.
  return waitingCall(hCh, hpRetCode, [=](AmpProxy& amp, ErrorTail& t, std::int16_t&) {
    return amp.CaptureSetCh(hCh, wChSrc1, wChSrc2, wChSrc3, wChSrc4, wChMode, t);
  });
}

std::string LinkWrappers::csAmpCaptureSetTrigger(std::int32_t hCh, std::int16_t hMode, std::int16_t hChNo, std::int16_t hEdge,
                                   std::int16_t hStyle, std::int32_t wLevel, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [=](AmpProxy& amp, ErrorTail& t, std::int16_t&) {
    return amp.CaptureSetTrigger(hCh, hMode, hChNo, hEdge, hStyle, wLevel, t);
  });
}

std::string LinkWrappers::csAmpCaptureLogStart(std::int32_t hCh, std::int32_t wCount, std::int32_t wTrigger,
                                 std::int32_t wInterval, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [=](AmpProxy& amp, ErrorTail& t, std::int16_t&) {
    return amp.CaptureLogStart(hCh, wCount, wTrigger, wInterval, t);
  });
}

std::string LinkWrappers::csAmpCaptureLogStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  // The last argument marks the member as a stream stop, so waitingCall can refuse a second one
  // while this one is on its way; the nullptr says there is no status to hand back.
  return waitingCall(
      hCh, hpRetCode, [=](AmpProxy& amp, ErrorTail& t, std::int16_t&) { return amp.CaptureLogStop(hCh, t); }, nullptr,
      amp::kCaptureLogStop);
}

std::string LinkWrappers::csAmpCaptureLogStatus(std::int32_t hCh, std::int16_t& hpStatus, std::int32_t& hpRetCode) {
  // The lambda writes to the status that waitingCall gives it, not to hpStatus, whose address is
  // passed separately. An answer that comes after the wrapper gave up then does not go through a
  // captured reference to the caller's variable.
  return waitingCall(
      hCh, hpRetCode,
      [=](AmpProxy& amp, ErrorTail& t, std::int16_t& status) { return amp.CaptureLogStatus(hCh, status, t); },
      &hpStatus);
}

std::string LinkWrappers::csAmpCaptureStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  return waitingCall(
      hCh, hpRetCode, [=](AmpProxy& amp, ErrorTail& t, std::int16_t&) { return amp.CaptureStop(hCh, t); }, nullptr,
      amp::kCaptureStop);
}

std::shared_ptr<const DetachedStop> LinkWrappers::startStreamStop(StreamStop kind, std::int32_t hCh) {
  auto stop = std::make_shared<DetachedStop>();
  // The same DISPIDs that csAmpRealtimeStop and csAmpFFTLogStop use, so a detached stop and a
  // wrapper's stop of the same stream on one channel exclude each other.
  const amp::DispId member = kind == StreamStop::Sweep ? amp::kFFTLogStop : amp::kRealtimeStop;
  if (stopOnItsWay(hCh, member)) {
    // One stop of a stream at a time: nothing is sent, and the caller tries
    // again once the stop on its way has returned.
    stop->ret = amp::RET_TIMEOUT;
    // Already done when handed back, so a caller that waits for done does not wait for a stop that
    // was never sent; RET_TIMEOUT tells it to try again.
    stop->done = true;
    return stop;
  }
  (void)context_.cAmp().runDetached(hCh, [stop, kind, hCh](AmpProxy& own) {
    // Local to the detached call, so the drive's codes end here and only the return code is passed
    // on.
    ErrorTail tail;
    if (kind == StreamStop::Sweep) {
      own.FFTLogStop(hCh, tail);
    } else {
      own.RealtimeStop(hCh, tail);
    }
    // Must come before done: a reader that sees done true may take ret at once, and in the other
    // order could still find the initial RET_NG.
    stop->ret = tail.ret;
    stop->done = true;
  });
  // The stop is on its way until its caller can see it returned, not until
  // its thread has ended: a next stop asked for as soon as this one is seen
  // answered goes out, and is not told "no answer" without being sent.
  stopsOnTheirWay_.push_back(StopOnItsWay{hCh, member, std::shared_ptr<const std::atomic<bool>>(stop, &stop->done)});
  // The entry just added points at done but shares ownership of the whole record, as does the
  // detached call, so the caller may drop the result early without leaving either with a dead
  // pointer.
  return stop;
}

std::string LinkWrappers::csAmpFFTLogStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  // Unlike startStreamStop with StreamStop::Sweep, this waits for a free channel and for the
  // answer, and gives the caller the drive's text.
  return waitingCall(
      hCh, hpRetCode, [=](AmpProxy& amp, ErrorTail& t, std::int16_t&) { return amp.FFTLogStop(hCh, t); }, nullptr,
      amp::kFFTLogStop);
}

}  // namespace tev::shell
