#pragma once
// The operation panel's behaviour without widgets: the panel state, the
// commands with the tests made before each request, the answers, the status
// pass (vReadOpeStatus) with the home-dog check, the enable rules
// (ope_buttons.h), the 500 ms status poll, the tab changes, the first
// activation's operation-right question and table upload, the parameter
// store, and the judgement of a close.
//
// The link wrappers let window events run, so an answer can arrive inside a
// command handler: every handler ends with its own full status pass and
// enable pass, and the last pass wins. Nothing here runs a nested event loop
// of its own; only the stop of a forced close waits for its answer through
// the link's pumping wait (OpeLink::waitUntil).
//
// Safety rules beyond a plain reading of the panel's rules, each on purpose:
//   - "the motor may move" (mayMove) while status word 1 showed bit 10, 11 or
//     12 in the last pass, or while a jog or start of the panel was accepted
//     and fewer than two successive status passes after its answer (or after
//     a stop's answer) showed those bits clear; a failed status read sets the
//     yellow mark, keeps the last word and never counts as "no motion";
//   - Stop and Abort stay enabled while the motor may move, in every state
//     (ope_buttons.h); a refused stop clears its pressed flag, sets the
//     yellow mark and is enabled again at once;
//   - the status is polled every 500 ms while the motor may move or a stop,
//     abort or servo change is outstanding; a servo request refused by its
//     wrapper ends its pending flag (no answer will come);
//   - the operation right (boOpRight) follows status word 1 bit 2 in every pass;
//   - the close is refused on function 1 while bit 11 shows, and on every
//     function while the motor may move and the panel holds the right or the
//     motion is the panel's own; the tab strip is locked by the same
//     judgement;
//   - while the panel holds the operation right or a motion of its own may
//     run, it holds the program's drive work: Stop, Exit and the main
//     window's port and connection changes wait for it and ask it to end.
//     It then ends as its own stop does: the stop of its motion (the jog
//     stop on a jog), a poll until the motion has ended, the right given
//     back to the controller, and a report of what it did (or that the
//     motion may still run, or the right may still be with the PC);
//   - a forced close (the lost link) sends the stop of the panel's own
//     motion while the link works and waits for its answer, gives the right
//     back, and reports the same; when the link has failed or the stop is
//     refused, the report says the motion may still run;
//   - a refused or aborted table upload ends the upload with the yellow mark
//     and the controls usable; a refused start of table 61 gives the scope
//     its START back at once; function 3 needs a selected table for Start.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/shell/common/work_report.h"
#include "tool/shell/context/job_registry.h"
#include "tool/shell/link/stream_sequence.h"
#include "tool/terminal/home_dog.h"
#include "tool/terminal/ope_buttons.h"

namespace tev::terminal {

// The drive operations of the panel (the link wrappers on the channel in use).
class OpeLink {
 public:
  virtual ~OpeLink() = default;
  // GetStatusReg1 / GetStatusReg2: 0 when read, with the word.
  virtual std::int32_t readStatus1(std::uint32_t& word) = 0;
  virtual std::int32_t readStatus2(std::uint32_t& word) = 0;
  // The event-style requests: 0 when sent (the answer follows).
  virtual std::int32_t jog(std::int32_t dir) = 0;
  virtual std::int32_t start(std::int32_t table) = 0;
  virtual std::int32_t stop() = 0;
  virtual std::int32_t abort() = 0;
  virtual std::int32_t servo(bool on) = 0;
  // Synchronous: wAmpResetError, wAmpChangeMode.
  virtual std::int32_t resetError() = 0;
  virtual std::int32_t changeMode(std::int32_t auth) = 0;
  // The home-dog check's reads: base parameter 12, drive values 392 and 306.
  virtual std::int32_t readBaseParam(std::int32_t no, std::int32_t& value) = 0;
  virtual std::int32_t readValue(std::int32_t no, std::int32_t& value) = 0;
  // wAmpTableStart.
  virtual std::int32_t startTableUpload() = 0;
  // wAmpRegistParam: 0 when the drive stored its parameters.
  virtual std::int32_t registParam() = 0;
  // The link is open and has not failed.
  virtual bool linkWorks() = 0;
  // Lets window events run until `done` or `ms` have passed.
  virtual void waitUntil(const std::function<bool()>& done, std::int32_t ms) = 0;
};

// What the panel shows and asks (the window).
class OpeView {
 public:
  virtual ~OpeView() = default;
  // Shows the model's state (enabled buttons, marks, lamps, current frame).
  virtual void render() = 0;
  virtual void setTimer(bool on) = 0;
  // A message by id (14 with Yes and No: true for Yes; 21, 30 with OK).
  virtual bool askMessage(std::int32_t id) = 0;
  virtual void showMessage(std::int32_t id) = 0;
  // The close is refused because the motor may move.
  virtual void showStopFirst() = 0;
  // A forced close could not stop the panel's motion (and holds no drive
  // work to report it through): `text` says what may still run.
  virtual void showMotionWarning(const std::string& text) = 0;
  // The program's drive work, held while the panel holds the operation
  // right or its own motion may run; `interrupt` runs when the work is
  // asked to end.
  virtual shell::JobRegistry::Job holdDrive(std::function<void()> interrupt) = 0;
  // Runs `step` once the events pending now have run.
  virtual void postStep(std::function<void()> step) = 0;
  virtual void showHomeDog(std::int32_t d, std::int32_t lower, std::int32_t upper) = 0;
  // LoggerStop of a shown oscilloscope panel; RefreshServoData of a shown
  // parameter editor.
  virtual void loggerStop(bool mode) = 0;
  virtual void refreshServoData() = 0;
  // The main window's StopAction.
  virtual void stopAction() = 0;
  // The table upload: the progress window (maximum 64) and the pointer.
  virtual void uploadShown() = 0;
  virtual void uploadStep(bool last) = 0;
  virtual void uploadEnded() = 0;
  // The parameter store's write window: shown with its "writing" line
  // (false when it was closed meanwhile), then the result, kept readable.
  virtual bool writeShown() = 0;
  virtual void writeEnded(bool ok) = 0;
  virtual void storeTableEntry(std::int32_t no, std::int32_t reg, std::int32_t param0, std::int32_t param1) = 0;
  virtual void fillTableLists() = 0;
  // The table chosen on function 3; -1 when none is selected.
  virtual std::int32_t chosenTable() = 0;
  // Bit 25 of parameter 110 (jog allowed).
  virtual bool jogAllowed() = 0;
  // Selects the tab of function `func` again.
  virtual void selectTab(std::int32_t func) = 0;
  // The window has closed during a wrapper's wait.
  virtual bool closed() = 0;
};

enum class CloseRefusal { None, JogOnFunction1, Motion };

class OpePanelModel {
 public:
  static constexpr std::int32_t kTableUploadCommand = 0x1202;
  static constexpr std::int32_t kHomingTable = 63;
  static constexpr std::int32_t kTable60 = 60;
  static constexpr std::int32_t kTuningTable = 61;
  static constexpr std::int32_t kMsgRight = 14;
  static constexpr std::int32_t kMsgNoJog = 21;
  static constexpr std::int32_t kMsgMainPower = 30;
  // The panel's work as the user knows it, and what its end reports.
  static constexpr std::int32_t kTextWork = 7217;  // "Operation with the operation panel"
  static constexpr std::int32_t kMsgMotionStopped = 76;
  static constexpr std::int32_t kMsgMotionMayRun = 77;
  static constexpr std::int32_t kMsgRightGivenBack = shell::kMsgRightGivenBack;
  static constexpr std::int32_t kMsgRightMayStay = shell::kMsgRightMayBeHeld;
  // How many status polls (500 ms apart) an end waits for the motion to end.
  static constexpr int kEndPolls = 20;

  OpePanelModel(OpeLink& link, OpeView& view) : link_(link), view_(view) {}

  // Load: the state from status word 1, function 5, a pass without the check.
  void load(std::uint32_t reg1);
  void firstActivate();

  // The buttons of the current function.
  void jogClick(std::int32_t dir);  // cmdJogP 1, cmdJogN -1
  void abortClick();                // cmdAbort: the jog stop on function 1
  void stopClick();
  void startClick();
  void servoOnClick();
  void servoOffClick();
  void resetClick();
  void rsClick();
  // cmdEntry: the drive stores its parameters, shown in the write window.
  void storeClick();
  void tabChanged(std::int32_t func);

  // Answers and the timer.
  void RecvData();
  void RecvError();
  void RecvCycle(std::int32_t wComNo, std::int16_t hFinal, std::int32_t d1, std::int32_t d2, std::int32_t d3,
                 std::int32_t w1);
  void timerTick();

  // The close asked by the operator, judged on a fresh status read.
  CloseRefusal judgeClose();
  // The judgement on the state as it stands (the tab strip's lock).
  CloseRefusal closeRefusal() const;
  // A forced close, or the program's shut-down while the link is open: the
  // stop of the panel's own motion and the right given back, or the report
  // of what may still run when they cannot be sent.
  void stopForClose();
  // The drive work is asked to end (its interrupt): the panel ends it at its
  // next steps (endStep).
  void askedToEnd();
  // One step of that end: the stop sent, the motion polled, the right given
  // back, the report.
  void endStep();
  // The operator's own close: the work is let go as it stands (closing does
  // not give the right back).
  void releaseWork();
  bool ending() const { return ending_; }
  bool holdsDriveWork() const { return hold_.active(); }

  // State.
  std::int32_t func() const { return wFunc_; }
  bool controlEnabled(OpeButton b) const { return enabled_[static_cast<std::size_t>(wFunc_)][static_cast<std::size_t>(b)]; }
  bool controlEnabled(std::int32_t func, OpeButton b) const {
    return enabled_[static_cast<std::size_t>(func)][static_cast<std::size_t>(b)];
  }
  bool controlsEnabled() const { return controlsEnabled_; }
  bool tabLocked() const { return tabLocked_; }
  bool opRight() const { return boOpRight_; }
  bool servoOn() const { return boServoOn_; }
  bool servoOnPending() const { return boServoOnPending_; }
  bool servoOffPending() const { return boServoOffPending_; }
  bool stopPressed() const { return boStopPressed_; }
  bool abortPressed() const { return boAbortPressed_; }
  bool running() const { return boRunning_; }
  bool warnMark() const { return boWarnMark_; }
  bool errorMark() const { return boErrorMark_; }
  bool mainPowerOff() const { return boMainPowerOff_; }
  bool timerOn() const { return timerOn_; }
  bool uploading() const { return uploading_; }
  bool activatePending() const { return boActivatePending_; }
  std::int32_t startedTable() const { return wStartedTable_; }
  std::uint32_t reg1() const { return reg1_; }
  bool mayMove() const;
  bool ownMotion() const { return own_ != Own::None; }

 private:
  enum class Own { None, Jog, Table };
  enum class Pending { None, Jog, Start, Stop, Abort, Servo };

  void prologue();
  void vReadOpeStatus(bool check);
  bool homeDogCheck();
  void vUpdateOpeButtons();
  void pass(bool check = false);
  void armTimer();
  void beginOwn(Own kind, Pending pending);
  void refusedOwn();
  void endOfTuningRun();
  void endUpload();
  bool ownMayMove() const;
  // Holds the drive work while the panel holds the right or its motion may
  // run, and lets it go when neither does.
  void followWork();
  void sendOwnStop(bool& refused);
  // The right given back when the panel holds it: the note of how it went.
  std::string giveRightBack();
  void finishEnding(std::vector<std::string> notes);

  OpeLink& link_;
  OpeView& view_;

  std::int32_t wFunc_ = 5;
  std::int32_t wStartedTable_ = 0;
  bool boActivatePending_ = true;
  bool boOpRight_ = false;
  bool boServoOn_ = false;
  bool boServoOnPending_ = false;
  bool boServoOffPending_ = false;
  bool boAbortPressed_ = false;
  bool boStopPressed_ = false;
  bool boRunning_ = false;
  bool boErrorMark_ = false;
  bool boWarnMark_ = false;
  bool boMainPowerOff_ = false;
  bool boPowerMsgShown_ = false;

  std::uint32_t reg1_ = 0;
  bool controlsEnabled_ = true;
  bool tabLocked_ = false;
  bool timerOn_ = false;
  bool uploading_ = false;
  // The table upload's numbers: whether its last record carries an entry.
  shell::StreamSequence tableOrder_ = shell::StreamSequence::rising();
  // enabled_[function][button]
  std::array<std::array<bool, kOpeButtonCount>, 6> enabled_{};

  // The panel's own motion: what it started, whether its answer (or a stop's)
  // came, and how many passes since then showed the motion bits clear.
  Own own_ = Own::None;
  Own ownBefore_ = Own::None;
  bool ownAnswered_ = false;
  int clearPasses_ = 0;
  Pending pending_ = Pending::None;  // the request whose answer is awaited
  bool stopInFlight_ = false;
  bool abortInFlight_ = false;
  // The forced close's stop: sent, and its answer (true) or error answer.
  bool closeStopSent_ = false;
  bool closeStopAnswered_ = false;
  bool closeStopRefused_ = false;

  // The drive work, and its end when asked: the stop sent (and refused),
  // the polls since, the notes of the report. After an end the panel holds
  // no work again until the operator acts (the main window closes it next,
  // or goes on with it open, as after Init).
  shell::JobRegistry::Job hold_;
  bool ending_ = false;
  bool workEnded_ = false;
  bool endStopSent_ = false;
  bool endStopInFlight_ = false;
  bool endStopRefused_ = false;
  int endPolls_ = 0;
};

}  // namespace tev::terminal
