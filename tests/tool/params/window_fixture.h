#pragma once
// The editor window on the offscreen platform over a stand-in link control:
// the sample data set's texts, a progress window that only records, a
// scripted message box, and the window made with the pages a test gives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/tool/params/editor_fixture.h"
#include "tests/tool/shell/fake_amp.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/params/set_param_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/text/app_paths.h"
#include "tests/tool/shell/fake_common_windows.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/context/program_context.h"

namespace tev::params::testing {

using shell::testing::FakeAmp;
namespace amp = shell::amp;

using shell::testing::FakeCommonWindows;
using shell::testing::FakeProgress;

class EditorWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shell::testing::ensureApplication("params_window_tests"); }
  void SetUp() override {
    shell::testing::startWithEnglishTexts(context, TEV_SAMPLE_DATA_DIR, messages);
    context.commonWindows = common;
    amp = std::make_shared<FakeAmp>();
    context.attachAmp(amp);
    amp->returns(amp::kGetCommandStatus, amp::RET_OK);
    // A read of number 7 is thus answered with 1007, so a value shows which number it was read
    // for.
    amp->answers(amp::kGetParam, amp::RET_OK, "", [](std::span<automation::Variant> args) {
      // hpCount, hpExp, wpData after channel, number, option: the number + 1000.
      FakeAmp::out(args, 5, automation::Variant(FakeAmp::in(args, 1) + 1000));
    });
    amp->answers(amp::kSecretParam, amp::RET_OK);
    amp->answers(amp::kBPR, amp::RET_OK);
    amp->answers(amp::kGetDrvCondition, amp::RET_OK);
  }
  void TearDown() override {
    window.reset();
    // Deletions posted with deleteLater wait for an event loop; flushing them here keeps such
    // objects from living on into the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    services::setMessageBoxPresenter(nullptr);
    context.attachAmp(nullptr);
    services::setProgramFolder({});
  }

  void open(bool online, WindowOpener opener = {}) { openWith(online, recordingPages(pages, {1, 2, 3, 4, 5}), std::move(opener)); }
  void openWith(bool online, PageMakers makers, WindowOpener opener = {}) {
    context.connection.boPortOpen = online;
    window = std::make_unique<SetParamWindow>(context, nullptr, std::move(opener), std::move(makers));
    // The unique_ptr owns the window, so closing it must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->firstActivationDone(); }));
  }
  EditorState& state() { return window->editor().state(); }
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }
  // Counts reads of numbers below 300: calls for 5, 299 and 300 give 2.
  int reads() const {
    int n = 0;
    for (const auto& call : amp->callsOf(amp::kGetParam)) n += !call.inputs.empty() && call.inputs.size() > 1 && call.inputs[1] < 300;
    return n;
  }
  bool frameShown(int page) const { return window->pageFrame(page)->isVisible(); }

  shell::ProgramContext context;
  std::shared_ptr<FakeAmp> amp;
  std::shared_ptr<FakeCommonWindows> common = std::make_shared<FakeCommonWindows>();
  std::shared_ptr<ScriptedMessages> messages = std::make_shared<ScriptedMessages>();
  std::unique_ptr<SetParamWindow> window;
  std::array<RecordingPage*, kPageColumns> pages{};
};

}  // namespace tev::params::testing
