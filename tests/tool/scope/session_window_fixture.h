#pragma once
// The oscilloscope's windows over a real session on the offscreen platform:
// a program context of the test's own with a J6 drive connected at the
// 10 ms cycle, the settings files in a folder of the test's own, the plot
// window shown over the session, and screenshots under the build folder
// (screenshots/).

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/scope_session.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"

namespace tev::scope::testing {

class SessionWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shell::testing::ensureApplication("scope_window_tests"); }

  // The program folder is the test's own; a J6 drive is connected at the
  // 10 ms cycle. The test makes `session` once its context is ready.
  void SetUp() override {
    services::setProgramFolder(folder.path());
    context.drive.wDriveFamily = 0;
    context.connection.boPortOpen = true;
    context.connection.boChActive = true;
    context.settings.wCommT0 = 10;
  }
  void TearDown() override {
    delete plot.data();
    session.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    services::setProgramFolder({});
    services::setMessageBoxPresenter(nullptr);
  }

  // WAVESET.DAT and TRIGGER.DAT as the panel loads them: the defaults
  // changed by `edit`.
  void prepare(const std::function<void(Oscillo&)>& edit) {
    Oscillo files;
    files.vDefaultScopeChannels();
    files.vDefaultScopeTrigger();
    edit(files);
    ASSERT_EQ(files.wSaveWaveSet(0), 0);
    ASSERT_EQ(files.wSaveTriggerSet(0), 0);
  }
  // Channel `i` on and shown at `position`.
  static void analog(Oscillo& s, std::size_t i, std::int32_t position) {
    s.udScopeChannels[i].boOn = kFlagOn;
    s.udScopeChannels[i].boDisplay = kFlagOn;
    s.udScopeChannels[i].wPosition = position;
  }

  // The plot window over the session, shown (it makes its panel).
  void showPlot() {
    plot = new OscilloPlotWindow(context, session->scope(), *session, nullptr);
    plot->setAttribute(Qt::WA_DeleteOnClose, false);
    plot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    QCoreApplication::processEvents();
  }

  // A screenshot of `window` in screenshots/ of the build folder.
  static void save(QWidget& window, const char* name) { tev::testing::saveScreenshot(window, name); }

  tev::testing::TempDir folder;
  shell::ProgramContext context;
  std::unique_ptr<ScopeSession> session;
  QPointer<OscilloPlotWindow> plot;
};

}  // namespace tev::scope::testing
