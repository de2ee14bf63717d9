#pragma once
// The frequency-response measurement that both frequency-response windows
// host (frmFRA, the full window, and frmFFT, the plain one), with no widget in
// it: the point buffer, START and STOP, the sweep's stream, the running and
// idle states with their control enables, the amplitude boxes, and before a
// sweep of the full window the servo check, the deflection question and the
// move of the position-loop frequency (#8) to its test value.
//
//   idle --START--> [servo on? question OK?] --#8 steps--> sweep requested
//        --accepted--> running --final record / STOP accepted / RecvError--> idle
//
// The #8 steps run as a timed sequence (pos_freq_steps.h) during which
// cmdAction stays disabled; the sweep is requested after the last step.
// STOP (or StopAction, or the close) during the forward steps, or a refused
// write among them, starts no sweep and steps #8 back. Every transition to
// idle steps #8 back while the port is open, and so does a refused START that
// moved it.
//
// From the first forward step until #8 is back, the measurement holds the
// program's drive work: Stop in the main window, its close and the port
// changes wait for it. Asked to end, it stops the sweep (or the forward
// steps) as STOP does, steps #8 back and reports that it was ended early and
// where #8 stands. A stop the drive does not take still steps #8 back and says
// that the drive's stream may still run. A stream the link ends as stalled
// (its drive still answers) shows START and says so in the log at once; its
// stop goes through the program's stop keeper (which names the sweep to the
// user when a failed link cuts it off before the drive answered), #8 is
// stepped back as when asked to end, and the window says that the stream
// stalled, with where #8 stands.
// Cut off by a lost link (a stalled stream whose drive does not answer
// either fails the link), it reports what the drive may still hold: #8 at
// its test value with the value before the measurement, and its stream. A
// step back the drive does not take is told in the window.
//
// The model is the receiver of the sweep's stream (the window hands it the
// router's calls). Records that arrive while the sweep's request is still
// being made (the wrapper lets events run before it returns) are taken as
// points of the running sweep, so that the first points are not lost. UI
// thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autofilter/autofilter.h"
#include "tool/tuning/fra_amplitude.h"
#include "tool/tuning/fra_enables.h"
#include "tool/tuning/fra_link.h"
#include "tool/tuning/fra_record.h"
#include "tool/shell/context/job_registry.h"
#include "tool/shell/link/stream_sequence.h"
#include "tool/tuning/pos_freq_steps.h"
#include "tool/ui/drive_receiver.h"

namespace tev::tuning {

// Message-box buttons and answers (Windows codes).
inline constexpr std::int32_t kButtonsOk = 0;
inline constexpr std::int32_t kButtonsOkCancel = 1;
inline constexpr std::int32_t kAnswerOk = 1;
// Message of a START with the servo off.
inline constexpr std::int32_t kMsgServoOff = 31;
// "%1 stopped before its end: the drive stopped sending its records ..."
inline constexpr std::int32_t kMsgStreamStalled = 171;
// "The frequency-response sweep stopped: the drive's points came incomplete ..."
inline constexpr std::int32_t kMsgSweepIncomplete = 173;
// cmdAction's captions.
inline constexpr std::int32_t kTextStart = 5506;
inline constexpr std::int32_t kTextStop = 5507;
// The amplitudes at load.
inline constexpr std::int32_t kDefaultAmp1Hz = 3000;
inline constexpr std::int32_t kDefaultAmp1kHz = 1000;

// What the measurement asks of its window.
class FraView {
 public:
  virtual ~FraView() = default;
  // The program's message box; an empty title shows the program title.
  virtual std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) = 0;
  // Appends to the log box txtFilterMsg.
  virtual void appendLog(const std::string& text) = 0;
  // The caption, enables or box texts changed.
  virtual void stateChanged() {}
  // The servo tuning wizard's window: whether it is visible, and its enable.
  virtual bool wizardVisible() const { return false; }
  virtual void setWizardEnabled(bool) {}
  // The program's drive work held by a job named `workTextId`; `interrupt`
  // asks it to end at its next step (none where no program runs).
  virtual shell::JobRegistry::Job holdDrive(std::int32_t workTextId, std::function<void()> interrupt) {
    (void)workTextId;
    (void)interrupt;
    return {};
  }
};

// The drawing of the measured series (the Bode plot).
class FraDrawing {
 public:
  virtual bool boDrawing() const = 0;
  // Chart 0 the magnitude, 1 the phase; live appends the new points.
  virtual void vDrawMeasuredWave(int chart, bool boLive) = 0;

 protected:
  ~FraDrawing() = default;
};

// The deflection estimate of the filter library: the library's output, or
// none with `error` saying why.
using DeflectionCalc = std::function<std::optional<float>(const DeflectionInput& input, std::string& error)>;
// The estimate through the program's binding of the filter library.
DeflectionCalc programDeflection();

class FraMeasurement : public ui::DriveReceiver {
 public:
  FraMeasurement(FraForm form, std::shared_ptr<FraLink> link, FraView& view, FraDrawing& drawing,
                 DeflectionCalc deflection = programDeflection());
  ~FraMeasurement() override;

  FraForm form() const { return form_; }
  FraData& data() { return data_; }
  const FraData& data() const { return data_; }

  // --- state ---
  bool boAction() const { return boAction_ != 0; }
  bool boClosing() const { return boClosing_; }
  std::int32_t wFraAmp1Hz = kDefaultAmp1Hz;
  std::int32_t wFraAmp1kHz = kDefaultAmp1kHz;
  std::int32_t wSavedPosFreq = 0;
  // The window's boxes as the user left them: txtData(0..1), cbPosFreq1 and
  // txtPosFreq1. vDispAxisText and a refused amplitude write into txtData.
  std::array<std::string, 2> txtData{};
  bool cbPosFreq1 = false;
  std::string txtPosFreq1;
  // The window's caption, the title of its questions.
  std::string caption = "FFT";

  // --- what the window shows ---
  // START once the link has ended the stream (its stop is being sent).
  std::int32_t actionCaptionId() const { return boAction_ && !stalled_ ? kTextStop : kTextStart; }
  // cmdAction: disabled during its own handler and while #8 steps.
  bool actionEnabled() const;
  bool filterSimEnabled() const { return filterSimEnabled_; }
  const std::vector<ControlEnable>& enables() const { return enables_; }
  // The forward #8 steps before a sweep run.
  bool preparing() const;
  // Any #8 steps of this measurement run (forward or back).
  bool stepsRunning() const;
  // StopAction's test: a sweep runs or is being prepared.
  bool actionRunning() const { return boAction() || preparing(); }
  // The #8 move with its sweep runs and holds the program's drive work.
  bool holdsDrive() const { return jobActive_; }

  // --- procedures ---
  // The load's state: idle, default amplitudes, empty buffer.
  void vClearFraData() { data_.vClearFraData(); }
  // START when idle, STOP when running; during the forward steps it cancels
  // the start.
  void cmdAction_Click();
  void vBeginFraAction();
  void vEndFraAction(std::uint8_t action);
  // The amplitude box `index` lost the focus; the window writes back the text
  // and the focus the entry says.
  AmplitudeEntry txtDataLostFocus(int index, bool boAxisBusy);
  // Writes the two amplitudes into txtData (one step of vDispAxisText).
  void showAmplitudes();
  // Twice the library's estimate, with its log block; none when a read failed
  // or the library could not tell.
  std::optional<float> fCalcDeflection();
  std::int32_t wConfirmDeflection();
  // The deflection test button (CommandButton2).
  void deflectionTest();
  // The test value of txtPosFreq1.
  std::int32_t testValue() const { return testValueOf(txtPosFreq1); }
  // vMovePosFreq(False): #8 back to wSavedPosFreq, as a timed sequence.
  void vMovePosFreqBack();
  // The window unloads: boClosing, STOP of a running sweep, and any #8 steps
  // finished before it returns.
  void unload();

  // --- the receiver ---
  void RecvData(std::int32_t hCh, std::int32_t hKeyCode, const ui::DriveAnswer& answer) override;
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;
  bool receiverVisible() const override { return visible_; }
  void setReceiverVisible(bool visible) { visible_ = visible; }

 private:
  void start();
  void stop();
  // The forward steps ended.
  void forwardDone(PosFreqSteps::Outcome outcome, bool moved);
  void requestSweep(bool moved);
  // The main window asks the #8 move and its sweep to end.
  void interruptSweep();
  // The link ended the sweep's stream as stalled: stopped as when asked to end.
  void streamStalled();
  // Tells the stall in the window, with `notes` on what the drive holds.
  void tellStall(const std::vector<std::string>& notes);
  // The sweep's points did not come whole (a numbered point lost or out of
  // order): its points go, the sweep is stopped as STOP does (or, found at
  // its last record, `streamEnded`, ends as a complete sweep does).
  void sweepIncomplete(bool streamEnded);
  void tellIncomplete(const std::vector<std::string>& notes);
  // The step back has ended.
  void backDone();
  // The #8 move and its sweep have ended: what is left is told and the drive
  // work is released.
  void finishJob();
  void applyEnables();
  void changed() { view_.stateChanged(); }
  void drawBoth(bool live);
  // Runs `fn` later only while this measurement lives.
  std::function<void(PosFreqSteps::Outcome)> guarded(std::function<void(PosFreqSteps::Outcome)> fn);

  FraForm form_;
  std::shared_ptr<FraLink> link_;
  FraView& view_;
  FraDrawing& drawing_;
  DeflectionCalc deflection_;
  FraData data_;
  std::uint8_t boAction_ = 0;
  bool boClosing_ = false;
  // The sweep's request is being made: the wrapper lets events run before it
  // returns, and the first records may arrive then.
  bool starting_ = false;
  bool endedWhileStarting_ = false;
  // The sweep runs, or is being started and has not ended meanwhile: its
  // records are taken.
  bool sweepUnderWay() const { return boAction_ != 0 || (starting_ && !endedWhileStarting_); }
  bool actionEnabled_ = true;
  bool filterSimEnabled_ = true;
  bool visible_ = true;
  std::vector<ControlEnable> enables_;
  std::shared_ptr<PosFreqSteps> forward_;
  std::shared_ptr<PosFreqSteps> back_;
  // The #8 move and its sweep as a job of the program's drive work.
  shell::JobRegistry::Job hold_;
  bool jobActive_ = false;
  // The running sweep was started with the test position-loop frequency
  // ticked: its reports name it so, and a sweep without it by its own name.
  bool withTestPosFreq_ = false;
  bool cut_ = false;             // the main window's request stopped the sweep or the forward steps
  bool stalled_ = false;         // the drive's stream stalled; not yet told
  bool incomplete_ = false;      // the sweep's points did not come whole; not yet told
  // The sweep's points as the drive numbers them (1, 2, ...); a drive that
  // sends no number (0) is not checked.
  shell::StreamSequence points_ = shell::StreamSequence::counted(1, 0, -1);
  std::int32_t pointsRead_ = 0;  // points in order before the one missing
  bool streamLeft_ = false;      // the stop of the stream was not taken
  bool posFreqAway_ = false;     // #8 is not known to be back at wSavedPosFreq
  std::int32_t posFreqLast_ = 0;  // the value of #8 last known
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tev::tuning
