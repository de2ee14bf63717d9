/*
 * Turns calls on the link control into plain C++ ones: HRESULTs, out-pointers and UTF-16 text
 * become return values, references and UTF-8. Most wrappers go through one of three adapters,
 * sync, start or code, which differ in where the RET_CODE and the key end up and which make a
 * failed call read as RET_NG. The same class owns the threads of calls that a caller may give up
 * on, and OpenPort, ClosePort and the destructor finish these before they go on. It also owns the
 * event connection, whose handlers point back into the proxy and so must be cut off before it
 * dies.
 */
#include "tool/shell/amp/amp_proxy.h"

#include <utility>

#include "platform/codepage/utf.h"

namespace tev::shell {

// The proxy of the detached call that runs on this thread (runDetached).
static thread_local AmpProxy* tDetachedProxy = nullptr;

using automation::HResult;

namespace {

// ExecTextCommandEv is the one wrapper here that sends text, so it is the one user of this
// direction.
std::u16string utf16(std::string_view text) { return codepage::toUtf16(text); }
std::string utf8(const std::u16string& text) { return codepage::toUtf8(text); }

}  // namespace

// Takes a share in the control, and runDetached hands that same object on to the proxies of its
// threads.
AmpProxy::AmpProxy(std::shared_ptr<automation::IDispatch> control) : client_(std::move(control)) {}

AmpProxy::~AmpProxy() {
  // Destroying a std::thread that is still joinable ends the program through std::terminate, so
  // detached_ has to be emptied by joins before the members go.
  settleDetached();
  // The sink's handlers hold this as a bare pointer and write its counters, so the connection is
  // cut while those members still exist.
  disconnectEvents();
}

// Lets code deep inside a detached call find its proxy without having it passed down. The pointer
// is per thread, so calls running side by side each see their own.
AmpProxy* AmpProxy::detachedOnThisThread() { return tDetachedProxy; }

// Joins the threads that have finished, then starts a new one on the same control. The flag is
// shared by the thread, the list entry and the caller, so it stays valid whichever of them lets go
// first. detached_ has no lock, so this method, detachedRunning and the port calls belong to one
// thread.
std::shared_ptr<const std::atomic<bool>> AmpProxy::runDetached(std::int32_t hCh, std::function<void(AmpProxy&)> call) {
  reapDetached();
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Captures the flag, the control and the callable by value and leaves this out, so the new
  // thread works on nothing that belongs to this proxy.
  std::thread thread([done, control = client_.object(), call = std::move(call)] {
    AmpProxy own(control);
    tDetachedProxy = &own;
    // The callable must not throw: an exception that leaves a thread function ends the program.
    call(own);
    // Cleared while own still exists, so the thread never holds a pointer to a destroyed proxy.
    tDetachedProxy = nullptr;
    // Set after the call has returned, with the default sequentially consistent order, so a thread
    // that loads true also sees what the call wrote. own is destroyed after this, so true does not
    // yet mean that the thread has ended; the join covers that.
    done->store(true);
  });
  // The channel is kept with the thread because settleDetached has to close it to end the call's
  // wait.
  detached_.push_back(Detached{hCh, done, std::move(thread)});
  return done;
}

// Counts by flag and not by entry: a finished call whose thread is not joined yet is still listed
// but adds 0. Three entries of which one is done give 2.
std::size_t AmpProxy::detachedRunning() const {
  std::size_t running = 0;
  for (const Detached& d : detached_) running += d.done->load() ? 0 : 1;
  return running;
}

// Runs at the start of runDetached and settleDetached and not by itself, so a finished thread
// stays listed until one of those is called.
void AmpProxy::reapDetached() {
  for (auto it = detached_.begin(); it != detached_.end();) {
    if (it->done->load()) {
      // The flag is already true, so this waits only for what follows it in the thread function,
      // the destruction of own.
      it->thread.join();
      // erase returns the entry after the removed one, so only the other branch advances the
      // iterator.
      it = detached_.erase(it);
    } else {
      ++it;
    }
  }
}

// The order matters. Finished calls go first, so that no channel is closed on their account; then
// the channels of all the others are closed; only then are the threads joined. A join before the
// close could block for as long as the drive gives no answer, and closing all channels first lets
// the waits end side by side. The channels are not opened again here, so a caller that goes on
// using one has to reopen it.
void AmpProxy::settleDetached() {
  reapDetached();
  // Closing the channel ends its requests' waits for the drive.
  for (const Detached& d : detached_) {
    // The control needs a place for its RET_CODE, but the value changes nothing, since the join
    // follows either way.
    std::int32_t ignored = 0;
    (void)client_.CloseCh(d.ch, &ignored);
  }
  // A call may have finished since the reap, but its thread is still joinable, so the flag is not
  // looked at here.
  for (Detached& d : detached_) d.thread.join();
  detached_.clear();
}

// The old connection is dropped before the new one is tried, so a false result leaves the proxy
// with no connection and not with the earlier one.
bool AmpProxy::connectEvents(AmpEventHandlers handlers) {
  disconnectEvents();
  if (!client_) return false;
  auto sink = std::make_shared<link::control::AmpEventSink>();
  // Each event is counted as it reaches its handler, and while it runs.
  const auto counted = [this](auto handler) {
    // The handler is copied into the wrapper, so the caller's AmpEventHandlers need not outlive
    // this call. The proxy is held only as a pointer.
    return [this, handler](auto... args) {
      ++eventsTaken_;
      ++eventsRunning_;
      // The destructor lowers the count on each way out, a throwing handler included. When a
      // handler pumps messages and a second event arrives inside it, eventsRunning_ goes 1, 2, 1,
      // 0.
      struct Leave {
        int& running;
        ~Leave() { --running; }
      } leave{eventsRunning_};
      // Calling an empty std::function throws, so this test is what makes each handler optional.
      // An event without a handler is still counted.
      if (handler) handler(args...);
    };
  };
  // The handlers are in place before advise, so an event that fires as soon as the connection
  // exists finds them.
  sink->onDataRecieved = counted(handlers.dataRecieved);
  sink->onCyclicRecieved = counted(handlers.cyclicRecieved);
  sink->onOnError = counted(handlers.onError);
  automation::ConnectionPoint::Cookie cookie = 0;
  // The members are set only after advise has succeeded, which keeps eventsConnected() false after
  // a failure; the new sink is then just let go.
  if (automation::failed(client_.advise(sink, &cookie))) return false;
  sink_ = std::move(sink);
  eventCookie_ = cookie;
  return true;
}

// Can be repeated: the first call leaves an empty sink and cookie 0, and the test then skips
// unadvise. The state is cleared whatever unadvise reports.
void AmpProxy::disconnectEvents() {
  if (sink_ && eventCookie_ != 0) (void)client_.unadvise(eventCookie_);
  sink_.reset();
  eventCookie_ = 0;
}

// A synchronous drive command: `call` gets the tail's outputs and the prompt.
template <class Call>
std::string AmpProxy::sync(ErrorTail& tail, Call call) {
  // The six pointers passed below are what the wrappers receive as their out pack, so their order
  // must match the end of the parameter list of each client member called through sync.
  std::u16string prompt;
  const HResult hr = call(&tail.top, &tail.main, &tail.sub, &tail.key, &tail.ret, &prompt);
  if (automation::failed(hr)) {
    // top, main and sub keep the caller's values, but the key is zeroed so that one left in a
    // reused tail is not taken for a new one.
    tail.key = 0;
    tail.ret = amp::RET_NG;
    return {};
  }
  // A call that went through can still carry a refusal in tail.ret, and its text is returned all
  // the same, so callers judge the outcome by tail.ret and not by the text.
  return utf8(prompt);
}

// An event-style start: `call` gets the key output and the RET_CODE retval.
template <class Call>
std::int32_t AmpProxy::start(std::int32_t& key, Call call) {
  // Preset to RET_NG, so a control that reports success without writing its retval does not read
  // as success.
  std::int32_t ret = amp::RET_NG;
  const HResult hr = call(&key, &ret);
  if (automation::failed(hr)) {
    // Only a failed call zeroes the key. When the call goes through but the RET_CODE is an error,
    // the key is whatever the control left in it.
    key = 0;
    return amp::RET_NG;
  }
  return ret;
}

// A member whose retval is its RET_CODE.
template <class Call>
std::int32_t AmpProxy::code(Call call) {
  std::int32_t ret = amp::RET_NG;
  const HResult hr = call(&ret);
  // A failed HRESULT outranks the retval: even a code written before the failure is replaced by
  // RET_NG.
  return automation::failed(hr) ? amp::RET_NG : ret;
}

bool AmpProxy::putCycleTime(std::int32_t ms) { return automation::succeeded(client_.put_CycleTime(ms)); }
bool AmpProxy::putBaudRate(std::int32_t baud) { return automation::succeeded(client_.put_BaudRate(baud)); }

std::int32_t AmpProxy::OpenPort(std::int32_t hPort) {
  // OpenPort on an open port closes it first: a call given up on ends before.
  settleDetached();
  return code([&](std::int32_t* r) { return client_.OpenPort(hPort, r); });
}
std::int32_t AmpProxy::ClosePort() {
  // As in OpenPort, the detached threads are joined while the port is still open, so none of them
  // is left calling into a closed one.
  settleDetached();
  return code([&](std::int32_t* r) { return client_.ClosePort(r); });
}
std::int32_t AmpProxy::OpenCh(std::int32_t hCh) {
  return code([&](std::int32_t* r) { return client_.OpenCh(hCh, r); });
}
// Closes the channel without joining anything: a detached call on it stays listed until a later
// reap or settle.
std::int32_t AmpProxy::CloseCh(std::int32_t hCh) {
  return code([&](std::int32_t* r) { return client_.CloseCh(hCh, r); });
}
// RET_NG can come from the control or from a call that never went through; the result does not
// tell the two apart.
std::int32_t AmpProxy::GetCommandStatus(std::int32_t hCh, std::int32_t hType) {
  return code([&](std::int32_t* r) { return client_.GetCommandStatus(hCh, hType, r); });
}
std::int32_t AmpProxy::GetResultCode(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount) {
  return code([&](std::int32_t* r) { return client_.GetResultCode(hCh, hKeyCode, wCount, r); });
}

// Written out by hand because none of the adapters fits: the RET_CODE goes to the caller's
// variable and there is no error tail.
std::string AmpProxy::GetResultData2(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, ResultData& d,
                                     std::int32_t& hpRetCode) {
  std::u16string buffer;
  const HResult hr = client_.GetResultData2(hCh, hKeyCode, wCount, &d.type, &d.comNo, &d.d1, &d.d2, &d.d3, &d.d4,
                                            &d.w1, &d.w2, &d.w3, &d.w4, &d.w5, &hpRetCode, &buffer);
  if (automation::failed(hr)) {
    // Only the result code is forced here. d may still hold the values of an earlier read, so
    // callers look at hpRetCode before they use it.
    hpRetCode = amp::RET_NG;
    return {};
  }
  return utf8(buffer);
}

// Follows GetResultData2: after a failed call the command number and the three codes are those the
// caller passed in, and only hpRetCode shows it.
std::string AmpProxy::GetErrorInfo(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount,
                                   std::int32_t& wpComNo, std::int16_t& hpTopCode, std::int16_t& hpMainCode,
                                   std::int16_t& hpSubCode, std::int32_t& hpRetCode) {
  std::u16string prompt;
  const HResult hr = client_.GetErrorInfo(hCh, hKeyCode, wCount, &wpComNo, &hpTopCode, &hpMainCode, &hpSubCode,
                                          &hpRetCode, &prompt);
  if (automation::failed(hr)) {
    hpRetCode = amp::RET_NG;
    return {};
  }
  return utf8(prompt);
}

std::string AmpProxy::Init(std::int32_t hCh, ErrorTail& tail) {
  // The pattern of the synchronous wrappers: the lambda puts the command's own arguments first and
  // lets out expand to sync's pointers for top, main, sub, key, ret and the prompt.
  return sync(tail, [&](auto... out) { return client_.Init(hCh, out...); });
}

// A result of 0 means either an empty queue or a failed call.
std::int32_t AmpProxy::GetEventQue() {
  std::int32_t size = 0;
  const HResult hr = client_.GetEventQue(&size);
  return automation::failed(hr) ? 0 : size;
}

std::int32_t AmpProxy::ExecTextCommandEv(std::int32_t hCh, std::string_view csCommand, std::int32_t& hpKeyCode) {
  // Kept in a named local because the lambda refers to it by reference, and it has to live until
  // start returns.
  const std::u16string command = utf16(csCommand);
  return start(hpKeyCode, [&](auto... out) { return client_.ExecTextCommandEv(hCh, command, out...); });
}

// There is no RET_CODE to ask, so an empty string may be an empty text or a failed call.
std::string AmpProxy::CommandB2T(std::int32_t hCh, std::int32_t hKeyCode) {
  std::u16string text;
  const HResult hr = client_.CommandB2T(hCh, hKeyCode, &text);
  return automation::failed(hr) ? std::string() : utf8(text);
}

// The control writes straight into the caller's variable. After a failed call wpT0 still holds its
// old value, so tail.ret has to be checked before it is used.
std::string AmpProxy::GetT0(std::int32_t hCh, std::int32_t& wpT0, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetT0(hCh, &wpT0, out...); });
}
std::string AmpProxy::SetT0(std::int32_t hCh, std::int32_t wT0, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.SetT0(hCh, wT0, out...); });
}
// The three bo arguments are plain integers handed on unchanged; nothing here narrows them to 0 or
// 1.
std::string AmpProxy::SetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t wData, std::int32_t boNoOpt,
                               std::int32_t boDataMode, std::int32_t boDataOpt, ErrorTail& tail) {
  return sync(tail,
              [&](auto... out) { return client_.SetParam(hCh, wNo, wData, boNoOpt, boDataMode, boDataOpt, out...); });
}
std::string AmpProxy::GetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                               std::int32_t& hpExp, std::int32_t& wpData, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetParam(hCh, wNo, boOpt, &hpCount, &hpExp, &wpData, out...); });
}
std::string AmpProxy::ResetError(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.ResetError(hCh, out...); });
}
std::string AmpProxy::ChangeMode(std::int32_t hCh, std::int32_t hAuth, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.ChangeMode(hCh, hAuth, out...); });
}
std::string AmpProxy::AdjustLimit(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.AdjustLimit(hCh, out...); });
}
std::string AmpProxy::RegistParam(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.RegistParam(hCh, out...); });
}
std::string AmpProxy::GetVersion(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetVersion(hCh, out...); });
}
std::string AmpProxy::GetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                               std::int32_t& wpSubCode, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetError(hCh, &bopExist, &wpMainCode, &wpSubCode, out...); });
}
// Has the same outputs as GetError. A caller that loops with one set of variables must test
// tail.ret before bopExist, because a failed call leaves the previous entry in place and it would
// be read again.
std::string AmpProxy::GetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                   std::int32_t& wpSubCode, ErrorTail& tail) {
  return sync(tail,
              [&](auto... out) { return client_.GetErrorNext(hCh, &bopExist, &wpMainCode, &wpSubCode, out...); });
}
std::string AmpProxy::GetErrorHisDirect(std::int32_t hCh, std::int16_t hNo, std::int16_t& hpCount,
                                        std::int32_t& wpMainCode, std::int32_t& wpSubCode, std::int16_t& hpTime,
                                        ErrorTail& tail) {
  return sync(tail, [&](auto... out) {
    return client_.GetErrorHisDirect(hCh, hNo, &hpCount, &wpMainCode, &wpSubCode, &hpTime, out...);
  });
}
std::string AmpProxy::GetBaseString(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetBaseString(hCh, out...); });
}
std::string AmpProxy::GetAdjustString(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetAdjustString(hCh, out...); });
}
std::string AmpProxy::ResetHold(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.ResetHold(hCh, out...); });
}
std::string AmpProxy::ResetServo(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.ResetServo(hCh, out...); });
}
std::string AmpProxy::ChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wParam, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.ChangeMotorless(hCh, boPower, wParam, out...); });
}
std::string AmpProxy::ReferMotorless(std::int32_t hCh, std::int32_t& bopMotorless, std::int32_t& bopPower,
                                     std::int32_t& wpParam, ErrorTail& tail) {
  return sync(tail,
              [&](auto... out) { return client_.ReferMotorless(hCh, &bopMotorless, &bopPower, &wpParam, out...); });
}
std::string AmpProxy::GetIOInit(std::int32_t hCh, std::int32_t& wpMap1, std::int32_t& wpMap2, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetIOInit(hCh, &wpMap1, &wpMap2, out...); });
}
std::string AmpProxy::SetIOInit(std::int32_t hCh, std::int32_t wMap1, std::int32_t wMap2, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.SetIOInit(hCh, wMap1, wMap2, out...); });
}
std::string AmpProxy::GetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int32_t wPBlockNo,
                                  std::int32_t wPBitNo, std::int16_t& hAssign, std::int32_t& wpLBlockNo,
                                  std::int32_t& wpLBitNo, ErrorTail& tail) {
  return sync(tail, [&](auto... out) {
    return client_.GetIOAssign(hCh, boIO, boMode, wPBlockNo, wPBitNo, &hAssign, &wpLBlockNo, &wpLBitNo, out...);
  });
}
std::string AmpProxy::StartIOAssign(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.StartIOAssign(hCh, out...); });
}
// The argument order differs from GetIOAssign: hAssign is an input here and stands before the
// block and bit numbers. As all of these are integers, the compiler accepts swapped ones.
std::string AmpProxy::SetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hAssign,
                                  std::int32_t wPBlockNo, std::int32_t wPBitNo, std::int32_t wLBlockNo,
                                  std::int32_t wLBitNo, ErrorTail& tail) {
  return sync(tail, [&](auto... out) {
    return client_.SetIOAssign(hCh, boIO, boMode, hAssign, wPBlockNo, wPBitNo, wLBlockNo, wLBitNo, out...);
  });
}
// The proxy keeps no state between StartIOAssign, SetIOAssign and this call, so their order is up
// to the caller.
std::string AmpProxy::RegistIOAssign(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.RegistIOAssign(hCh, out...); });
}
std::string AmpProxy::GetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t& wpMap1, std::int32_t& wpMap2,
                                 ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.GetIOLogic(hCh, boIO, &wpMap1, &wpMap2, out...); });
}
std::string AmpProxy::SetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t wMap1, std::int32_t wMap2,
                                 ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.SetIOLogic(hCh, boIO, wMap1, wMap2, out...); });
}
std::string AmpProxy::GetIOCount(std::int32_t hCh, std::int16_t& hpInBits, std::int16_t& hpOutBits,
                                 std::int16_t& hpInRegs, std::int16_t& hpOutRegs, ErrorTail& tail) {
  return sync(tail, [&](auto... out) {
    return client_.GetIOCount(hCh, &hpInBits, &hpOutBits, &hpInRegs, &hpOutRegs, out...);
  });
}
std::string AmpProxy::SetTable(std::int32_t hCh, std::int32_t wNo, std::int16_t hReg, std::int16_t hParam0,
                               std::int32_t wParam1, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.SetTable(hCh, wNo, hReg, hParam0, wParam1, out...); });
}
std::string AmpProxy::SecretParam(std::int32_t hCh, std::int16_t hMode, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.SecretParam(hCh, hMode, out...); });
}
std::string AmpProxy::PSDR(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.PSDR(hCh, out...); });
}
// The number asked for goes in by value and wpNo comes back on its own, so the caller can compare
// the two. CMR has the same shape.
std::string AmpProxy::BPR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpNo, std::int32_t& wpData,
                          std::int32_t& hpExp, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.BPR(hCh, wNo, &wpNo, &wpData, &hpExp, out...); });
}
std::string AmpProxy::GetDrvCondition(std::int32_t hCh, std::int32_t wOpt, std::int32_t& wpSts0,
                                      std::int32_t& wpSts1, std::int32_t& wpSts2, std::int32_t& wpSts3,
                                      ErrorTail& tail) {
  return sync(tail, [&](auto... out) {
    return client_.GetDrvCondition(hCh, wOpt, &wpSts0, &wpSts1, &wpSts2, &wpSts3, out...);
  });
}
std::string AmpProxy::CMR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpNo, std::int32_t& wpData,
                          std::int32_t& hpExp, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.CMR(hCh, wNo, &wpNo, &wpData, &hpExp, out...); });
}
std::string AmpProxy::RealtimeStop(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.RealtimeStop(hCh, out...); });
}
std::string AmpProxy::CaptureStop(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.CaptureStop(hCh, out...); });
}
std::string AmpProxy::CaptureSetCh(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2,
                                   std::int32_t wChSrc3, std::int32_t wChSrc4, std::int32_t wChMode,
                                   ErrorTail& tail) {
  return sync(tail, [&](auto... out) {
    return client_.CaptureSetCh(hCh, wChSrc1, wChSrc2, wChSrc3, wChSrc4, wChMode, out...);
  });
}
// Five arguments of one type stand in a row, so a changed order compiles without complaint; keep
// it equal to the client's.
std::string AmpProxy::CaptureSetTrigger(std::int32_t hCh, std::int32_t hMode, std::int32_t hChNo, std::int32_t hEdge,
                                        std::int32_t hStyle, std::int32_t wLevel, ErrorTail& tail) {
  return sync(tail, [&](auto... out) {
    return client_.CaptureSetTrigger(hCh, hMode, hChNo, hEdge, hStyle, wLevel, out...);
  });
}
std::string AmpProxy::CaptureLogStart(std::int32_t hCh, std::int32_t wCount, std::int32_t wTrigger,
                                      std::int32_t wInterval, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.CaptureLogStart(hCh, wCount, wTrigger, wInterval, out...); });
}
// hpStatus keeps its old value after a failed call, so a loop that waits for a certain status must
// also watch tail.ret or it may never end.
std::string AmpProxy::CaptureLogStatus(std::int32_t hCh, std::int16_t& hpStatus, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.CaptureLogStatus(hCh, &hpStatus, out...); });
}
std::string AmpProxy::CaptureLogStop(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.CaptureLogStop(hCh, out...); });
}
std::string AmpProxy::FFTLogStop(std::int32_t hCh, ErrorTail& tail) {
  return sync(tail, [&](auto... out) { return client_.FFTLogStop(hCh, out...); });
}

// The pattern of the starts: out expands to just two pointers, the key and then the RET_CODE. The
// data and cyclic events carry a channel and a key as well.
std::int32_t AmpProxy::ParamStart(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.ParamStart(hCh, out...); });
}
std::int32_t AmpProxy::MonitorStart(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.MonitorStart(hCh, out...); });
}
std::int32_t AmpProxy::TableStart(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.TableStart(hCh, out...); });
}
std::int32_t AmpProxy::ParamInfoStart(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.ParamInfoStart(hCh, out...); });
}
std::int32_t AmpProxy::GetErrorQue(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.GetErrorQue(hCh, out...); });
}
std::int32_t AmpProxy::GetErrorHistory(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.GetErrorHistory(hCh, out...); });
}
std::int32_t AmpProxy::FFTLogStart(std::int32_t hCh, std::int32_t w1Hz, std::int32_t w1KHz, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.FFTLogStart(hCh, w1Hz, w1KHz, out...); });
}
std::int32_t AmpProxy::CaptureStart(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.CaptureStart(hCh, out...); });
}
std::int32_t AmpProxy::RealtimeStart(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2,
                                     std::int32_t wChSrc3, std::int32_t wChSrc4, std::int32_t& key) {
  return start(key, [&](auto... out) {
    return client_.RealtimeStart(hCh, wChSrc1, wChSrc2, wChSrc3, wChSrc4, out...);
  });
}
// hNo is 16 bits wide, so a larger number is cut down at the call: 65537 would arrive as 1.
std::int32_t AmpProxy::MoveStartEv(std::int32_t hCh, std::int16_t hNo, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.MoveStartEv(hCh, hNo, out...); });
}
// Names the motion by channel alone and hands out a key of its own, as MoveStopEv does. Passing
// the variable that holds the key from MoveStartEv would overwrite that key.
std::int32_t AmpProxy::MoveAbortEv(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.MoveAbortEv(hCh, out...); });
}
std::int32_t AmpProxy::MoveStopEv(std::int32_t hCh, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.MoveStopEv(hCh, out...); });
}
std::int32_t AmpProxy::MoveJogEv(std::int32_t hCh, std::int32_t hDir, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.MoveJogEv(hCh, hDir, out...); });
}
// RET_NG may also mean that the call itself failed, so it does not tell whether the control acted
// on the request.
std::int32_t AmpProxy::ServoControlEv(std::int32_t hCh, std::int32_t boControl, std::int32_t& key) {
  return start(key, [&](auto... out) { return client_.ServoControlEv(hCh, boControl, out...); });
}

}  // namespace tev::shell
