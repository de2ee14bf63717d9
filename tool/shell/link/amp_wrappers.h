#pragma once
// The link wrappers: how every window of the tool reaches the drive, through
// the program context's LinkWrappers (context.wrappers). Each
// wrapper calls one member of the main window's link control (cAmp()) by
// DISPID, with the same rules for all callers:
//   - a busy check first: GetCommandStatus(channel, TRANSIENT, or CYCLIC for
//     the stream starts); a busy channel sends nothing and gives -1 (or an
//     empty text with -1 in the caller's return code);
//   - the oscilloscope and sweep wrappers instead wait for a free channel in
//     50 ms steps, letting window events run, and give up with -4 (RET_TIMEOUT)
//     after 3000 ms (61 asks);
//   - the drive's error codes go to the context's last-error codes (registers);
//   - wrappers marked "refresh" read the three status registers again after
//     the call, whatever its outcome;
//   - after the call they let pending window events run once (all but
//     wAmpGetParamNoDoEvents); a wrapper that stops at its busy check returns
//     at once.
// Wrappers marked "in use" send their command to the channel in use
// (settings.wActiveCh) and ask the busy check about their channel
// argument, which every caller passes as the channel in use.
//
// The event-style starts take the window that receives the answers first and
// register it with the context's answer router (answer_router.h).
//
// Results are the control's RET_CODE (0 success) unless said otherwise.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tool/shell/amp/amp_proxy.h"
#include "tool/ui/drive_receiver.h"

namespace tev::shell {

class ProgramContext;

// Busy wait of the waiting wrappers.
inline constexpr int kBusyWaitStepMs = 50;
inline constexpr int kBusyWaitLimitMs = 3000;
// The waiting wrappers' look at their member's answer while events run.
inline constexpr int kAnswerWaitStepMs = 2;
// The longest wait for the control's events pending at a call's return.
inline constexpr int kPendingEventsLimitMs = 1000;

// The stop of a running stream: the realtime stream's (RealtimeStop) or the
// frequency-response sweep's (FFTLogStop).
enum class StreamStop { Realtime, Sweep };

// A stop that runs on a thread of its own, which nobody waits for: `done`
// turns true once the member has returned, with its RET_CODE in `ret`
// (written first). W: the call's thread; R: any thread, after `done`.
struct DetachedStop {
  std::atomic<std::int32_t> ret{amp::RET_NG};
  std::atomic<bool> done{false};
};
// A call of a job answered within this time runs as a call made without
// drive work does; a slower one lets window events run while it waits.
inline constexpr int kQuickAnswerMs = 20;

// The derivations on a text or value, for the readers and their tests.
std::int32_t driveFamilyOfBaseString(std::string_view base);
std::int32_t driveInterfaceOfBaseString(std::string_view base);

// The wrappers over the program context's link control, status registers,
// answer router and settings. The context owns one (ProgramContext::wrappers).
class LinkWrappers {
 public:
  explicit LinkWrappers(ProgramContext& context) : context_(context) {}
  LinkWrappers(const LinkWrappers&) = delete;
  LinkWrappers& operator=(const LinkWrappers&) = delete;

  // Direct wrappers (no busy check).
  std::int32_t wAmpOpenPort(std::int32_t hPort);
  std::int32_t wAmpClosePort();
  std::int32_t wAmpOpenCh(std::int32_t hCh);
  std::int32_t wAmpCloseCh(std::int32_t hCh);
  std::string csAmpCommandB2T(std::int32_t hCh, std::int32_t hKeyCode);

  // Synchronous wrappers with the RET_CODE as result.
  std::int32_t wAmpGetT0(std::int32_t hCh, std::int32_t& wpT0);
  std::int32_t wAmpSetT0(std::int32_t hCh, std::int32_t wT0);
  std::int32_t wAmpChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wParam);  // refresh
  std::int32_t wAmpResetError(std::int32_t hCh);                                                   // refresh
  std::int32_t wAmpRegistParam(std::int32_t hCh);                                                  // refresh
  std::int32_t wAmpGetIOCount(std::int32_t hCh, std::int16_t& hpInBits, std::int16_t& hpOutBits,
                              std::int16_t& hpInRegs, std::int16_t& hpOutRegs);
  // In use. The logical block and bit come back narrowed to 16 bits.
  std::int32_t wAmpGetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hPBlockNo,
                               std::int16_t hPBitNo, std::int16_t& hAssign, std::int16_t& hLBlockNo,
                               std::int16_t& hLBitNo);
  std::int32_t wAmpStartIOAssign(std::int32_t hCh);                          // in use
  std::int32_t wAmpRegistIOAssign(std::int32_t hCh);                         // in use, refresh
  std::int32_t wAmpGetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t& wpMap1,
                              std::int32_t& wpMap2);                         // in use
  std::int32_t wAmpGetIOInit(std::int32_t& wpMap1, std::int32_t& wpMap2);   // in use (no channel argument)
  std::int32_t wAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                            std::int32_t& hpExp, std::int32_t& wpData);      // in use
  std::int32_t wAmpGetParamNoDoEvents(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int16_t& hpCount,
                                      std::int32_t& hpExp, std::int32_t& wpData);
  std::int32_t wAmpSecretParam(std::int32_t hCh, std::int16_t hMode);   // in use, refresh; 1 open, 0 close
  std::int32_t wAmpChangeMode(std::int32_t hCh, std::int32_t hAuth);    // in use, refresh
  std::int32_t wAmpAdjustLimit(std::int32_t hCh);                       // in use, refresh
  std::int32_t wAmpBPR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpData, std::int32_t& hpExp);  // in use
  std::int32_t wAmpCMR(std::int32_t hCh, std::int32_t wNo, std::int32_t& wpData, std::int32_t& hpExp);  // in use
  // The drive's condition words (option `wOpt`).
  std::int32_t wAmpGetDrvCondition(std::int32_t hCh, std::int32_t wOpt, std::int32_t& wpSts0, std::int32_t& wpSts1,
                                   std::int32_t& wpSts2, std::int32_t& wpSts3);
  std::int32_t wAmpInit(std::int32_t hCh);                              // in use
  // ReferMotorless: sets boMotorless, boMotorlessNoPower and wMotorlessLoad,
  // and marks them read from the drive (motorlessRead).
  std::int32_t GetMotorless(std::int32_t hCh);

  // Synchronous wrappers with the prompt text as result and the RET_CODE in
  // hpRetCode.
  std::string csAmpResetHold(std::int32_t hCh, std::int32_t& hpRetCode);   // refresh
  std::string csAmpResetServo(std::int32_t hCh, std::int32_t& hpRetCode);  // refresh
  // RegistParam with the drive's prompt text, for a caller that reports a refusal.
  std::string csAmpRegistParam(std::int32_t hCh, std::int32_t& hpRetCode);  // refresh
  std::string csAmpSetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t wData, std::int32_t boNoOpt,
                            std::int32_t boDataMode, std::int32_t boDataOpt, std::int32_t& hpRetCode);
  std::string csAmpSetIOAssign(std::int32_t hCh, std::int32_t boIO, std::int32_t boMode, std::int16_t hAssign,
                               std::int16_t hPBlockNo, std::int16_t hPBitNo, std::int16_t hLBlockNo,
                               std::int16_t hLBitNo, std::int32_t& hpRetCode);  // in use
  std::string csAmpSetIOLogic(std::int32_t hCh, std::int32_t boIO, std::int32_t wMap1, std::int32_t wMap2,
                              std::int32_t& hpRetCode);  // in use, refresh
  std::string csAmpSetIOInit(std::int32_t wMap1, std::int32_t wMap2, std::int32_t& hpRetCode);  // in use, refresh
  std::string csAmpSetTable(std::int32_t hCh, std::int32_t wNo, std::int16_t hReg, std::int16_t hParam0,
                            std::int32_t wParam1, std::int32_t& hpRetCode);  // in use, refresh
  std::string csAmpGetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                            std::int32_t& wpSubCode, std::int32_t& hpRetCode);  // in use
  std::string csAmpGetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                std::int32_t& wpSubCode, std::int32_t& hpRetCode);  // in use
  std::string csAmpGetErrorHisDirect(std::int32_t hCh, std::int16_t hNo, std::int16_t& hpCount,
                                     std::int32_t& wpMainCode, std::int32_t& wpSubCode, std::int16_t& hpTime,
                                     std::int32_t& hpRetCode);  // in use
  // GetParam with its RET_CODE, for a caller that must tell a failed read
  // from a value: -1 when the channel is busy (format and value untouched).
  std::string csAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int32_t& hpExp,
                            std::int32_t& wpData, std::int32_t& hpRetCode);  // in use
  // Sets hpRetCode to -1 before its one busy check.
  std::string csAmpRealtimeStop(std::int32_t hCh, std::int32_t& hpRetCode);
  // The stops of streams (csAmpRealtimeStop, csAmpCaptureStop,
  // csAmpCaptureLogStop, csAmpFFTLogStop) go one at a time: while a stop of
  // the same kind on the same channel is on its way (its call has not
  // returned, also when its wrapper gave up on it), a second one sends
  // nothing and gives -4 (RET_TIMEOUT) and an empty text at once.

  // Synchronous wrappers with the prompt text as their only result (empty when
  // the channel is busy).
  std::string csAmpGetVersion(std::int32_t hCh);
  std::string csAmpPSDR(std::int32_t hCh);
  std::string csAmpGetParam(std::int32_t hCh, std::int32_t wNo, std::int32_t boOpt, std::int32_t& hpExp,
                            std::int32_t& wpData);  // in use
  // In use; also keeps the text in csDriveName, whatever the outcome.
  std::string csAmpGetBaseString(std::int32_t hCh);
  std::string csAmpGetAdjustString(std::int32_t hCh);  // in use

  // Waiting wrappers of the oscilloscope and the sweep: hpRetCode -1, then the
  // busy wait; -4 and an empty text when it gives up, or when the drive has
  // not answered the call 3000 ms after it went out (window events run
  // meanwhile).
  std::string csAmpCaptureSetCh(std::int32_t hCh, std::int32_t wChSrc1, std::int32_t wChSrc2, std::int32_t wChSrc3,
                                std::int32_t wChSrc4, std::int32_t wChMode, std::int32_t& hpRetCode);
  std::string csAmpCaptureSetTrigger(std::int32_t hCh, std::int16_t hMode, std::int16_t hChNo, std::int16_t hEdge,
                                     std::int16_t hStyle, std::int32_t wLevel, std::int32_t& hpRetCode);
  std::string csAmpCaptureLogStart(std::int32_t hCh, std::int32_t wCount, std::int32_t wTrigger,
                                   std::int32_t wInterval, std::int32_t& hpRetCode);
  std::string csAmpCaptureLogStop(std::int32_t hCh, std::int32_t& hpRetCode);
  std::string csAmpCaptureLogStatus(std::int32_t hCh, std::int16_t& hpStatus, std::int32_t& hpRetCode);
  std::string csAmpCaptureStop(std::int32_t hCh, std::int32_t& hpRetCode);
  std::string csAmpFFTLogStop(std::int32_t hCh, std::int32_t& hpRetCode);

  // Event-style starts: -1 when the single busy check finds the channel busy, -4
  // when a busy wait gives up, else the member's RET_CODE.
  std::int32_t wAmpExecTextCommandEv(ui::DriveReceiver& window, std::int32_t hCh, std::string_view csCommand);
  std::int32_t wAmpParamStart(ui::DriveReceiver& window, std::int32_t hCh);
  std::int32_t wAmpMonitorStart(ui::DriveReceiver& window, std::int32_t hCh);
  std::int32_t wAmpTableStart(ui::DriveReceiver& window, std::int32_t hCh);
  std::int32_t wAmpParamInfoStart(ui::DriveReceiver& window, std::int32_t hCh);
  std::int32_t wAmpGetErrorQue(ui::DriveReceiver& window, std::int32_t hCh);
  std::int32_t wAmpGetErrorHistory(ui::DriveReceiver& window, std::int32_t hCh);
  std::int32_t wAmpFFTLogStart(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t w1Hz, std::int32_t w1KHz);
  std::int32_t wAmpCaptureStart(ui::DriveReceiver& window, std::int32_t hCh);  // busy wait
  std::int32_t wAmpRealtimeStart(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t wChSrc1,
                                 std::int32_t wChSrc2, std::int32_t wChSrc3, std::int32_t wChSrc4);  // busy wait
  std::int32_t wAmpMoveStartEv(ui::DriveReceiver& window, std::int32_t hCh, std::int16_t hNo);      // in use
  std::int32_t wAmpMoveAbortEv(ui::DriveReceiver& window, std::int32_t hCh);                        // in use
  std::int32_t wAmpMoveStopEv(ui::DriveReceiver& window, std::int32_t hCh);                         // in use
  std::int32_t wAmpMoveJogEv(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t hDir);       // in use
  std::int32_t wAmpServoControlEv(ui::DriveReceiver& window, std::int32_t hCh, std::int32_t boControl);  // in use

  // Derived readers.
  // OpenCh, command status, base string, CloseCh: the drive's base string, or
  // empty with hpRetCode -5 (RET_OPEN_ERR) when the channel does not open or
  // names no drive, -1 while busy, or the read's code.
  std::string csAmpProbeCh(std::int32_t hCh, std::int32_t& hpRetCode);
  // From the base string: 0 "j6", 1 "l6", 2 "n6" at characters 5-6; -1 else.
  std::int32_t wGetDriveFamily(std::int32_t hCh);
  // Character 18 of the base string: "c" 1, "p" 2, "m" 3, other 0; -1 failed.
  std::int32_t wGetDriveInterface(std::int32_t hCh);
  // Bit 2 of base parameter 50; -1 failed.
  std::int32_t wGetMotorType(std::int32_t hCh);
  // Base parameter 0: 0 or 1, else -1.
  std::int32_t wGetDriveKind(std::int32_t hCh);

  // Status readers: read drive value 320, 321 or 322 into wStatusReg1..3 and
  // redraw the status windows. The result is -1 while the channel is busy
  // (nothing read, the register keeps its value), else the read's RET_CODE: a
  // failed read is a failure, never a fresh register.
  std::int32_t GetStatusReg1(std::int32_t hCh);
  std::int32_t GetStatusReg2(std::int32_t hCh);
  std::int32_t GetStatusReg3(std::int32_t hCh);
  // The three in order; 0 only when all three were read.
  std::int32_t GetStatusRegAll(std::int32_t hCh);

  // GetCommandStatus: RET_OK when a request could go out on `hCh` now, else
  // busy (-1). A channel that has failed may answer either: a request there
  // fails at once, unsent, with the channel's failure code.
  std::int32_t channelStatus(std::int32_t hCh, std::int32_t mode = amp::TRANSIENT);
  // A stream holds `hCh`: a request could go out, a stream start could not
  // (the link takes one stream per channel). So a start the busy check
  // refused (-1) is told from one that found every key busy: the drive still
  // sends a stream, one whose end never came.
  bool streamHolds(std::int32_t hCh);
  // The link to the drive on `hCh` is known lost: the main window knows it
  // (the channel or port closed, Init awaited), a call of the wrappers met
  // it, or the channel has failed since: the control's events pending now
  // are let run first (a stream it ended as the drive fell silent or
  // restarted gets its last record before the failure's error event), which
  // lets window events run. A report that must say whether the link was lost
  // asks here, never the main window's flags alone. Inside a handler of the
  // link's events the events behind it cannot run yet: such a handler posts
  // its decision (ui::whenLinkFailureKnown).
  bool linkLost(std::int32_t hCh);

  // The control's OnError: the channel `hCh` failed with `code`. On the
  // channel in use it is kept as the link's failure (wLastLinkFailure) until
  // a call is answered again. The wrappers let the events pending at a
  // call's return run before they return (the control counts a failure's
  // event before the call that meets it returns), so a caller knows of a
  // link that failed right after the drive's answer before it sends more.
  void linkFailed(std::int32_t hCh, std::int32_t code);

  // The stop of a stream started on a thread of its own; the call returns
  // at once, before the drive has answered (a drive may hold the answer of
  // a stalled stream's stop for the link's whole busy bound). No busy check,
  // no message pass, and the last-error codes stay as they are: a failed
  // link reaches the program through its error event. The program's stop
  // keeper sends these (stop_keeper.h).
  std::shared_ptr<const DetachedStop> startStreamStop(StreamStop kind, std::int32_t hCh);

  // The status registers back to 0, as when no drive has been read (and
  // register 1 marked unread): the connection has ended or a new one starts,
  // and no window may decide on a former drive's state.
  void vClearStatusRegisters();

 private:
  // The steps every wrapper shares (wrapper_steps.h).
  enum class After {
    Nothing,  // no message pass (wAmpGetParamNoDoEvents)
    Pass,     // one message pass
    Refresh,  // the three status registers again, then one message pass
  };
  enum class Busy { CheckOnce, Wait };

  std::int32_t channelInUse() const;
  bool isBusy(std::int32_t hCh, std::int32_t mode = amp::TRANSIENT);
  bool waitUntilFree(std::int32_t hCh, std::int32_t mode);
  ErrorTail lastCodes() const;
  // `failuresBefore`: linkFailuresHeard_ when the call began.
  void keepCodes(const ErrorTail& tail, std::uint64_t failuresBefore);
  // Lets the control's events that were pending when the call returned run
  // (a bounded wait), then window events once.
  void takePendingEvents();
  void messagePass();
  void finish(After after, std::int32_t refreshCh);
  // Makes the control's call `fn` on `hCh`: while drive work runs, a call the
  // drive is slow to answer lets window events run until it returns.
  template <class Fn>
  void carryOut(std::int32_t hCh, After after, Fn&& fn);
  template <class Call>
  std::int32_t codeCall(std::int32_t busyCh, After after, std::int32_t refreshCh, Call call);
  template <class Call>
  std::string promptCall(std::int32_t busyCh, std::int32_t& hpRetCode, After after, std::int32_t refreshCh, Call call);
  template <class Call>
  std::string textCall(std::int32_t busyCh, Call call);
  // `stop`: the member is the stop of a stream (its DISPID), 0 otherwise.
  template <class Call>
  std::string waitingCall(std::int32_t hCh, std::int32_t& hpRetCode, Call call, std::int16_t* status = nullptr,
                          amp::DispId stop = 0);
  // Whether a stop `member` on `hCh` is on its way (sent, its call not yet
  // returned, also when its wrapper gave up on it).
  bool stopOnItsWay(std::int32_t hCh, amp::DispId member);
  template <class Call>
  std::int32_t startCall(ui::DriveReceiver& window, std::int32_t busyCh, std::int32_t mode, Busy busy, bool raw,
                         std::int32_t ch, Call call);
  bool readBaseString(std::int32_t hCh, std::string& text);
  bool readBaseParam(std::int32_t hCh, std::int32_t no, std::int32_t& value);
  std::int32_t readStatus(std::int32_t hCh, std::int32_t number, std::int32_t& reg);
  void redrawStatusWindows();

  ProgramContext& context_;
  // The link failures the control has reported (linkFailed), counted.
  std::uint64_t linkFailuresHeard_ = 0;
  // One stop at a time for a stream: a second stop of the same stream would
  // go out on another key, and the drive would then hold two.
  struct StopOnItsWay {
    std::int32_t ch;
    amp::DispId member;
    std::shared_ptr<const std::atomic<bool>> returned;  // set once the call has returned
  };
  std::vector<StopOnItsWay> stopsOnTheirWay_;
};

}  // namespace tev::shell
