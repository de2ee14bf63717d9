#pragma once
// The filter tools' window side in the program (filter_tools.h): the plain
// message box of the platform for the library's "Err!" texts, the program's
// message box, the filter log txtFilterMsg and the auto-filter settings
// dialog, all over the window that hosts the tools; and the user's decimal
// separator for the log.

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "tool/tuning/filter_tools.h"

namespace tev::tuning {

class WindowFilterToolsView : public FilterToolsView {
 public:
  // `window` owns the boxes and the dialog; `log` is txtFilterMsg; `wCorp`
  // decides on the dialog's brand icon.
  WindowFilterToolsView(QWidget* window, QPlainTextEdit* log, std::int32_t wCorp)
      : window_(window), log_(log), wCorp_(wCorp) {}

  void plainMessage(const std::string& text) override;
  std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) override;
  void appendLog(const std::string& text) override;
  std::int32_t showServoConfig() override;

 private:
  QPointer<QWidget> window_;
  QPointer<QPlainTextEdit> log_;
  std::int32_t wCorp_;
};

// The decimal separator of the user's locale.
std::string userDecimalSeparator();

}  // namespace tev::tuning
