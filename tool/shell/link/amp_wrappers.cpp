// The synchronous and direct link wrappers (amp_wrappers.h).
#include "tool/shell/link/amp_wrappers.h"

#include "tool/services/config/app_settings.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/link/wrapper_steps.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

using namespace wrapper_steps;

std::int32_t wAmpOpenPort(std::int32_t hPort) { return cAmp().OpenPort(hPort); }
std::int32_t wAmpClosePort() { return cAmp().ClosePort(); }
std::int32_t wAmpOpenCh(std::int32_t hCh) { return cAmp().OpenCh(hCh); }
std::int32_t wAmpCloseCh(std::int32_t hCh) { return cAmp().CloseCh(hCh); }
std::string csAmpCommandB2T(std::int32_t hCh, std::int32_t hKeyCode) { return cAmp().CommandB2T(hCh, hKeyCode); }

std::int32_t wAmpGetT0(std::int32_t hCh, std::int32_t& wpT0) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { cAmp().GetT0(hCh, wpT0, t); });
}

std::int32_t wAmpSetT0(std::int32_t hCh, std::int32_t wT0) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { cAmp().SetT0(hCh, wT0, t); });
}

std::int32_t wAmpChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wParam) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { cAmp().ChangeMotorless(hCh, boPower, wParam, t); });
}

std::int32_t wAmpResetError(std::int32_t hCh) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { cAmp().ResetError(hCh, t); });
}

std::int32_t wAmpRegistParam(std::int32_t hCh) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { cAmp().RegistParam(hCh, t); });
}

std::int32_t wAmpGetIOCount(std::int32_t hCh, std::int16_t& hpInBits, std::int16_t& hpOutBits,
                            std::int16_t& hpInRegs, std::int16_t& hpOutRegs) {
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { cAmp().GetIOCount(hCh, hpInBits, hpOutBits, hpInRegs, hpOutRegs, t); });
}

std::int32_t wAmpGetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hPBlockNo,
                             std::int16_t hPBitNo, std::int16_t& hAssign, std::int16_t& hLBlockNo,
                             std::int16_t& hLBitNo) {
  std::int32_t block = hLBlockNo;
  std::int32_t bit = hLBitNo;
  const std::int32_t rc = codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) {
    cAmp().GetIOAssign(channelInUse(), boIO, boMode, hPBlockNo, hPBitNo, hAssign, block, bit, t);
  });
  hLBlockNo = static_cast<std::int16_t>(block);
  hLBitNo = static_cast<std::int16_t>(bit);
  return rc;
}

std::int32_t wAmpStartIOAssign(std::int32_t hCh) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { cAmp().StartIOAssign(channelInUse(), t); });
}

std::int32_t wAmpRegistIOAssign(std::int32_t hCh) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { cAmp().RegistIOAssign(channelInUse(), t); });
}

std::int32_t wAmpGetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t& wpMap1, std::int32_t& wpMap2) {
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { cAmp().GetIOLogic(channelInUse(), boIO, wpMap1, wpMap2, t); });
}

std::int32_t wAmpGetIOInit(std::int32_t& wpMap1, std::int32_t& wpMap2) {
  const std::int32_t ch = channelInUse();
  return codeCall(ch, After::Pass, -1, [&](ErrorTail& t) { cAmp().GetIOInit(ch, wpMap1, wpMap2, t); });
}

std::int32_t wAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                          std::int32_t& hpExp, std::int32_t& wpData) {
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { cAmp().GetParam(channelInUse(), wNo, boOpt, hpCount, hpExp, wpData, t); });
}

std::int32_t wAmpGetParamNoDoEvents(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                                    std::int32_t& hpExp, std::int32_t& wpData) {
  return codeCall(hCh, After::Nothing, -1,
                  [&](ErrorTail& t) { cAmp().GetParam(channelInUse(), wNo, boOpt, hpCount, hpExp, wpData, t); });
}

std::int32_t wAmpSecretParam(std::int32_t hCh, std::int16_t hMode) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { cAmp().SecretParam(channelInUse(), hMode, t); });
}

std::int32_t wAmpChangeMode(std::int32_t hCh, std::int32_t hAuth) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { cAmp().ChangeMode(channelInUse(), hAuth, t); });
}

std::int32_t wAmpAdjustLimit(std::int32_t hCh) {
  return codeCall(hCh, After::Refresh, hCh, [&](ErrorTail& t) { cAmp().AdjustLimit(channelInUse(), t); });
}

std::int32_t wAmpBPR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpData, std::int32_t& hpExp) {
  std::int32_t no = wNo;
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { cAmp().BPR(channelInUse(), wNo, no, wpData, hpExp, t); });
}

std::int32_t wAmpCMR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpData, std::int32_t& hpExp) {
  std::int32_t no = wNo;
  return codeCall(hCh, After::Pass, -1,
                  [&](ErrorTail& t) { cAmp().CMR(channelInUse(), wNo, no, wpData, hpExp, t); });
}

std::int32_t wAmpInit(std::int32_t hCh) {
  return codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { cAmp().Init(channelInUse(), t); });
}

std::int32_t GetMotorless(std::int32_t hCh) {
  std::int32_t motorless = 0;
  std::int32_t power = 0;
  std::int32_t param = 0;
  const std::int32_t rc =
      codeCall(hCh, After::Pass, -1, [&](ErrorTail& t) { cAmp().ReferMotorless(hCh, motorless, power, param, t); });
  if (rc == amp::RET_OK) {
    services::DriveGlobals& drive = services::driveGlobals();
    drive.boMotorless = motorless != 0;
    drive.wMotorlessLoad = motorless != 0 ? param : 0;
    drive.boMotorlessNoPower = motorless != 0 && power == 0;
  }
  return rc;
}

std::string csAmpResetHold(std::int32_t hCh, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh,
                    [&](ErrorTail& t) { return cAmp().ResetHold(hCh, t); });
}

std::string csAmpResetServo(std::int32_t hCh, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh,
                    [&](ErrorTail& t) { return cAmp().ResetServo(hCh, t); });
}

std::string csAmpSetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t wData, std::int32_t boNoOpt,
                          std::int32_t boDataMode, std::int32_t boDataOpt, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return cAmp().SetParam(hCh, wNo, wData, boNoOpt, boDataMode, boDataOpt, t);
  });
}

std::string csAmpSetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hAssign,
                             std::int16_t hPBlockNo, std::int16_t hPBitNo, std::int16_t hLBlockNo,
                             std::int16_t hLBitNo, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return cAmp().SetIOAssign(channelInUse(), boIO, boMode, hAssign, hPBlockNo, hPBitNo, hLBlockNo, hLBitNo, t);
  });
}

std::string csAmpSetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t wMap1, std::int32_t wMap2,
                            std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh,
                    [&](ErrorTail& t) { return cAmp().SetIOLogic(channelInUse(), boIO, wMap1, wMap2, t); });
}

std::string csAmpSetIOInit(std::int32_t wMap1, std::int32_t wMap2, std::int32_t& hpRetCode) {
  const std::int32_t ch = channelInUse();
  return promptCall(ch, hpRetCode, After::Refresh, ch,
                    [&](ErrorTail& t) { return cAmp().SetIOInit(ch, wMap1, wMap2, t); });
}

std::string csAmpSetTable(std::int32_t hCh, std::int32_t wNo, std::int16_t hReg, std::int16_t hParam0,
                          std::int32_t wParam1, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Refresh, hCh, [&](ErrorTail& t) {
    return cAmp().SetTable(channelInUse(), wNo, hReg, hParam0, wParam1, t);
  });
}

std::string csAmpGetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                          std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return cAmp().GetError(channelInUse(), bopExist, wpMainCode, wpSubCode, t);
  });
}

std::string csAmpGetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                              std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return cAmp().GetErrorNext(channelInUse(), bopExist, wpMainCode, wpSubCode, t);
  });
}

std::string csAmpGetErrorHisDirect(std::int32_t hCh, std::int16_t hNo, std::int16_t& hpCount,
                                   std::int32_t& wpMainCode, std::int32_t& wpSubCode, std::int16_t& hpTime,
                                   std::int32_t& hpRetCode) {
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) {
    return cAmp().GetErrorHisDirect(channelInUse(), hNo, hpCount, wpMainCode, wpSubCode, hpTime, t);
  });
}

std::string csAmpRealtimeStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  hpRetCode = amp::RET_NG;
  return promptCall(hCh, hpRetCode, After::Pass, -1, [&](ErrorTail& t) { return cAmp().RealtimeStop(hCh, t); });
}

std::string csAmpGetVersion(std::int32_t hCh) {
  return textCall(hCh, [&](ErrorTail& t) { return cAmp().GetVersion(hCh, t); });
}

std::string csAmpPSDR(std::int32_t hCh) {
  return textCall(hCh, [&](ErrorTail& t) { return cAmp().PSDR(hCh, t); });
}

std::string csAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int32_t& hpExp,
                          std::int32_t& wpData) {
  std::int16_t count = 0;
  return textCall(hCh,
                  [&](ErrorTail& t) { return cAmp().GetParam(channelInUse(), wNo, boOpt, count, hpExp, wpData, t); });
}

std::string csAmpGetBaseString(std::int32_t hCh) {
  std::string text = textCall(hCh, [&](ErrorTail& t) { return cAmp().GetBaseString(channelInUse(), t); });
  services::driveGlobals().csDriveName = text;
  return text;
}

std::string csAmpGetAdjustString(std::int32_t hCh) {
  return textCall(hCh, [&](ErrorTail& t) { return cAmp().GetAdjustString(channelInUse(), t); });
}

std::string csAmpCaptureSetCh(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2, std::int32_t wChSrc3,
                              std::int32_t wChSrc4, std::int32_t wChMode, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [&](ErrorTail& t) {
    return cAmp().CaptureSetCh(hCh, wChSrc1, wChSrc2, wChSrc3, wChSrc4, wChMode, t);
  });
}

std::string csAmpCaptureSetTrigger(std::int32_t hCh, std::int16_t hMode, std::int16_t hChNo, std::int16_t hEdge,
                                   std::int16_t hStyle, std::int32_t wLevel, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [&](ErrorTail& t) {
    return cAmp().CaptureSetTrigger(hCh, hMode, hChNo, hEdge, hStyle, wLevel, t);
  });
}

std::string csAmpCaptureLogStart(std::int32_t hCh, std::int32_t wCount, std::int32_t wTrigger,
                                 std::int32_t wInterval, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode,
                     [&](ErrorTail& t) { return cAmp().CaptureLogStart(hCh, wCount, wTrigger, wInterval, t); });
}

std::string csAmpCaptureLogStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [&](ErrorTail& t) { return cAmp().CaptureLogStop(hCh, t); });
}

std::string csAmpCaptureLogStatus(std::int32_t hCh, std::int16_t& hpStatus, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [&](ErrorTail& t) { return cAmp().CaptureLogStatus(hCh, hpStatus, t); });
}

std::string csAmpCaptureStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [&](ErrorTail& t) { return cAmp().CaptureStop(hCh, t); });
}

std::string csAmpFFTLogStop(std::int32_t hCh, std::int32_t& hpRetCode) {
  return waitingCall(hCh, hpRetCode, [&](ErrorTail& t) { return cAmp().FFTLogStop(hCh, t); });
}

}  // namespace tev::shell
