#pragma once
// The parameter editor against the drive simulator through the real link
// control: the main window connected to one simulated drive, the editor over
// it, and the drive's requests since a mark.

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "link/control/amp.h"
#include "link/frame/frame.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/support/window_events.h"
#include "tests/tool/params/editor_fixture.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/params/set_param_window.h"
#include "tool/services/lang/language.h"
#include "tool/ui/window_catalog.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

using params::kPageColumns;
using params::ParamEditor;
using params::SetParamWindow;
using params::testing::RecordingPage;
using params::testing::ScriptedMessages;

constexpr std::uint16_t kSetParam = 0x2000;
constexpr std::uint16_t kGetParam = 0x3000;
constexpr std::uint16_t kRegistParam = 0x4010;
constexpr std::uint16_t kResetHold = 0x4061;
constexpr std::uint16_t kSecretParam = 0x4063;
constexpr std::uint16_t kSetT0 = 0x0111;
// SetParam's option bits in hData2: boNoOpt 0x20, boDataMode 0x01, boDataOpt 0x40.
constexpr std::uint16_t kOptionsOneZeroZero = 0x20;

class EditorE2E : public SimulatorTest {
 public:
  using State = ConnectionSequence::State;


 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    services::setMessageBoxPresenter(answers);
  }
  void TearDown() override {
    delete editor.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SimulatorTest::TearDown();
  }

  void connect(drivesim::DrivePreset preset = drivesim::DrivePreset::of(drivesim::Family::J6)) {
    startLine([preset](drivesim::SimLine& l) { l.addDrive(0, preset); });
    connectWindow();
  }

  // The editor over the main window, shown, its first read done.
  void openEditor(std::vector<int> pageNumbers = {1, 3, 4, 5}) {
    pages = {};
    openEditorWith(params::testing::recordingPages(pages, pageNumbers));
  }
  void openEditorWith(params::PageMakers makers) {
    editor = new SetParamWindow(context, window.get(),
                                params::WindowOpener{&ui::windowAvailable, &ui::createWindow},
                                std::move(makers));
    editor->show();
    ASSERT_TRUE(waitFor([&] { return state().read(3) && !state().boReading; }, 30000));
  }

  ParamEditor& model() { return editor->editor(); }

  // Connects through a control of the test's own image (which takes the
  // busy limit the test holds) and opens the editor; the page shows 900 and
  // 901 for #0 and #1, the drive holds 11 and 12.
  void openEditorOverTwoSeededNumbers() {
    control = std::make_shared<::tev::link::control::Amp>();
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    showOnPage({0, 1});
    setDrive(0, 11);
    setDrive(1, 12);
  }

  // The page shows 900 + n for each number n: what a read either replaces by
  // the drive's value or keeps.
  void showOnPage(std::initializer_list<int> numbers) {
    for (int no : numbers) {
      value(no).wValue = 900 + no;
      value(no).wEditValue = 900 + no;
    }
  }
  // The first message that says what a read could not get, in the language
  // in use; "" until one came.
  std::string readStoppedReport() const {
    const std::string stopped = services::csGetMsgText(params::kMsgReadStopped);
    const std::size_t what = stopped.find("%2") + 2;
    const std::string couldNot = stopped.substr(what, stopped.find('%', what) - what);
    for (const auto& a : answers->asked)
      if (a.message.find(couldNot) != std::string::npos) return a.message;
    return {};
  }
  params::EditorState& state() { return model().state(); }
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }

  // The parameter numbers read since `since` (the status words left out).
  std::vector<int> readSince(int since) {
    std::vector<int> numbers;
    for (const auto& r : sentSince(since, kGetParam)) {
      const int no = r.h(0, link::COMMAND_TYPE1);
      if (no < 300) numbers.push_back(no);
    }
    return numbers;
  }
  std::vector<int> secretModesSince(int since) {
    std::vector<int> modes;
    for (const auto& r : sentSince(since, kSecretParam)) modes.push_back(r.h(0));
    return modes;
  }
  std::vector<int> writtenSince(int since) {
    std::vector<int> numbers;
    for (const auto& r : sentSince(since, kSetParam)) {
      numbers.push_back(r.h(0));
      EXPECT_EQ(r.h(1), kOptionsOneZeroZero) << "#" << r.h(0) << " goes with the option flags 1, 0, 0";
    }
    return numbers;
  }
  void setDrive(int no, std::int32_t v) {
    sim([&](drivesim::SimDrive& d) {
      d.state().params.find(no)->value = v;
      d.markChanged();
    });
  }
  std::int32_t driveValue(int no) {
    return sim([&](drivesim::SimDrive& d) { return d.state().params.find(no)->value; });
  }
  drivesim::ParamRefusals& refusals(drivesim::SimDrive& d) { return d.state().params.refusals; }
  void edit(int no, std::int32_t v) {
    value(no).wEditValue = v;
    value(no).boChanged = model::kFlagOn;
  }
  // Waits until the write has ended and its window closed by itself.
  bool writeClosed() {
    return waitFor([&] { return !editor->writeWindow() || !editor->writeWindow()->isVisible(); }, 20000);
  }
  // Closes the write window's report with OK and lets the editor activate.
  void acknowledgeWrite() {
    if (editor->writeWindow() && editor->writeWindow()->isVisible()) editor->writeWindow()->cmdOK()->click();
    ASSERT_TRUE(writeClosed());
    tev::testing::sendActivate(editor);
  }
  static bool shown(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return true;
    }
    return false;
  }
  std::string nameOf(int no) {
    const model::ParamDef* def = context.driveModel().params.findParam(no);
    return def ? def->csName : std::string();
  }

  std::shared_ptr<ScriptedMessages> answers = std::make_shared<ScriptedMessages>();
  QPointer<SetParamWindow> editor;
  std::array<RecordingPage*, kPageColumns> pages{};
};

}  // namespace tev::shell::testing
