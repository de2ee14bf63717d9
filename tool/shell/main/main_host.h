#pragma once
// What the main window's model (main_model.h) asks of the window that shows
// it: the view, the common windows, the other tool windows and the program.
// The Qt main window implements it; the model's tests use a recording fake.

#include <cstdint>
#include <string>

#include "tool/ui/drive_receiver.h"

namespace tev::shell {

class MainHost {
 public:
  virtual ~MainHost() = default;

  // The view shows the model's state now.
  virtual void render() = 0;
  virtual void focusMain() = 0;
  virtual void changeMousePointer(std::int16_t hCursor) = 0;
  virtual bool minimized() const = 0;
  virtual void saveWindowRect() = 0;
  virtual void restoreWindowRect() = 0;
  // The window that receives the uploads of the connection sequence.
  virtual ui::DriveReceiver& receiver() = 0;

  // The progress window (frmMainStatus): caption text, bar maximum, value 0,
  // boGet set, shown without modality over the main window.
  virtual void showProgress(std::int32_t captionId, double max) = 0;
  virtual void stepProgress() = 0;  // adds 1 while it is shown
  virtual void fillProgress() = 0;  // the value becomes the maximum
  virtual void closeProgress() = 0; // boGet cleared and unloaded
  virtual bool progressShown() = 0;
  virtual void focusProgress() = 0;

  // The connection-error window (frmMainErr), modal over the main window,
  // with the error text of the failed start-up checks.
  virtual void showConnectionError(const std::string& text) = 0;
  // The program's message box: OK button, default title, over the main window.
  virtual void showMessage(const std::string& text) = 0;
  virtual void closeSplash() = 0;
  // The drive-type dialog's vLoadDefFile: the family's standard variant file.
  virtual void loadVariantFile() = 0;

  // The menu window protocol of the other windows.
  virtual void stopAction() = 0;
  virtual void rebootForm() = 0;
  // Unloads every window but the main window, the last loaded first.
  virtual void unloadOtherWindows() = 0;
  // Before the main window closes the windows itself: each window with
  // changes not yet saved to a file is closed the user's way and asks to
  // save, discard or stay; false when one stays open.
  virtual bool closeEditedWindows() = 0;
  // After a link failure: closes the windows that lead the drive through
  // steps of their own (the servo tuning wizard), which RebootForm leaves
  // open, so that none goes on against a lost drive.
  virtual void unloadLinkLostWindows() = 0;
  // A monitor window's stream runs (RedrawMotorStatus then does nothing).
  virtual bool monitorRunning() = 0;
  // The oscilloscope's check of its mode after T0 was read.
  virtual void checkScopeMode() = 0;
  // frmSetParam is loaded and visible.
  virtual bool setParamShown() = 0;

  // Closes the main window again (a close that waited for the drive work).
  virtual void closeMain() = 0;
  // The close postponed for queued events: the 100 ms close timer.
  virtual void startQuitTimer() = 0;
  virtual void stopQuitTimer() = 0;
  // The connection sequence waits for an upload: its time-out is checked
  // every 100 ms (tick()) until the wait ends. Nothing ticks otherwise.
  virtual void startSequenceTicks() {}
  // The program ends (after a fatal definition-file failure, or the exit
  // button's close).
  virtual void endProgram() = 0;
};

}  // namespace tev::shell
