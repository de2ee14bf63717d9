#pragma once
// The connection sequence: turns an open port and a chosen channel into a
// drive connection in seventeen phases, as a state machine.
//
// Phases 1 to 16 run one after another in one flat loop (never nested):
//    1 lock the main window, show the progress window
//    2 reopen the port and open the channel
//    3 status register 1: bit 0 must be set           (fails with a text)
//    4 set the communication cycle T0                  (fails with a text)
//    5 read T0 back                                    (fails with a text)
//    6 identity, family, interface, motor type, kind; the family's definitions
//    7 base string   8 adjustment string   9 serial number
//   10 I/O counts    11 motor-less state               (fail quietly)
//   12 parameter-list upload      (protected-parameter mode on while status
//                                  bit 0x10, non-public parameters open, is clear)
//   13 parameter-information upload
//   14 monitor-list upload        (protected-parameter mode off again)
//   15 status words, drive kind value
//   16 connected
//   17 the abort phase: ends every failed or aborted run
// The three upload phases start a stream and wait for its last record, which
// arrives through onRecord() (the main window's RecvCycle). A wait ends with
// phase 17 when the stream is aborted (final -1) or when no record has come
// for `uploadTimeout` (a drive that fell silent); tick() checks the time. The
// waiting state is the only one with a time-out.
//
// A run starts with nothing known of a drive (its identity, motor-less state
// and status registers cleared), so that whatever it ends in, the main window
// shows the channel in use and only what was read from that channel's drive.
//
// A failed start-up check (phases 3 to 5) leaves restricted operation: the
// channel open, only the terminal usable, the connection-error window shown.
// A check whose request the drive did not answer at all says so in the error
// text, below its step label (message kMsgNoAnswer); the link control has then
// failed the channel (every later request on it fails until it is opened
// again), so restricted operation starts with the link marked for
// re-initialisation, as a link error while connected marks it, and Init is
// offered whichever moment the link's error event arrives.
// Every other failure and every abort leaves the connection inactive: the
// channel is closed and, when the sequence had switched the drive's protected
// parameters open, they are closed again. A port that phase 2 cannot open
// again (its device has gone) is reported to the host, which goes back to
// offline work.
//
// Re-entrancy: the wrappers let window events run, so records and timer ticks
// can arrive while a phase runs; they only set the pending input (the awaited
// upload done, or an abort), and the one running loop takes it: a pending
// abort runs phase 17 in place of the next phase, and a phase that started an
// upload goes on at once when the upload is already done.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "tool/services/model/io_model.h"
#include "tool/ui/drive_receiver.h"

namespace tev::shell {

class ProgramContext;

class SequenceHost {
 public:
  virtual ~SequenceHost() = default;
  // The lock phase (1): controls disabled, the progress window (caption text
  // 1113, bar maximum 14, value 0, boGet) shown over the main window, the
  // hourglass set.
  virtual void lockForSequence() = 0;
  // One step of the progress bar, then pending window events run.
  virtual void stepProgress() = 0;
  // The status-word phase (15): the bar full.
  virtual void fillProgress() = 0;
  // The status-word phase (15): the start/stop button reads stop.
  virtual void showStopCaption() = 0;
  // boGet cleared, the progress window unloaded, the normal pointer set.
  virtual void closeProgress() = 0;
  // The channel phase (2): channel 0 with the one-drive option on, else the
  // item data of the selected channel entry.
  virtual std::int32_t chosenChannel() = 0;
  // The identity phase (6): the family's variant parameter-definition file
  // (vLoadDefFile).
  virtual void loadVariantFile() = 0;
  // The identity phase (6): the family's definition files; false when one
  // failed (its message has been shown and the program ends).
  virtual bool reloadDefinitions() = 0;
  // The name labels show the channel in use and what this run read of its
  // drive, nothing of a former drive: before the connected phase enables the
  // window, and at the end of every failed run (after boChActive and
  // boTermOnly say what the run left) before the window is given back.
  virtual void showDriveName() = 0;
  // The connected phase (16): controls enabled, enable and menu rules, lamps,
  // focus.
  virtual void connectionReady() = 0;
  // After the connected phase: the main window no longer busy.
  virtual void connectionDone() = 0;
  // A failed start-up check: the connection-error window with `text`.
  virtual void showStartupFailure(const std::string& text) = 0;
  // The channel phase closed the port and could not open it again: no port is
  // open any more (called before restoreAfterFailure).
  virtual void portNotReopened() = 0;
  // Any other failure: focus, controls enabled, enable and menu rules.
  virtual void restoreAfterFailure() = 0;
  // The window that receives the upload records (the main window).
  virtual ui::DriveReceiver& uploadReceiver() = 0;
  // An upload phase waits for its stream: tick() checks the time-out from now
  // on, until boWaitUpload() is false again. Nothing needs ticks before.
  virtual void uploadWaitBegins() {}
};

class ConnectionSequence {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  enum class State {
    Idle,       // before a start, or after vInitReset
    Running,    // phases run in the loop
    Waiting,    // an upload phase waits for its stream
    Connected,  // phase 16 done
    Restricted, // a start-up check failed: restricted operation
    Inactive,   // ended without a connection (phase 17 or a quiet failure)
    Fatal,      // a definition file of the drive's family failed: the program ends
  };

  // The phases, as wInitPhase numbers them.
  static constexpr std::int32_t kPhaseLock = 1;
  static constexpr std::int32_t kPhaseOpenChannel = 2;
  static constexpr std::int32_t kPhaseCheckStatus = 3;
  static constexpr std::int32_t kPhaseSetT0 = 4;
  static constexpr std::int32_t kPhaseGetT0 = 5;
  static constexpr std::int32_t kPhaseIdentity = 6;
  static constexpr std::int32_t kPhaseBaseString = 7;
  static constexpr std::int32_t kPhaseAdjustString = 8;
  static constexpr std::int32_t kPhaseSerialNo = 9;
  static constexpr std::int32_t kPhaseIoCount = 10;
  static constexpr std::int32_t kPhaseMotorless = 11;
  static constexpr std::int32_t kPhaseParamList = 12;
  static constexpr std::int32_t kPhaseParamInfo = 13;
  static constexpr std::int32_t kPhaseMonitorList = 14;
  static constexpr std::int32_t kPhaseStatusWords = 15;
  static constexpr std::int32_t kPhaseConnected = 16;
  static constexpr std::int32_t kAbortPhase = 17;

  // Status register 1, bit 0: the drive is in its normal state (phase 3
  // requires it).
  static constexpr std::int32_t kStatusNormal = 0x1;
  // The line below a failed check's step label when the drive did not answer.
  static constexpr std::int32_t kMsgNoAnswer = 125;
  // Whether a link call's result says the drive did not answer (its answer,
  // or the acknowledgement of the request, never came).
  static bool noAnswer(std::int32_t rc);
  // Phase 10: the I/O bit counts a drive that reports none gets.
  static constexpr std::int16_t kDefaultInBitCount = model::IoModel::kDefaultInBitCount;
  static constexpr std::int16_t kDefaultOutBitCount = model::IoModel::kDefaultOutBitCount;

  static constexpr std::chrono::milliseconds kDefaultUploadTimeout{5000};

  ConnectionSequence(SequenceHost& host, ProgramContext& context, Clock clock = {});

  // vInitReset: phase 0, no upload waited for.
  void vInitReset();
  // ChannelOnOff's start: reset, then the first phase.
  void start();
  // vInitAbort: phase 17 now (a stream aborted, the program closing).
  void abort();

  // A record of one of the three uploads (the main window's RecvCycle).
  void onRecord(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                const ui::DriveAnswer& answer);
  // Checks the upload time-out.
  void tick();

  State state() const { return state_; }
  std::int32_t wInitPhase() const { return phase_; }
  bool boWaitUpload() const { return state_ == State::Waiting; }
  bool boHiddenParamOn() const { return hiddenParamOn_; }
  // The error text of the last run ("GetStatusReg1\r\n", ...).
  const std::string& errorText() const { return errorText_; }
  // Between a start and the end of the run.
  bool active() const { return state_ == State::Running || state_ == State::Waiting; }

  void setUploadTimeout(std::chrono::milliseconds timeout) { uploadTimeout_ = timeout; }

 private:
  enum class Outcome { Next, Wait, Fail, FailWithText, Done, Fatal };
  // What arrived for the running phase while it ran. An abort outranks a
  // finished upload.
  enum class Pending { None, UploadDone, Abort };
  // What the loop does after a phase, by its outcome and the pending input.
  enum class Step {
    Advance,      // on to the next phase
    RunAbort,     // the next pass runs phase 17 (the pending abort)
    AwaitUpload,  // wait for the stream's records, with the upload time-out
    Connect,      // connected: the drive's name shown
    EndRun,       // the run ends (restricted or inactive, by the outcome)
    EndFatal,     // the program ends
  };
  // The step after each phase: rows by Outcome, columns by Pending.
  static const Step kAfterPhase[6][3];
  static Step stepAfter(Outcome outcome, Pending pending);

  struct PhaseRow {
    Outcome (ConnectionSequence::*run)();
    std::int32_t uploadComNo;  // the command code of the stream the phase waits for; 0 none
    bool stepsProgress;        // the advance from this phase steps the progress bar
  };
  static const PhaseRow kPhases[kAbortPhase + 1];

  void runLoop();
  void advance();
  void endRun(Outcome outcome);
  // A failed start-up check: its step label, and the no-answer line when the
  // check's call `rc` got no answer.
  void failWith(const char* label, std::int32_t rc);
  void continueAfterUpload();
  void setPending(Pending pending);

  Outcome phaseLock();
  Outcome phaseOpenChannel();
  Outcome phaseCheckStatus();
  Outcome phaseSetT0();
  Outcome phaseGetT0();
  Outcome phaseIdentity();
  Outcome phaseBaseString();
  Outcome phaseAdjustString();
  Outcome phaseSerialNo();
  Outcome phaseIoCount();
  Outcome phaseMotorless();
  Outcome phaseParamList();
  Outcome phaseParamInfo();
  Outcome phaseMonitorList();
  Outcome phaseStatusWords();
  Outcome phaseConnected();
  Outcome phaseAbort();

  SequenceHost& host_;
  ProgramContext& context_;
  Clock clock_;
  State state_ = State::Idle;
  std::int32_t phase_ = 0;
  bool hiddenParamOn_ = false;
  std::string errorText_;
  bool looping_ = false;            // the phase loop is running (re-entry guard)
  bool portLost_ = false;           // phase 2 closed the port and could not open it again
  bool noAnswer_ = false;           // a failed check of this run got no answer from the drive
  Pending pending_ = Pending::None;  // taken by the loop; cleared when a phase starts
  std::int32_t expectedComNo_ = 0;  // the stream the current phase takes records of
  std::chrono::milliseconds uploadTimeout_ = kDefaultUploadTimeout;
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace tev::shell
