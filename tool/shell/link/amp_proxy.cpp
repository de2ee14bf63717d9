/*
 * Forwards typed C++ calls to the link control through late-bound automation, where a member is
 * picked by its DISPID and its arguments are matched by position. Most methods only put their
 * arguments in the control's order and hand them to one of four private helpers, sync, start, code
 * or text, according to what the member returns. An automation call that fails is folded into an
 * ordinary result: RET_NG, an empty string, 0 or false, so callers handle no HRESULT. Events
 * travel the other way, from the control's connection point through a sink to the handlers given
 * to connectEvents, until disconnectEvents or the destructor ends the connection.
 */
#include "tool/shell/link/amp_proxy.h"

#include <span>
#include <utility>

namespace tev::shell {

using automation::DispId;
using automation::HResult;
using automation::Variant;

namespace {

// An index past the end reads as 0, so an event raised with fewer arguments than expected does not
// index outside the span.
std::int32_t intArg(std::span<Variant> args, std::size_t i) {
  std::int32_t value = 0;
  if (i < args.size()) (void)args[i].as(value);
  return value;
}

}  // namespace

AmpProxy::AmpProxy(std::shared_ptr<automation::IDispatch> control) : client_(std::move(control)) {}

// Unadvises while eventPoint_ and the cookie still exist; without this the control could keep the
// sink and go on calling handlers whose owner may be gone.
AmpProxy::~AmpProxy() { disconnectEvents(); }

// Replaces the current connection, so one proxy has at most one sink and an event is not delivered
// twice. The old connection is dropped first, which means that a false result leaves the proxy
// with no events at all, not with the previous handlers.
bool AmpProxy::connectEvents(AmpEventHandlers handlers) {
  disconnectEvents();
  auto container = automation::query<automation::ConnectionPointContainer>(client_.object());
  if (!container) return false;
  auto point = container->findConnectionPoint(amp::kEventsIid);
  if (!point) return false;
  // The sink takes the handlers over by move and owns them as long as it lives. Whatever they
  // capture by reference must therefore stay valid until disconnectEvents has run.
  auto sink = std::make_shared<automation::FunctionSink>(
      [handlers = std::move(handlers)](DispId dispid, std::span<Variant> args) -> HResult {
        // A known event without a handler still answers S_OK, so a caller of connectEvents may
        // fill in just the handlers it needs. An id outside the three is reported as an unknown
        // member.
        switch (dispid) {
          case amp::kDataRecieved:
            if (handlers.dataRecieved) handlers.dataRecieved(intArg(args, 0), intArg(args, 1));
            return automation::S_OK;
          case amp::kCyclicRecieved:
            if (handlers.cyclicRecieved) {
              // The fourth value is narrowed to 16 bits to match the handler's parameter: 65535
              // arrives as -1, while values from -32768 to 32767 pass unchanged.
              handlers.cyclicRecieved(intArg(args, 0), intArg(args, 1), intArg(args, 2),
                                      static_cast<std::int16_t>(intArg(args, 3)));
            }
            return automation::S_OK;
          case amp::kOnError:
            if (handlers.onError) handlers.onError(intArg(args, 0), intArg(args, 1));
            return automation::S_OK;
          default:
            return automation::DISP_E_MEMBERNOTFOUND;
        }
      });
  // The members are set only after advise succeeds. On failure the local point is released on
  // return and eventPoint_ and eventCookie_ stay in the cleared state disconnectEvents left, so a
  // later disconnect has nothing to undo.
  automation::ConnectionPoint::Cookie cookie = 0;
  if (automation::failed(point->advise(sink, &cookie))) return false;
  eventPoint_ = std::move(point);
  eventCookie_ = cookie;
  return true;
}

void AmpProxy::disconnectEvents() {
  // Cookie 0 marks "not connected". The unadvise has to come before the reset because it needs
  // both the point and the cookie; its result is ignored, as the members are cleared either way. A
  // second call finds a null point and does nothing.
  if (eventPoint_ && eventCookie_ != 0) (void)eventPoint_->unadvise(eventCookie_);
  eventPoint_.reset();
  eventCookie_ = 0;
}

// Runs a synchronous drive command. The prompt is the member's return value, the command's own
// arguments follow in the order given, and the five tail outputs close the list as top, main, sub,
// key, ret. SetT0(1, 500, tail) thus becomes kSetT0 with 1, 500, &top, &main, &sub, &key, &ret.
// Plain values are inputs and addresses are outputs, so a wrapper that needs an output passes it
// with &.
template <class... A>
std::string AmpProxy::sync(DispId dispid, ErrorTail& tail, A&&... args) {
  std::string prompt;
  const HResult hr = client_.method(dispid, &prompt, std::forward<A>(args)..., &tail.top, &tail.main, &tail.sub,
                                    &tail.key, &tail.ret);
  // This is a failure of the automation call itself, in which case the control may not have filled
  // the tail. Only tail.ret is set here, so callers must test it before they read the other tail
  // fields or the command's outputs. An empty prompt alone does not tell them that the call
  // failed.
  if (automation::failed(hr)) {
    tail.ret = amp::RET_NG;
    return {};
  }
  return prompt;
}

// Issues an event-style or stream start. The helper takes `key` ahead of the arguments so that the
// pack can come last in C++, but the control gets it as the final argument: MoveStartEv(1, 5, key)
// is sent as 1, 5, &key. The member's return value is the return code, not a prompt.
template <class... A>
std::int32_t AmpProxy::start(DispId dispid, std::int32_t& key, A&&... args) {
  std::int32_t ret = amp::RET_NG;
  const HResult hr = client_.method(dispid, &ret, std::forward<A>(args)..., &key);
  // Key 0 goes with the RET_NG so that a key left over from an earlier start in the caller's
  // variable is not taken for this one.
  if (automation::failed(hr)) {
    key = 0;
    return amp::RET_NG;
  }
  return ret;
}

// For members whose return value is the return code and that have no error tail. A failed
// automation call and a RET_NG from the control look the same to the caller.
template <class... A>
std::int32_t AmpProxy::code(DispId dispid, A&&... args) {
  std::int32_t ret = amp::RET_NG;
  const HResult hr = client_.method(dispid, &ret, std::forward<A>(args)...);
  return automation::failed(hr) ? amp::RET_NG : ret;
}

// There is no return code beside the text, so an empty string may be a failed call as well as an
// empty answer.
std::string AmpProxy::text(DispId dispid, std::int32_t hCh, std::int32_t hKeyCode) {
  std::string result;
  const HResult hr = client_.method(dispid, &result, hCh, hKeyCode);
  return automation::failed(hr) ? std::string() : result;
}

// True means that the control accepted the property put; this is a success flag and not a
// RET_CODE, unlike the port and channel methods below.
bool AmpProxy::putCycleTime(std::int32_t ms) { return automation::succeeded(client_.put(amp::kCycleTime, Variant(ms))); }
bool AmpProxy::putBaudRate(std::int32_t baud) {
  return automation::succeeded(client_.put(amp::kBaudRate, Variant(baud)));
}

// The port and channel calls report through the return value alone, so that value is the caller's
// only sign of a failure.
std::int32_t AmpProxy::OpenPort(std::int32_t hPort) { return code(amp::kOpenPort, hPort); }
std::int32_t AmpProxy::ClosePort() { return code(amp::kClosePort); }
std::int32_t AmpProxy::OpenCh(std::int32_t hCh) { return code(amp::kOpenCh, hCh); }
std::int32_t AmpProxy::CloseCh(std::int32_t hCh) { return code(amp::kCloseCh, hCh); }
std::int32_t AmpProxy::GetCommandStatus(std::int32_t hCh, std::int32_t hType) {
  return code(amp::kGetCommandStatus, hCh, hType);
}
std::int32_t AmpProxy::GetResultCode(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount) {
  return code(amp::kGetResultCode, hCh, hKeyCode, wCount);
}

// The eleven fields of `d` go out in the order type, comNo, d1 to d4, w1 to w5, with the return
// code last. Position alone ties a field to the control's parameter, so reordering this list would
// fill the wrong fields without a compile error. On failure only hpRetCode is set and `d` is not
// cleared, so hpRetCode has to be checked first.
std::string AmpProxy::GetResultData2(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, ResultData& d,
                                     std::int32_t& hpRetCode) {
  std::string buffer;
  const HResult hr = client_.method(amp::kGetResultData2, &buffer, hCh, hKeyCode, wCount, &d.type, &d.comNo, &d.d1,
                                    &d.d2, &d.d3, &d.d4, &d.w1, &d.w2, &d.w3, &d.w4, &d.w5, &hpRetCode);
  if (automation::failed(hr)) {
    hpRetCode = amp::RET_NG;
    return {};
  }
  return buffer;
}

// Does not go through sync because its list ends differently: the key is an input here, the three
// codes are 16 bits wide and wpComNo stands before them. The widths belong to the contract with
// the control, so the int16_t references must not be widened to match their neighbours.
std::string AmpProxy::GetErrorInfo(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount,
                                   std::int32_t& wpComNo, std::int16_t& hpTopCode, std::int16_t& hpMainCode,
                                   std::int16_t& hpSubCode, std::int32_t& hpRetCode) {
  std::string prompt;
  const HResult hr = client_.method(amp::kGetErrorInfo, &prompt, hCh, hKeyCode, wCount, &wpComNo, &hpTopCode,
                                    &hpMainCode, &hpSubCode, &hpRetCode);
  if (automation::failed(hr)) {
    hpRetCode = amp::RET_NG;
    return {};
  }
  return prompt;
}

std::string AmpProxy::Init(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kInit, tail, hCh); }

// 0 is returned for a failed call too, so it cannot be told from a size of 0 reported by the
// control.
std::int32_t AmpProxy::GetEventQue() {
  std::int32_t size = 0;
  const HResult hr = client_.method(amp::kGetEventQue, &size);
  return automation::failed(hr) ? 0 : size;
}

std::int32_t AmpProxy::ExecTextCommandEv(std::int32_t hCh, std::string_view csCommand, std::int32_t& hpKeyCode) {
  return start(amp::kExecTextCommandEv, hpKeyCode, hCh, csCommand);
}

std::string AmpProxy::CommandB2T(std::int32_t hCh, std::int32_t hKeyCode) {
  return text(amp::kCommandB2T, hCh, hKeyCode);
}

// Outputs of a command stand after its inputs and before the tail; sync appends the tail itself,
// so wrappers pass only the command's own part.
std::string AmpProxy::GetT0(std::int32_t hCh, std::int32_t& wpT0, ErrorTail& tail) {
  return sync(amp::kGetT0, tail, hCh, &wpT0);
}
std::string AmpProxy::SetT0(std::int32_t hCh, std::int32_t wT0, ErrorTail& tail) {
  return sync(amp::kSetT0, tail, hCh, wT0);
}
// The three flags travel as 32-bit integers, not as bool. All six values have the same type, so a
// swapped pair would compile and reach the control unnoticed.
std::string AmpProxy::SetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t wData, std::int32_t boNoOpt,
                               std::int32_t boDataMode, std::int32_t boDataOpt, ErrorTail& tail) {
  return sync(amp::kSetParam, tail, hCh, wNo, wData, boNoOpt, boDataMode, boDataOpt);
}
std::string AmpProxy::GetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                               std::int32_t& hpExp, std::int32_t& wpData, ErrorTail& tail) {
  return sync(amp::kGetParam, tail, hCh, wNo, boOpt, &hpCount, &hpExp, &wpData);
}
std::string AmpProxy::ResetError(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kResetError, tail, hCh); }
std::string AmpProxy::ChangeMode(std::int32_t hCh, std::int32_t hAuth, ErrorTail& tail) {
  return sync(amp::kChangeMode, tail, hCh, hAuth);
}
std::string AmpProxy::AdjustLimit(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kAdjustLimit, tail, hCh); }
std::string AmpProxy::RegistParam(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kRegistParam, tail, hCh); }
std::string AmpProxy::GetVersion(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kGetVersion, tail, hCh); }
// wpMainCode and wpSubCode are the answer of the query, whereas tail.main and tail.sub belong to
// the outcome of the command itself. Check tail.ret first, then bopExist, and only then use the
// two codes.
std::string AmpProxy::GetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                               std::int32_t& wpSubCode, ErrorTail& tail) {
  return sync(amp::kGetError, tail, hCh, &bopExist, &wpMainCode, &wpSubCode);
}
std::string AmpProxy::GetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                   std::int32_t& wpSubCode, ErrorTail& tail) {
  return sync(amp::kGetErrorNext, tail, hCh, &bopExist, &wpMainCode, &wpSubCode);
}
// Mixes 16-bit and 32-bit outputs. Their addresses are passed as they are, so the types in this
// signature decide what the control is handed.
std::string AmpProxy::GetErrorHisDirect(std::int32_t hCh, std::int16_t hNo, std::int16_t& hpCount,
                                        std::int32_t& wpMainCode, std::int32_t& wpSubCode, std::int16_t& hpTime,
                                        ErrorTail& tail) {
  return sync(amp::kGetErrorHisDirect, tail, hCh, hNo, &hpCount, &wpMainCode, &wpSubCode, &hpTime);
}
std::string AmpProxy::GetBaseString(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kGetBaseString, tail, hCh); }
std::string AmpProxy::GetAdjustString(std::int32_t hCh, ErrorTail& tail) {
  return sync(amp::kGetAdjustString, tail, hCh);
}
std::string AmpProxy::ResetHold(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kResetHold, tail, hCh); }
std::string AmpProxy::ResetServo(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kResetServo, tail, hCh); }
std::string AmpProxy::ChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wParam, ErrorTail& tail) {
  return sync(amp::kChangeMotorless, tail, hCh, boPower, wParam);
}
std::string AmpProxy::ReferMotorless(std::int32_t hCh, std::int32_t& bopMotorless, std::int32_t& bopPower,
                                     std::int32_t& wpParam, ErrorTail& tail) {
  return sync(amp::kReferMotorless, tail, hCh, &bopMotorless, &bopPower, &wpParam);
}
std::string AmpProxy::GetIOInit(std::int32_t hCh, std::int32_t& wpMap1, std::int32_t& wpMap2, ErrorTail& tail) {
  return sync(amp::kGetIOInit, tail, hCh, &wpMap1, &wpMap2);
}
std::string AmpProxy::SetIOInit(std::int32_t hCh, std::int32_t wMap1, std::int32_t wMap2, ErrorTail& tail) {
  return sync(amp::kSetIOInit, tail, hCh, wMap1, wMap2);
}
// The P block and bit are inputs that select the entry; the assignment and the L block and bit
// come back.
std::string AmpProxy::GetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int32_t wPBlockNo,
                                  std::int32_t wPBitNo, std::int16_t& hAssign, std::int32_t& wpLBlockNo,
                                  std::int32_t& wpLBitNo, ErrorTail& tail) {
  return sync(amp::kGetIOAssign, tail, hCh, boIO, boMode, wPBlockNo, wPBitNo, &hAssign, &wpLBlockNo, &wpLBitNo);
}
std::string AmpProxy::StartIOAssign(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kStartIOAssign, tail, hCh); }
// The order differs from GetIOAssign: hAssign comes directly after boMode, ahead of the P numbers,
// and not after them. An argument list copied from the getter would therefore put the values into
// the wrong parameters.
std::string AmpProxy::SetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hAssign,
                                  std::int32_t wPBlockNo, std::int32_t wPBitNo, std::int32_t wLBlockNo,
                                  std::int32_t wLBitNo, ErrorTail& tail) {
  return sync(amp::kSetIOAssign, tail, hCh, boIO, boMode, hAssign, wPBlockNo, wPBitNo, wLBlockNo, wLBitNo);
}
std::string AmpProxy::RegistIOAssign(std::int32_t hCh, ErrorTail& tail) {
  return sync(amp::kRegistIOAssign, tail, hCh);
}
std::string AmpProxy::GetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t& wpMap1, std::int32_t& wpMap2,
                                 ErrorTail& tail) {
  return sync(amp::kGetIOLogic, tail, hCh, boIO, &wpMap1, &wpMap2);
}
std::string AmpProxy::SetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t wMap1, std::int32_t wMap2,
                                 ErrorTail& tail) {
  return sync(amp::kSetIOLogic, tail, hCh, boIO, wMap1, wMap2);
}
std::string AmpProxy::GetIOCount(std::int32_t hCh, std::int16_t& hpInBits, std::int16_t& hpOutBits,
                                 std::int16_t& hpInRegs, std::int16_t& hpOutRegs, ErrorTail& tail) {
  return sync(amp::kGetIOCount, tail, hCh, &hpInBits, &hpOutBits, &hpInRegs, &hpOutRegs);
}
std::string AmpProxy::SetTable(std::int32_t hCh, std::int32_t wNo, std::int16_t hReg, std::int16_t hParam0,
                               std::int32_t wParam1, ErrorTail& tail) {
  return sync(amp::kSetTable, tail, hCh, wNo, hReg, hParam0, wParam1);
}
std::string AmpProxy::SecretParam(std::int32_t hCh, std::int16_t hMode, ErrorTail& tail) {
  return sync(amp::kSecretParam, tail, hCh, hMode);
}
std::string AmpProxy::PSDR(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kPSDR, tail, hCh); }
// wNo is the number asked for and wpNo a separate output for the number in the answer, so the
// caller can compare the two. CMR has the same argument layout under another DISPID.
std::string AmpProxy::BPR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpNo, std::int32_t& wpData,
                          std::int32_t& hpExp, ErrorTail& tail) {
  return sync(amp::kBPR, tail, hCh, wNo, &wpNo, &wpData, &hpExp);
}
std::string AmpProxy::CMR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpNo, std::int32_t& wpData,
                          std::int32_t& hpExp, ErrorTail& tail) {
  return sync(amp::kCMR, tail, hCh, wNo, &wpNo, &wpData, &hpExp);
}
std::string AmpProxy::RealtimeStop(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kRealtimeStop, tail, hCh); }
std::string AmpProxy::CaptureStop(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kCaptureStop, tail, hCh); }
std::string AmpProxy::CaptureSetCh(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2,
                                   std::int32_t wChSrc3, std::int32_t wChSrc4, std::int32_t wChMode,
                                   ErrorTail& tail) {
  return sync(amp::kCaptureSetCh, tail, hCh, wChSrc1, wChSrc2, wChSrc3, wChSrc4, wChMode);
}
std::string AmpProxy::CaptureSetTrigger(std::int32_t hCh, std::int32_t hMode, std::int32_t hChNo, std::int32_t hEdge,
                                        std::int32_t hStyle, std::int32_t wLevel, ErrorTail& tail) {
  return sync(amp::kCaptureSetTrigger, tail, hCh, hMode, hChNo, hEdge, hStyle, wLevel);
}
std::string AmpProxy::CaptureLogStart(std::int32_t hCh, std::int32_t wCount, std::int32_t wTrigger,
                                      std::int32_t wInterval, ErrorTail& tail) {
  return sync(amp::kCaptureLogStart, tail, hCh, wCount, wTrigger, wInterval);
}
std::string AmpProxy::CaptureLogStatus(std::int32_t hCh, std::int16_t& hpStatus, ErrorTail& tail) {
  return sync(amp::kCaptureLogStatus, tail, hCh, &hpStatus);
}
std::string AmpProxy::CaptureLogStop(std::int32_t hCh, ErrorTail& tail) {
  return sync(amp::kCaptureLogStop, tail, hCh);
}
std::string AmpProxy::FFTLogStop(std::int32_t hCh, ErrorTail& tail) { return sync(amp::kFFTLogStop, tail, hCh); }

// From here on the methods return the code of the start and deliver its key, with no prompt and no
// error tail. Their signatures keep `key` last, as the control does, although start takes it
// second.
std::int32_t AmpProxy::ParamStart(std::int32_t hCh, std::int32_t& key) { return start(amp::kParamStart, key, hCh); }
std::int32_t AmpProxy::MonitorStart(std::int32_t hCh, std::int32_t& key) {
  return start(amp::kMonitorStart, key, hCh);
}
std::int32_t AmpProxy::TableStart(std::int32_t hCh, std::int32_t& key) { return start(amp::kTableStart, key, hCh); }
std::int32_t AmpProxy::ParamInfoStart(std::int32_t hCh, std::int32_t& key) {
  return start(amp::kParamInfoStart, key, hCh);
}
std::int32_t AmpProxy::GetErrorQue(std::int32_t hCh, std::int32_t& key) { return start(amp::kGetErrorQue, key, hCh); }
std::int32_t AmpProxy::GetErrorHistory(std::int32_t hCh, std::int32_t& key) {
  return start(amp::kGetErrorHistory, key, hCh);
}
std::int32_t AmpProxy::FFTLogStart(std::int32_t hCh, std::int32_t w1Hz, std::int32_t w1KHz, std::int32_t& key) {
  return start(amp::kFFTLogStart, key, hCh, w1Hz, w1KHz);
}
std::int32_t AmpProxy::CaptureStart(std::int32_t hCh, std::int32_t& key) {
  return start(amp::kCaptureStart, key, hCh);
}
// The four sources precede the key: sources 1, 2, 3, 4 on channel 1 are sent as 1, 1, 2, 3, 4,
// &key.
std::int32_t AmpProxy::RealtimeStart(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2,
                                     std::int32_t wChSrc3, std::int32_t wChSrc4, std::int32_t& key) {
  return start(amp::kRealtimeStart, key, hCh, wChSrc1, wChSrc2, wChSrc3, wChSrc4);
}
// hNo is forwarded as the 16-bit type it has here, since start passes argument types through
// unchanged.
std::int32_t AmpProxy::MoveStartEv(std::int32_t hCh, std::int16_t hNo, std::int32_t& key) {
  return start(amp::kMoveStartEv, key, hCh, hNo);
}
std::int32_t AmpProxy::MoveAbortEv(std::int32_t hCh, std::int32_t& key) { return start(amp::kMoveAbortEv, key, hCh); }
std::int32_t AmpProxy::MoveStopEv(std::int32_t hCh, std::int32_t& key) { return start(amp::kMoveStopEv, key, hCh); }
std::int32_t AmpProxy::MoveJogEv(std::int32_t hCh, std::int32_t hDir, std::int32_t& key) {
  return start(amp::kMoveJogEv, key, hCh, hDir);
}
std::int32_t AmpProxy::ServoControlEv(std::int32_t hCh, std::int32_t boControl, std::int32_t& key) {
  return start(amp::kServoControlEv, key, hCh, boControl);
}

}  // namespace tev::shell
