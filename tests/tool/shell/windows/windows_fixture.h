#pragma once
// A fixture for the tests of the common windows: a QApplication, the
// program's settings and text tables restored afterwards, a fresh data model,
// a scripted shell (fake_shell.h) the test hands its windows, and a recording
// main-window host installed for the test.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/tool/services/qt/qt_fixture.h"
#include "tests/tool/shell/windows/fake_shell.h"
#include "tests/tool/shell/windows/window_probe.h"
#include "tool/services/model/drive_model.h"
#include "tool/ui/menu_host.h"

namespace tev::windows {

// Records what a window asks of the main window.
class RecordingHost : public ui::MenuHost {
 public:
  std::vector<std::string> calls;
  void LockMenu() override { calls.push_back("LockMenu"); }
  void UnlockMenu(QWidget*) override { calls.push_back("UnlockMenu"); }
  void SetFocusForms(QWidget*) override { calls.push_back("SetFocusForms"); }
  void ChangeMousePointer(std::int16_t pointer) override { calls.push_back("Pointer " + std::to_string(pointer)); }
  void StopAction() override { calls.push_back("StopAction"); }
  void RebootForm() override { calls.push_back("RebootForm"); }
  bool IsRebootForm() override { return false; }
  void ChangeMenu() override { calls.push_back("ChangeMenu"); }
  void RedrawMotorStatus() override { calls.push_back("RedrawMotorStatus"); }
  void releaseSlot(ui::MenuGroup) override { calls.push_back("releaseSlot"); }
};

class WindowsTest : public services::QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    shell = std::make_shared<FakeShell>(settings);
    ui::setMenuHost(&host);
    settings.wLanguage = 1;
  }
  void TearDown() override {
    ui::setMenuHost(nullptr);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->hide();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QtServices::TearDown();
  }

  std::shared_ptr<FakeShell> shell;
  RecordingHost host;
};

}  // namespace tev::windows
