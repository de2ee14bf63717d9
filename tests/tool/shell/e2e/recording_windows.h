#pragma once
// The program's common windows for the end-to-end tests, with the
// connection-error window shown as the program shows it but recorded instead
// of waited on: its text as the window completes it at its first activation
// (failed checks, message 19, the drive's alarms), pictured when a test asks,
// then its OK pressed. The variant-file loads are counted.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/screenshot.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/windows/model/connection_error_model.h"
#include "tool/shell/windows/qt/connection_error_window.h"
#include "tool/shell/windows/qt/shell_windows.h"

namespace tev::shell::testing {

class RecordingWindows : public CommonWindows {
 public:
  explicit RecordingWindows(windows::ShellAccessSource access)
      : access_(access), common_(windows::makeCommonWindows(access)) {}
  std::vector<std::string> errorReports;
  // The file the next error window is pictured in (a name with its .png; "": none).
  std::string errorPicture;
  int variantLoads = 0;

  std::unique_ptr<ProgressView> makeProgress() override { return common_->makeProgress(); }
  void showConnectionError(const std::string& errorText, QWidget* owner) override {
    windows::ConnectionErrorWindow window(access_(), owner);
    window.setErrorText(errorText);
    window.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    errorReports.push_back(window.model().text());
    if (!errorPicture.empty()) tev::testing::saveScreenshot(window, errorPicture);
    QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  }
  QWidget* showSplash(QWidget*) override { return nullptr; }
  void loadDefFile() override {
    ++variantLoads;
    common_->loadDefFile();
  }

 private:
  windows::ShellAccessSource access_;
  std::shared_ptr<CommonWindows> common_;
};

}  // namespace tev::shell::testing
