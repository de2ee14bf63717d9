#pragma once
// What the parameter editor's model asks of its window (EditorView) and of
// each page (EditorPage). The Qt window implements the view; each page of
// the editor plugs into the frame through the page interface. Tests provide
// their own.

#include <array>
#include <cstdint>
#include <string>

#include "tool/params/page_table.h"
#include "tool/shell/context/job_registry.h"

namespace tev::params {

// One page of the editor (register sheets, parameter list, servo gains,
// filters, monitor outputs).
class EditorPage {
 public:
  virtual ~EditorPage() = default;
  // At the window's load, while the window fills its controls (choice lists,
  // slider ranges, the list page's records).
  virtual void load() {}
  // The page is shown by a tab change: its own redraw before the first read
  // of its parameters. The list page runs its group change here (which reads).
  virtual void show() {}
  // After the read of a newly shown page (the register sheet or monitor
  // output whose option button is selected).
  virtual void shown() {}
  // Redraw after a page read, and at the activation after a write.
  virtual void redraw() {}
  // Whether its tab can be chosen.
  virtual bool tabEnabled() const { return true; }
};

// What the model does on the window.
class EditorView {
 public:
  virtual ~EditorView() = default;

  // The editor window is loaded and visible.
  virtual bool editorVisible() const = 0;
  // vEnableFormCtrls on the editor.
  virtual void enableControls(bool enable) = 0;
  // vLockUntilLoaded: every control disabled, then cmdClose and cmdLoad enabled.
  virtual void lockUntilLoaded() = 0;
  // Offline: a parameter set is loaded (cmdSave is enabled).
  virtual bool setLoaded() const = 0;
  virtual void focusEditor() = 0;
  // The main window's ChangeMousePointer.
  virtual void changeMousePointer(std::int16_t pointer) = 0;

  // Load step 1 and 12: the buttons of online or offline work.
  virtual void showWorkButtons(bool online) = 0;
  // The caption of cmdParam (text 4191).
  virtual void setReadCaption() = 0;
  virtual void showFrame(std::int32_t page, bool shown) = 0;
  // Selects tab `index` (0..4); the tab strip's change event follows.
  virtual void selectTab(std::int32_t index) = 0;
  virtual void enableRegistButtons(const std::array<bool, kPageColumns>& enabled) = 0;
  // The servo page's re-read timer (timSrvRedraw).
  virtual void startServoRedraw() = 0;

  // The write-progress window (caption: the English text 1115).
  virtual void writeStart(std::int32_t maximum) = 0;
  virtual void writeLabel(const std::string& text) = 0;
  // Adds text to the log; a line ends with CR LF.
  virtual void writeLog(const std::string& text) = 0;
  virtual void writeStep() = 0;
  // A step did not end OK: the window stays open with OK at the end.
  virtual void writeFailed() = 0;
  // EnableOK: the end of a write.
  virtual void writeEnd() = 0;
  virtual bool writeShown() const = 0;
  virtual void focusWrite() = 0;

  // Before a write that restarts the drive: the windows that use the drive
  // closed after the user's Yes (message 16); false when the user said No.
  virtual bool clearDriveWindows() = 0;
  // Message `id` of the message table with `buttons` and the program title,
  // over the editor; the result code.
  virtual std::int32_t ask(std::int32_t id, std::int32_t buttons) = 0;
  // The drive did not store its parameters (RegistParam): it refused with
  // `prompt`, or the link to it was lost (`linkLost`).
  virtual void reportRegistFailure(const std::string& prompt, bool linkLost) = 0;

  // The program's drive work, held while a write, or a read that opens the
  // protected parameters, runs (Stop and the close of the main window wait
  // for it), named `what`. Without the program none is held.
  virtual shell::JobRegistry::Job holdDrive(const std::string& what) {
    (void)what;
    return {};
  }
  // The last call got the drive's answer (a failed one: its refusal), even
  // if the link went right after it.
  virtual bool driveAnswered() const { return false; }
  // Unloads the window.
  virtual void unload() = 0;
};

}  // namespace tev::params
