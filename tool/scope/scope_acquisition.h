#pragma once
// The oscilloscope's acquisition controller: the logic behind the panel's
// START/STOP button (cmdAction). A time base of 100 ms/div or more streams
// rows in realtime (the plot window thins them and runs the software
// trigger); a shorter one has the drive capture 101 rows with its own trigger,
// polls the capture's state and uploads the rows. AUTO, NORMAL and SINGLE
// decide what follows a screen.
//
// A state machine written as a table (kTransitions in the .cpp): each row
// names the state, the input it takes there and the step that runs; an input
// with no row in the current state is ignored. The stop retries
// (RealtimeStop, CaptureLogStop, CaptureStop) are kept apart from the run:
// they go on after a run has ended and after the panel has closed, end when
// the stream they are meant to stop has ended, and give up after ten refusals
// by the drive (busy and the wrappers' time-out are retried every 100 ms).
//
// No widget: the drive is reached through ScopeLink, the five one-shot timers
// through AcqTimers, the plot through PanelPlotView and the panel's controls
// through ScopePanelModel. UI thread only; the link calls may let window
// events run, and every step checks the state again after such a call.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tool/scope/oscillo.h"
#include "tool/scope/scope_panel_model.h"
#include "tool/services/eval/script_eval.h"
#include "tool/services/model/model_types.h"
#include "tool/shell/link/stream_sequence.h"
#include "tool/ui/drive_receiver.h"

namespace tev::scope {

// Command codes of the stream records.
inline constexpr std::int32_t kRealtimeCommand = 0x1000;
inline constexpr std::int32_t kCaptureCommand = 0x1100;
// Source sent for a channel that is off: at START, and at a NORMAL restart.
inline constexpr std::int32_t kOffSourceAtStart = 320;
inline constexpr std::int32_t kOffSourceAtRestart = 0;
// A stop refused by the drive this many times is given up.
inline constexpr int kStopRefusalLimit = 10;
// Link results that are not the drive's refusal: the channel was busy, or
// the wrappers' wait for it ran out.
inline constexpr std::int32_t kLinkBusy = -1;
inline constexpr std::int32_t kLinkTimeout = -4;
// What a link gives for a stop the drive refused where its own code would
// read like busy (the control's RET_NG once the channel was free).
inline constexpr std::int32_t kLinkRefused = -1000;
// What a link gives for a stop that met the lost link: no refusal of the
// drive and nothing to try again. The link ended the stream (a realtime one
// goes to realtimeStopEnded()), and the main window names the run's job when
// it tells the lost link.
inline constexpr std::int32_t kLinkLost = -1001;

// The drive commands of the oscilloscope, on the channel in use. Results are
// the wrappers' (0 success, -1 busy, -4 time-out, else the drive's code). The
// two starts make the panel the receiver of their records.
class ScopeLink {
 public:
  virtual ~ScopeLink() = default;
  virtual std::int32_t realtimeStart(const std::array<std::int32_t, 4>& sources) = 0;
  virtual std::int32_t realtimeStop() = 0;
  virtual std::int32_t captureSetCh(const std::array<std::int32_t, 4>& sources, std::int32_t chMode) = 0;
  virtual std::int32_t captureSetTrigger(std::int16_t mode, std::int16_t channel, std::int16_t edge,
                                         std::int16_t style, std::int32_t level) = 0;
  virtual std::int32_t captureLogStart(std::int32_t count, std::int32_t preTrigger, std::int32_t interval) = 0;
  virtual std::int32_t captureLogStatus(std::int16_t& status) = 0;
  virtual std::int32_t captureStart() = 0;
  virtual std::int32_t captureLogStop() = 0;
  virtual std::int32_t captureStop() = 0;
  // The link ended the realtime stream: its stop goes to the program, which
  // sends it without waiting (the drive may hold its answer for the link's
  // whole busy bound).
  virtual void realtimeStopEnded() = 0;
};

// The panel's five timers. Each is one shot: armed with an interval, it fires
// until disarmed; the controller disarms it before it acts.
enum class AcqTimer { LogStart, Status, LogStop, CapStop, CapStart };
inline constexpr std::size_t kAcqTimerCount = 5;

class AcqTimers {
 public:
  virtual ~AcqTimers() = default;
  virtual void arm(AcqTimer timer, int intervalMs) = 0;
  virtual void disarm(AcqTimer timer) = 0;
  virtual bool armed(AcqTimer timer) const = 0;
};

enum class AcqState {
  Idle,           // no run; START shown
  Starting,       // START's steps run
  Stopping,       // STOP's steps run
  RtStreaming,    // realtime rows arrive
  RtStopping,     // a triggered screen is complete; its stream is being stopped
  RtRestartWait,  // NORMAL: stopped, waiting to restart
  CapArming,      // capture: waiting to start the drive's log
  CapLogging,     // capture: the drive logs, its state is polled
  CapUpload,      // capture: the rows are uploaded
};

enum class AcqInput { Button, TimLogStart, TimStatus, TimCapStart, RtRecord, CapRecord, Error };

// The stops that are retried.
enum class StopKind { Realtime, CaptureLog, Capture };

class ScopeAcquisition {
 public:
  struct Env {
    std::function<void()> stopOthers;        // the main window's StopAction
    std::function<void()> pumpEvents;        // lets pending window events run
    // Waits that many milliseconds, then lets pending window events run.
    std::function<void(int)> waitMs;
    std::function<void()> closeDialogs;      // EASY SETTING, FILE & PRINT and MEASURE unloaded
    std::function<void()> waveChangeEnable;  // the wave setting dialog's enables, when it is shown
    // The extended monitor of that number, or nothing.
    std::function<std::optional<model::ExtMonitorDef>(std::int32_t)> findExtMonitor;
    // dEvalParam: the value, or a failed mark.
    std::function<services::EvalParamResult(const std::string&, std::string&)> evaluate;
    std::function<std::int32_t()> driveKindValue;
    // A stop was refused so often that it is given up.
    std::function<void(StopKind)> stopAbandoned;
    // A capture upload did not come whole (records read in order, records
    // announced), or every record came but out of order: the run ended and
    // nothing of the upload is shown. Told once the upload's last record has
    // come, since only then is it known which.
    std::function<void(std::int32_t read, std::int32_t announced, bool outOfOrder)> captureCut;
    // A running stream ended before its end without the user's STOP: the
    // window says so and what to do.
    std::function<void()> streamCut;
    // A request of the run was not carried out (the channel stayed busy, the
    // wait for it ran out, the drive refused it or answered its stream with
    // an error) and the run ended there: the window says so, unless the link
    // failed (the main window tells that).
    std::function<void()> requestFailed;
    // The main window has taken the link's failure and closes the drive's
    // windows: a stream that starts then is cut off. Asked without letting
    // events run.
    std::function<bool()> linkGivenUp;
    // The run is a job on the drive (true) from START until it has ended
    // and no stop of it is pending any more (false): a lost link meanwhile
    // names it in the main window's one message. Called at each change.
    std::function<void(bool underWay)> jobUnderWay;
  };

  ScopeAcquisition(ScopePanelModel& panel, ScopeLink& link, AcqTimers& timers, Env env);

  // cmdAction's click: START while idle, STOP while a run is on.
  void cmdActionClick();
  // SetParam: the capture arguments and the plot pacing from the trigger record.
  void SetParam();
  // The operation window's test move: false stops a capture run and disables
  // START, true enables it; nothing at 100 ms/div or more.
  void LoggerStop(bool boMode);
  void timerFired(AcqTimer timer);
  void RecvCycle(std::int32_t wCount, std::int16_t hFinal, const ui::DriveAnswer& answer);
  void RecvError(std::int32_t wComNo);
  // The panel loads again: a new run may start; pending stops go on.
  void panelLoaded();
  // The panel unloads: a run still on is stopped, the stream handlers and the
  // run's timers become inert; the stop retries go on.
  void panelUnloaded();

  AcqState state() const { return state_; }
  // The run's flags as the states hold them: the realtime stream is being
  // stopped (rows are no longer plotted); the drive logs a capture; STOP sends
  // CaptureStop (an upload's stop still pending).
  bool boStop() const {
    return state_ == AcqState::Stopping || state_ == AcqState::RtStopping || state_ == AcqState::RtRestartWait;
  }
  bool boLogStop() const { return state_ == AcqState::CapLogging; }
  bool boCapStop() const { return pending(StopKind::Capture).active; }
  // A run is on, a stop of one is still pending, or its upload still comes:
  // the job on the drive.
  bool underWay() const;
  bool running() const { return panel_.scope().boScopeRun != 0; }
  bool stopPending(StopKind kind) const { return pending(kind).active; }
  int stopRefusals(StopKind kind) const { return pending(kind).refusals; }
  // The sources sent by the last START or restart.
  const std::array<std::int32_t, 4>& lastSources() const { return sources_; }

 private:
  struct Pending {
    bool active = false;
    int refusals = 0;
  };
  struct Row;
  static const Row kTransitions[];

  void dispatch(AcqInput input);
  void setRun(AcqState state);
  // Tells the program when underWay() changed.
  void followJob();

  // Steps, one per table row.
  void start();
  void stop();
  void logStart();
  void pollStatus();
  void restart();
  // The stream ended without the user's STOP: the run stops and the window tells it.
  void streamCut();
  // The link ended the realtime stream (its drive stopped sending, or the
  // link failed): the run ends on the screen at once, the stream's stop goes
  // to the program, and the window tells it.
  void realtimeEnded();
  void realtimeRecord();
  void realtimeRecordWhileStopping();
  void captureRecord();
  // The capture upload did not come whole: the run ends and its rows go.
  // Found before its last record, the rest of the upload is still read
  // (captureTail()) to tell records lost from records out of order.
  void captureCut();
  // A record of an upload cut off whose run has ended; its last record tells the cut.
  void captureTail(std::int16_t hFinal, std::int32_t number);
  void tellCaptureCut();
  // Drops what an upload that cannot come whole had put in the buffer and on the plot.
  void dropCapture();
  void errorEndsRun();
  // A request of the run was not carried out: the run ends and the window tells it.
  void requestFailed();

  bool closing() const { return panel_.boClosing != 0; }
  bool linkGivenUp() const;
  bool plotReady() const;
  void plotRow(std::int32_t no);
  std::array<std::int32_t, 4> sourcesOf(std::int32_t offSource) const;
  void vResolveExtSources(std::array<std::int32_t, 4>& sources);
  bool vEvalMultipliers();
  // The capture trigger level as sent, or nothing when it cannot be sent.
  std::optional<std::int32_t> captureLevel() const;
  void vBeginAction();
  void vEndAction();
  void showSampling(bool sampling);
  // The realtime stop of a complete triggered screen, or of its retry, was taken.
  void triggeredStopDone();

  Pending& pending(StopKind kind);
  const Pending& pending(StopKind kind) const;
  // Sends the stop; a refusal arms its retry. True when the drive took it.
  bool sendStop(StopKind kind);
  bool sendStopOnce(StopKind kind);
  void retryRealtimeStop();
  void retryCaptureStops();
  void streamEnded(StopKind kind);
  // A realtime stream was started: a realtime stop still pending is dropped.
  void newStreamTaken();
  // START waits until the drive has sent the last record of an upload still
  // under way (one whose run ended before it did), so that the new run's
  // requests never meet it.
  void awaitUploadEnd();

  ScopePanelModel& panel_;
  ScopeLink& link_;
  AcqTimers& timers_;
  Env env_;
  AcqState state_ = AcqState::Idle;
  // The record being handled.
  std::int32_t recCount_ = 0;
  std::int16_t recFinal_ = 0;
  const ui::DriveAnswer* rec_ = nullptr;
  std::int32_t wLastCapNo = 0;
  // The capture upload's records: numbered 1 to the capture's count, the
  // last of them in the record that ends the upload or before it.
  shell::StreamSequence capSequence_ = shell::StreamSequence::counted(1, 0, -1);
  // An upload cut off before its last record, whose cut is told at that record.
  bool cutUntold_ = false;
  bool startError_ = false;  // an error answer came while START's wrapper waited
  std::array<std::int32_t, 4> sources_{};
  std::array<Pending, 3> pending_{};
  bool jobUnderWay_ = false;  // as last told
  // The drive streams an upload: from its start until its last record (or
  // the link's end of it) came, also after its run ended (an upload cut off
  // by records out of order, or STOP during it, goes on in the drive).
  bool uploadStreaming_ = false;
};

}  // namespace tev::scope
