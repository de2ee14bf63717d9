#pragma once
// What the servo tuning wizard's model needs of its surroundings: its two
// timers, the drive on the channel in use and the window that shows it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tool/shell/context/job_registry.h"

namespace tev::tuning {

// Status: the status poll of page 1; Advice: the advice arrow's animation;
// Motion: the watch of a motion the wizard started, until it has ended.
enum class WizardTimer { Status, Advice, Motion };
inline constexpr int kWizardTimers = 3;
inline constexpr int kStatusIntervalMs = 500;
inline constexpr int kAdviceIntervalMs = 100;
inline constexpr int kMotionIntervalMs = 250;

class WizardTimers {
 public:
  virtual ~WizardTimers() = default;
  virtual void start(WizardTimer timer) = 0;
  virtual void stop(WizardTimer timer) = 0;
  virtual bool running(WizardTimer timer) const = 0;
};

// The drive on the channel in use, through the link wrappers.
class WizardLink {
 public:
  virtual ~WizardLink() = default;
  // wAmpGetParam, option 0; on 0 `value` and the value table hold the value.
  virtual std::int32_t getParam(std::int32_t no, std::int32_t& value) = 0;
  // csAmpSetParam with the options (1, 0, 0): its result.
  virtual std::int32_t setParam(std::int32_t no, std::int32_t value) = 0;
  virtual std::int32_t changeMode(std::int32_t auth) = 0;
  virtual std::int32_t registParam() = 0;
  // wAmpTableStart with the wizard as the records' receiver.
  virtual std::int32_t tableStart() = 0;
  virtual std::int32_t servoControl(bool on) = 0;
  virtual std::int32_t moveStart(std::int16_t table) = 0;
  // wAmpMoveAbortEv with the wizard as receiver.
  virtual std::int32_t moveAbort() = 0;
  // wAmpAdjustLimit: the drive's limiter adjustment.
  virtual std::int32_t adjustLimit() = 0;
  virtual std::int32_t resetError() = 0;
  // GetStatusReg1, GetStatusReg2 and the words as last read.
  virtual void readStatus1() = 0;
  virtual void readStatus2() = 0;
  virtual std::uint32_t status1() const = 0;
  virtual std::uint32_t status2() const = 0;
  virtual void pumpEvents() = 0;
  // The program's link to the drive has failed and not been initialised
  // again: nothing the wizard sends reaches the drive.
  virtual bool linkLost() const = 0;
};

class WizardView {
 public:
  virtual ~WizardView() = default;
  // The model's state changed: show it.
  virtual void stateChanged() = 0;
  // The program's message box with the default title: the button code.
  virtual std::int32_t showMessage(std::int32_t id, std::int32_t buttons) = 0;
  // The same with a text built by the wizard (OK only).
  virtual void showText(const std::string& text) = 0;
  // The program's drive work held by a job of the wizard named `workTextId`;
  // `interrupt` asks it to end at its next step.
  virtual shell::JobRegistry::Job holdDrive(std::int32_t workTextId, std::function<void()> interrupt) = 0;
  // The plain message box, OK only.
  virtual void plainMessage(std::string_view text) = 0;
  // Whether the window of that name is loaded and visible.
  virtual bool windowShown(std::string_view name) const = 0;
  // Whether the wizard itself is visible.
  virtual bool wizardShown() const = 0;
  // The main window's StopAction.
  virtual void stopAction() = 0;
  // Runs `step` once the link's events pending now have run: a stream that
  // a failed link cut off ends before the failure's own event, and `step`
  // then finds the link known lost.
  virtual void afterLinkEvents(std::function<void()> step) = 0;
  // Closes the wizard through its close rules: true when it closed.
  virtual bool closeWindow() = 0;
  // The start-up switch that offers the full frequency-response window.
  virtual bool useFullFrequencyWindow() const = 0;
  // The window of that name shown modeless, or given the focus when it is
  // loaded and visible; no menu slot is touched.
  virtual void showWindow(std::string_view name) = 0;
  // The display group's slot taken (set to 1) when it is free.
  virtual void takeDisplaySlot() = 0;
  // The operation-table entry editor shown modal over the wizard for that
  // table, through the table set's contract; true when the editor changed
  // the entry (boRedraw set afterwards).
  virtual bool editTableEntry(std::int32_t table) = 0;
  // The write-progress window frmViewStatus over the wizard: shown with the
  // bar's maximum and the English caption of a write; its label and value;
  // a failed step; EnableOK.
  virtual void writeStart(std::int32_t max) = 0;
  virtual void writeLabel(const std::string& text) = 0;
  virtual void writeValue(std::int32_t value) = 0;
  virtual void writeFailed() = 0;
  virtual void writeEnd() = 0;
};

}  // namespace tev::tuning
