#pragma once
// What a tool window asks of the main window (the menu window protocol): the
// main window implements it and installs itself at start-up; windows reach it
// through menuHost(). Without a host (tests of a single window) the calls are
// skipped.
//
// The protocol of a menu window:
//   1. its menu button sets the group's slot, locks the main menu (LockMenu)
//      and shows the window without modality;
//   2. the window's first activation calls UnlockMenu(window);
//   3. its unload frees the slot (releaseSlot) and calls SetFocusForms(window);
//   4. before a write that restarts the drive it asks IsRebootForm() and, when
//      the user agrees, calls RebootForm().
//
// The main window's own closes of other windows (RebootForm, the unload of
// every other window at Stop, at a port or channel close, after a link
// failure and at the shut-down) are forced closes (ToolWindow::forceClose,
// forceCloseWindow): the window is told by closeForced() in its queryUnload()
// and unloading() and cannot refuse. A window closed so, or by the user, is
// hidden and out of the window list at once and destroyed only after its
// handlers have returned (tool_window.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace tev::ui {

// The menu groups of the main window and the wizard's tools slot.
enum class MenuGroup { None, Ope, Set, Dsp, Mnt, Tools };

// Mouse pointer codes.
inline constexpr std::int16_t kPointerDefault = 0;
inline constexpr std::int16_t kPointerArrow = 1;
inline constexpr std::int16_t kPointerHourglass = 11;

class MenuHost {
 public:
  virtual ~MenuHost() = default;
  virtual void LockMenu() = 0;
  virtual void UnlockMenu(QWidget* window) = 0;
  virtual void SetFocusForms(QWidget* window) = 0;
  virtual void ChangeMousePointer(std::int16_t hCursor) = 0;
  virtual void StopAction() = 0;
  virtual void RebootForm() = 0;
  // True when one of the nine drive-bound windows is loaded and visible.
  virtual bool IsRebootForm() = 0;
  virtual void ChangeMenu() = 0;
  virtual void RedrawMotorStatus() = 0;
  // The window of `group` has closed: its slot is free again.
  virtual void releaseSlot(MenuGroup group) = 0;
  // The names of the running drive work (writes, restarts, held modes,
  // motions) that another owner than `owner` started; a caller that would
  // close the drive's windows (RebootForm) refuses while there is any.
  virtual std::vector<std::string> driveWorkBesides(const void* owner) {
    (void)owner;
    return {};
  }
  // The link to the drive has failed (it waits for its re-initialisation),
  // or the last call met its failure: a stream's end then is the link's,
  // which the main window tells. Asked once the link's pending events have
  // run, which lets window events run: the caller's window may have closed.
  virtual bool linkFailed() { return false; }
  // A handler of the link's events runs (this call is nested in it): the
  // events that follow, a failure's among them, cannot be taken before it
  // returns.
  virtual bool linkEventsHeld() const { return false; }
  // The main window has taken the link's failure (it waits for Init) and
  // closes the drive's windows: a stream that runs or starts then is cut
  // off. Asked without letting events run.
  virtual bool linkGivenUp() const { return false; }
};

MenuHost* menuHost();
// Installs the host (null removes it).
void setMenuHost(MenuHost* host);
// The installed host's linkGivenUp(); false without a host.
bool linkGivenUp();

// Calls `then` with whether the link has failed, from the event loop once
// the link's events pending now have run (a stream that a failure ends gets
// its last record before the failure's error event, and a handler of that
// record may be running still). Nothing is called once `receiver` is gone.
// `then` runs after window events ran: its window may be closing.
void whenLinkFailureKnown(QObject* receiver, std::function<void(bool failed)> then);

// A monitor or measurement window whose stream StopAction stops: `boAction`
// while its stream runs, and its start/stop button.
class ActionWindow {
 public:
  virtual ~ActionWindow() = default;
  virtual bool actionRunning() const = 0;
  // Presses the start/stop button (cmdAction), which stops a running stream.
  virtual void pressAction() = 0;
};

// A window whose refresh timer another window switches (the CC-Link monitor,
// coupled to the I/O monitor's START and STOP): the timer on or off, and its
// close button enabled or not. It is not an action window: StopAction does
// not stop it.
class CoupledTimerWindow {
 public:
  virtual ~CoupledTimerWindow() = default;
  virtual void setRefreshTimer(bool on) = 0;
  virtual void setCloseEnabled(bool enabled) = 0;
};

// A window whose capture runs stop while the drive runs a test move of its
// own (the oscilloscope panel's LoggerStop): false stops a run and disables
// its start, true enables the start again.
class LoggerStopWindow {
 public:
  virtual ~LoggerStopWindow() = default;
  virtual void LoggerStop(bool boMode) = 0;
};

// The axis monitor's redraw after every status read (RedrawData).
class StatusWindow {
 public:
  virtual ~StatusWindow() = default;
  virtual void RedrawData() = 0;
};

// A window that may hold changes not yet saved to a file (offline edits of
// the parameters, the operation tables, the I/O assignment). Before the main
// window closes the windows itself (the end of offline work, a port opened
// over it, the program's close), it closes such a window the user's way, so
// that the window asks whether to save, discard or stay; a window that stays
// keeps the main window from going on.
class UnsavedChangesWindow {
 public:
  virtual ~UnsavedChangesWindow() = default;
  virtual bool unsavedChanges() const = 0;
};

// The oscilloscope's check of its mode after the cycle time was read again
// (CheckMode).
class ModeCheckWindow {
 public:
  virtual ~ModeCheckWindow() = default;
  virtual void CheckMode() = 0;
};

// The parameter editor's re-read of its servo page (RefreshServoData), which
// the operation window calls by the editor's name when a tuning move ended.
class ServoDataWindow {
 public:
  virtual ~ServoDataWindow() = default;
  virtual void RefreshServoData() = 0;
};

}  // namespace tev::ui
