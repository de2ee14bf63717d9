#pragma once
// frmMainErr, the connection-error window: the failed phase's error text,
// message 19 when the drive is not ready, and the drive's current alarms
// (connection_error_model.h). It is shown modal over the main window, whose
// controls it disables while it is open; its only way out is OK, after which
// the main window refreshes its controls and menu groups.

#include <string>

#include "tool/shell/windows/model/connection_error_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

class QPlainTextEdit;

namespace tev::windows {

class ShellAccess;

class ConnectionErrorWindow : public CommonDialog {
  Q_OBJECT
 public:
  // `owner` is the main window.
  ConnectionErrorWindow(ShellAccess& access, QWidget* owner);

  // The caller's error text (ending in a line break), written before the
  // window is shown.
  void setErrorText(const std::string& text);
  QPlainTextEdit* txtErr() const;
  const ConnectionErrorModel& model() const { return model_; }

  // Shows the window modal over `owner` with `errorText` and returns when it
  // has closed.
  static void showModal(ShellAccess& access, const std::string& errorText, QWidget* owner);

 protected:
  void firstActivate() override;
  void unloading() override;

 private:
  ShellAccess& access_;
  void showText();

  ConnectionErrorModel model_;
};

}  // namespace tev::windows
