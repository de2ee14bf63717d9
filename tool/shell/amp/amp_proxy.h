#pragma once
// The tool's view of the link control: each member the program uses, called
// through the control's client proxy (link/control/amp_client.h), which goes
// through the dispatch interface by DISPID. Outputs are passed by reference
// and keep the caller's value where the control does not write them, as the
// control's own out-parameters do; texts are UTF-8 here.
//
// A call that fails as a call (no control, a member the control does not
// implement, a type mismatch) reports RET_NG with no text and leaves the
// outputs as they were; it never reads as success.
//
// Events: connectEvents() connects a sink to the control's _IAmpEvents
// connection point; the control fires them on its apartment's owner thread
// (the UI thread), when that thread pumps the apartment.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/control/amp_client.h"
#include "link/control/amp_events.h"
#include "tool/shell/amp/amp_contract.h"

namespace tev::shell {

// The error tail of the synchronous drive commands. The code fields go in with
// the caller's values (the wrappers pass the last-error globals).
struct ErrorTail {
  std::int16_t top = 0;
  std::int16_t main = 0;
  std::int16_t sub = 0;
  std::int32_t key = 0;
  std::int32_t ret = amp::RET_NG;
};

// The outputs of GetResultData2 besides its result code.
struct ResultData {
  std::int32_t type = 0;
  std::int32_t comNo = 0;
  std::int16_t d1 = 0, d2 = 0, d3 = 0, d4 = 0;
  std::int32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0, w5 = 0;
};

struct AmpEventHandlers {
  std::function<void(std::int32_t ch, std::int32_t key)> dataRecieved;
  std::function<void(std::int32_t ch, std::int32_t key, std::int32_t count, std::int16_t final)> cyclicRecieved;
  std::function<void(std::int32_t ch, std::int32_t error)> onError;
};

class AmpProxy {
 public:
  explicit AmpProxy(std::shared_ptr<automation::IDispatch> control = {});
  ~AmpProxy();
  AmpProxy(const AmpProxy&) = delete;
  AmpProxy& operator=(const AmpProxy&) = delete;

  const std::shared_ptr<automation::IDispatch>& control() const { return client_.object(); }
  explicit operator bool() const { return static_cast<bool>(client_); }

  // Connects `handlers` to the control's events; false when the control has no
  // such connection point. A second call replaces the first connection.
  bool connectEvents(AmpEventHandlers handlers);
  void disconnectEvents();
  bool eventsConnected() const { return sink_ != nullptr; }
  // The control's events that have reached the handlers, and how many
  // handlers run now (one inside another's message pass). UI thread only.
  std::uint64_t eventsTaken() const { return eventsTaken_; }
  int eventsRunning() const { return eventsRunning_; }

  // Properties.
  bool putCycleTime(std::int32_t ms);
  bool putBaudRate(std::int32_t baud);

  // Core members.
  std::int32_t OpenPort(std::int32_t hPort);
  std::int32_t ClosePort();
  std::int32_t OpenCh(std::int32_t hCh);
  std::int32_t CloseCh(std::int32_t hCh);
  std::int32_t GetCommandStatus(std::int32_t hCh, std::int32_t hType);
  std::int32_t GetResultCode(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount);
  std::string GetResultData2(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, ResultData& data,
                             std::int32_t& hpRetCode);
  std::string GetErrorInfo(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int32_t& wpComNo,
                           std::int16_t& hpTopCode, std::int16_t& hpMainCode, std::int16_t& hpSubCode,
                           std::int32_t& hpRetCode);
  std::string Init(std::int32_t hCh, ErrorTail& tail);
  std::int32_t GetEventQue();
  std::int32_t ExecTextCommandEv(std::int32_t hCh, std::string_view csCommand, std::int32_t& hpKeyCode);
  std::string CommandB2T(std::int32_t hCh, std::int32_t hKeyCode);

  // Synchronous drive commands (the prompt text is the result).
  std::string GetT0(std::int32_t hCh, std::int32_t& wpT0, ErrorTail& tail);
  std::string SetT0(std::int32_t hCh, std::int32_t wT0, ErrorTail& tail);
  std::string SetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t wData, std::int32_t boNoOpt,
                       std::int32_t boDataMode, std::int32_t boDataOpt, ErrorTail& tail);
  std::string GetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                       std::int32_t& hpExp, std::int32_t& wpData, ErrorTail& tail);
  std::string ResetError(std::int32_t hCh, ErrorTail& tail);
  std::string ChangeMode(std::int32_t hCh, std::int32_t hAuth, ErrorTail& tail);
  std::string AdjustLimit(std::int32_t hCh, ErrorTail& tail);
  std::string RegistParam(std::int32_t hCh, ErrorTail& tail);
  std::string GetVersion(std::int32_t hCh, ErrorTail& tail);
  std::string GetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode, std::int32_t& wpSubCode,
                       ErrorTail& tail);
  std::string GetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                           std::int32_t& wpSubCode, ErrorTail& tail);
  std::string GetErrorHisDirect(std::int32_t hCh, std::int16_t hNo, std::int16_t& hpCount, std::int32_t& wpMainCode,
                                std::int32_t& wpSubCode, std::int16_t& hpTime, ErrorTail& tail);
  std::string GetBaseString(std::int32_t hCh, ErrorTail& tail);
  std::string GetAdjustString(std::int32_t hCh, ErrorTail& tail);
  std::string ResetHold(std::int32_t hCh, ErrorTail& tail);
  std::string ResetServo(std::int32_t hCh, ErrorTail& tail);
  std::string ChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wParam, ErrorTail& tail);
  std::string ReferMotorless(std::int32_t hCh, std::int32_t& bopMotorless, std::int32_t& bopPower,
                             std::int32_t& wpParam, ErrorTail& tail);
  std::string GetIOInit(std::int32_t hCh, std::int32_t& wpMap1, std::int32_t& wpMap2, ErrorTail& tail);
  std::string SetIOInit(std::int32_t hCh, std::int32_t wMap1, std::int32_t wMap2, ErrorTail& tail);
  std::string GetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int32_t wPBlockNo,
                          std::int32_t wPBitNo, std::int16_t& hAssign, std::int32_t& wpLBlockNo,
                          std::int32_t& wpLBitNo, ErrorTail& tail);
  std::string StartIOAssign(std::int32_t hCh, ErrorTail& tail);
  std::string SetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hAssign,
                          std::int32_t wPBlockNo, std::int32_t wPBitNo, std::int32_t wLBlockNo, std::int32_t wLBitNo,
                          ErrorTail& tail);
  std::string RegistIOAssign(std::int32_t hCh, ErrorTail& tail);
  std::string GetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t& wpMap1, std::int32_t& wpMap2,
                         ErrorTail& tail);
  std::string SetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t wMap1, std::int32_t wMap2,
                         ErrorTail& tail);
  std::string GetIOCount(std::int32_t hCh, std::int16_t& hpInBits, std::int16_t& hpOutBits, std::int16_t& hpInRegs,
                         std::int16_t& hpOutRegs, ErrorTail& tail);
  std::string SetTable(std::int32_t hCh, std::int32_t wNo, std::int16_t hReg, std::int16_t hParam0,
                       std::int32_t wParam1, ErrorTail& tail);
  std::string SecretParam(std::int32_t hCh, std::int16_t hMode, ErrorTail& tail);
  std::string PSDR(std::int32_t hCh, ErrorTail& tail);
  std::string BPR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpNo, std::int32_t& wpData, std::int32_t& hpExp,
                  ErrorTail& tail);
  std::string GetDrvCondition(std::int32_t hCh, std::int32_t wOpt, std::int32_t& wpSts0, std::int32_t& wpSts1,
                              std::int32_t& wpSts2, std::int32_t& wpSts3, ErrorTail& tail);
  std::string CMR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpNo, std::int32_t& wpData, std::int32_t& hpExp,
                  ErrorTail& tail);
  std::string RealtimeStop(std::int32_t hCh, ErrorTail& tail);
  std::string CaptureStop(std::int32_t hCh, ErrorTail& tail);
  std::string CaptureSetCh(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2, std::int32_t wChSrc3,
                           std::int32_t wChSrc4, std::int32_t wChMode, ErrorTail& tail);
  std::string CaptureSetTrigger(std::int32_t hCh, std::int32_t hMode, std::int32_t hChNo, std::int32_t hEdge,
                                std::int32_t hStyle, std::int32_t wLevel, ErrorTail& tail);
  std::string CaptureLogStart(std::int32_t hCh, std::int32_t wCount, std::int32_t wTrigger, std::int32_t wInterval,
                              ErrorTail& tail);
  std::string CaptureLogStatus(std::int32_t hCh, std::int16_t& hpStatus, ErrorTail& tail);
  std::string CaptureLogStop(std::int32_t hCh, ErrorTail& tail);
  std::string FFTLogStop(std::int32_t hCh, ErrorTail& tail);

  // A synchronous member that its caller may stop waiting for: `call` runs
  // on a thread of its own and the flag turns true once it has returned. It
  // reaches the control through the proxy it is given, a proxy of its own
  // (a dispatch client and its last error of its own), never through this
  // one, which the caller's thread goes on using. The caller keeps what
  // `call` writes alive (shared). A call still running when the port closes
  // (or opens again) or the proxy goes has its channel closed first, which
  // ends its wait for the drive, and is waited for.
  std::shared_ptr<const std::atomic<bool>> runDetached(std::int32_t hCh, std::function<void(AmpProxy&)> call);
  // Calls of runDetached() that have not returned yet.
  std::size_t detachedRunning() const;
  // On the thread of a call that runDetached() runs, the proxy it was given;
  // null on every other thread.
  static AmpProxy* detachedOnThisThread();

  // Event-style and stream starts: the RET_CODE is the result, the key the
  // output (0 on failure).
  std::int32_t ParamStart(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t MonitorStart(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t TableStart(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t ParamInfoStart(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t GetErrorQue(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t GetErrorHistory(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t FFTLogStart(std::int32_t hCh, std::int32_t w1Hz, std::int32_t w1KHz, std::int32_t& hpKeyCode);
  std::int32_t CaptureStart(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t RealtimeStart(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2, std::int32_t wChSrc3,
                             std::int32_t wChSrc4, std::int32_t& hpKeyCode);
  std::int32_t MoveStartEv(std::int32_t hCh, std::int16_t hNo, std::int32_t& hpKeyCode);
  std::int32_t MoveAbortEv(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t MoveStopEv(std::int32_t hCh, std::int32_t& hpKeyCode);
  std::int32_t MoveJogEv(std::int32_t hCh, std::int32_t hDir, std::int32_t& hpKeyCode);
  std::int32_t ServoControlEv(std::int32_t hCh, std::int32_t boControl, std::int32_t& hpKeyCode);

 private:
  template <class Call>
  std::string sync(ErrorTail& tail, Call call);
  template <class Call>
  std::int32_t start(std::int32_t& key, Call call);
  template <class Call>
  std::int32_t code(Call call);

  // Ends the detached calls: closes the channel of each still running, then
  // waits for it.
  void settleDetached();
  void reapDetached();

  struct Detached {
    std::int32_t ch = 0;
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
  };

  link::control::AmpClient client_;
  std::vector<Detached> detached_;
  std::shared_ptr<link::control::AmpEventSink> sink_;
  automation::ConnectionPoint::Cookie eventCookie_ = 0;
  std::uint64_t eventsTaken_ = 0;
  int eventsRunning_ = 0;
};

}  // namespace tev::shell
