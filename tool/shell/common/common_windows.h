#pragma once
// The program's common windows as the main window uses them: the progress
// window (frmMainStatus), the connection-error window (frmMainErr), the splash
// window and the drive-type dialog's vLoadDefFile. The main window reaches
// them only through this interface, held by the program context
// (ProgramContext::commonWindows); the common windows of
// tool/shell/windows serve it (a test may install others).

#include <cstdint>
#include <memory>
#include <string>

#include "tool/shell/common/progress_view.h"

class QWidget;

namespace tev::shell {

class CommonWindows {
 public:
  virtual ~CommonWindows() = default;
  // The progress window, made when first needed.
  virtual std::unique_ptr<ProgressView> makeProgress() = 0;
  // frmMainErr, modal over `owner`, its text box filled with the error text
  // of the failed checks (the window adds message 19 and the drive's alarms
  // itself); returns when it has closed.
  virtual void showConnectionError(const std::string& errorText, QWidget* owner) = 0;
  // frmSplash, without modality over `owner`; null when none is shown.
  virtual QWidget* showSplash(QWidget* owner) = 0;
  // vLoadDefFile: the family's standard variant file.
  virtual void loadDefFile() = 0;
};

class ProgramContext;

// The program's start: the common windows serve the message box, the
// key-state source and the context's common windows; the dialogs and
// windows the main window opens by name are registered in its window
// catalog, and the drive-type button's key chord reads the key-state source
// (until the context ends: then nothing is held).
void installProgramCommonWindows(ProgramContext& context);

}  // namespace tev::shell
