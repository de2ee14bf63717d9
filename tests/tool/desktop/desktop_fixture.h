#pragma once
// The desktop suite's fixture: the program with every tool window on an X
// display under a window manager (under_window_manager.sh starts both),
// against the simulated drive through the real link control.

#include <QDialog>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tool/shell/e2e/program_windows_fixture.h"
#include "tool/maintenance/drive_transfer_window.h"

namespace tev::shell::testing {

// The program with every tool window on the X display; modal windows that
// the message boxes' presenter does not answer are answered after a while.
class DesktopTest : public ProgramWindowsTest {
 protected:
  void setUpDesktop(int cycleMs, bool fullFrequency) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the desktop suite runs on an X display (tests/tool/desktop/under_window_manager.sh)";
    ASSERT_NO_FATAL_FAILURE(setUpWindows(cycleMs, fullFrequency));
    // A modal window that the program's message boxes do not route through
    // the test's presenter is answered as a user would, once it has waited
    // for the user a while; what it said is kept for the report. While drive
    // work runs, the modal window waits for the drive, not for the user (an
    // entry editor whose write waits for the drive's answer): it is left
    // alone, and its while is counted from the end of the work.
    modalWatch.setInterval(1000);
    QObject::connect(&modalWatch, &QTimer::timeout, [this] {
      QWidget* modal = context.jobs.running() ? nullptr : QApplication::activeModalWidget();
      if (!modal || modal != lastModal) {
        lastModal = modal;
        return;
      }
      modalsAnswered.push_back(modal->windowTitle().toStdString());
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      lastModal = nullptr;
    });
    modalWatch.start();
  }
  // Waits until the transfer window `name` shows what it uploaded from the
  // drive: its own upload at the first activation, or Upload pressed when
  // that one showed nothing.
  void waitUploaded(const char* name) {
    auto* w = qobject_cast<maintenance::DriveTransferWindow*>(ui::WindowList::instance().find(name));
    ASSERT_NE(w, nullptr) << name;
    ASSERT_TRUE(waitFor([w] { return !w->upload().boUploading(); }, kWaitMs));
    if (w->viewText().isEmpty()) {
      ASSERT_TRUE(press(name, "cmdUpload"));
      ASSERT_TRUE(waitFor([w] { return !w->upload().boUploading() && !w->viewText().isEmpty(); }, kWaitMs));
    }
  }
  // Presses `button` of `name` once it is offered (within the wait).
  static bool pressWhenOffered(const char* name, const char* button) {
    bool pressed = false;
    return waitFor([&] { return pressed = pressed || press(name, button); }, kWaitMs);
  }

  void TearDown() override {
    modalWatch.stop();
    for (const std::string& title : modalsAnswered) std::printf("a modal window was answered: %s\n", title.c_str());
    ProgramWindowsTest::TearDown();
  }

  QTimer modalWatch;
  QPointer<QWidget> lastModal;
  std::vector<std::string> modalsAnswered;
};

}  // namespace tev::shell::testing
