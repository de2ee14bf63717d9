#pragma once
// The main window on Qt's offscreen platform over the scripted drive line of
// the model's fixture: a QApplication, window events pumped by the event
// loop, message boxes recorded instead of shown, test windows registered in the
// window catalog, and the sample data set as the program folder.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/tool/shell/main_fixture.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/main/main_window.h"
#include "tool/ui/window_catalog.h"
#include "tool/ui/tool_window.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

class RecordingMessages : public services::MessageBoxPresenter {
 public:
  std::vector<std::string> messages;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    messages.push_back(request.message.toStdString());
    return services::kIdOk;
  }
};

// A tool window of a menu group, standing in for a window of a later subsystem.
class TestMenuWindow : public ui::ToolWindow {
 public:
  TestMenuWindow(services::AppSettings& settings, std::string name, ui::MenuGroup group, QWidget* owner)
      : ui::ToolWindow(settings, layout(name), {.group = group}, owner), name_(std::move(name)) {}
  std::vector<std::string> received;
  void RecvData(std::int32_t ch, std::int32_t key, const ui::DriveAnswer&) override {
    received.push_back("data " + std::to_string(ch) + ":" + std::to_string(key));
  }

 private:
  static ui::WindowLayout layout(const std::string& name) {
    names().push_back(name);
    return ui::WindowLayout{.name = names().back(), .width = 3000, .height = 1500, .title = names().back()};
  }
  static std::deque<std::string>& names() {
    static std::deque<std::string> kept;  // the definitions point at these names
    return kept;
  }
  std::string name_;
};

// A monitor or measurement window with a stream: `running` is its boAction,
// pressing its start/stop button stops the stream. Its presses and its unload
// are written to `log` ("press frmMonIO", "unload frmMonIO").
class TestActionWindow : public TestMenuWindow, public ui::ActionWindow {
 public:
  TestActionWindow(services::AppSettings& settings, std::string name, ui::MenuGroup group, QWidget* owner,
                   std::vector<std::string>& log)
      : TestMenuWindow(settings, name, group, owner), actionName_(std::move(name)), log_(log) {}
  bool running = false;
  bool actionRunning() const override { return running; }
  void pressAction() override {
    log_.push_back("press " + actionName_);
    running = false;
  }

 protected:
  void unloading() override { log_.push_back("unload " + actionName_); }

 private:
  std::string actionName_;
  std::vector<std::string>& log_;
};

// A modal dialog that does its work and closes itself once shown.
class AutoDialog : public QDialog {
 public:
  AutoDialog(const char* name, std::function<void()> work, QWidget* owner) : QDialog(owner), work_(std::move(work)) {
    setObjectName(name);
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    QTimer::singleShot(0, this, [this] {
      if (work_) work_();
      accept();
    });
  }

 private:
  std::function<void()> work_;
};

class QtShellTest : public MainModelTest {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "shell_qt_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    MainModelTest::SetUp();
    services::installQtServiceHooks();
    messages = std::make_shared<RecordingMessages>();
    services::setMessageBoxPresenter(messages);
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    services::wLoadLangCsv(context.texts.lang);
    services::wLoadMsgCsv(context.texts.msg);
  }
  void TearDown() override {
    window.reset();
    for (const auto& name : registered_) ui::unregisterWindow(name);
    services::setMessageBoxPresenter(nullptr);
    services::setProgramFolder({});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainModelTest::TearDown();
  }

  // The main window over the fake control, loaded and activated.
  MainWindow& startWindow() {
    MainWindow::Setup setup;
    setup.control = amp;
    setup.model = options();
    window = std::make_unique<MainWindow>(context, std::move(setup));
    EXPECT_TRUE(window->Load());
    window->show();
    window->runActivation();
    return *window;
  }

  // A modal dialog under `name` that runs `work` and closes.
  void registerDialog(const std::string& name, std::function<void()> work) {
    registered_.push_back(name);
    ui::registerWindow(name, [this, name, work](QWidget* owner) -> QWidget* {
      ++dialogsShown;
      return new AutoDialog(name.c_str(), work, owner);
    });
  }

  // A test window under `name`, recorded in `opened`.
  void registerTestWindow(const std::string& name, ui::MenuGroup group) {
    registered_.push_back(name);
    ui::registerWindow(name, [this, name, group](QWidget* owner) -> QWidget* {
      if (onCreate) onCreate();
      auto w = new TestMenuWindow(context.settings, name, group, owner);
      opened.push_back(w);
      return w;
    });
  }

  // A window with a stream under `name`, recorded in `actions`.
  void registerActionWindow(const std::string& name, ui::MenuGroup group) {
    registered_.push_back(name);
    ui::registerWindow(name, [this, name, group](QWidget* owner) -> QWidget* {
      auto w = new TestActionWindow(context.settings, name, group, owner, actionLog);
      actions.push_back(w);
      return w;
    });
  }

  // Connects to the drive of channel 0 through the main window.
  void connectDrive() {
    line.drives = {{0, "TEV-J6-0100-STD1-C"}};
    window->model().cmbPortClick(0);
    window->model().optPortOnClick();
    window->model().cmdChOpeClick();
    for (int i = 0; i < 3; ++i) window->RecvCycle(0, 1, i, i == 2 ? 1 : 0, uploadRecord(amp::kComParamList, i));
    for (int i = 0; i < 3; ++i) window->RecvCycle(0, 2, i, i == 2 ? 1 : 0, uploadRecord(amp::kComParamInfo, i));
    window->RecvCycle(0, 3, 0, 1, uploadRecord(amp::kComMonitorList, 300));
  }
  static ui::DriveAnswer uploadRecord(std::int32_t comNo, int no) {
    ui::DriveAnswer a;
    a.wComNo = comNo;
    a.hD1 = static_cast<std::int16_t>(no);
    a.hD2 = 1;
    a.strPrompt = "Name";
    return a;
  }
  static void activate(QWidget* w) {
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(w, &e);
  }
  // Runs the event loop until `done` or `ms` pass.
  template <class F>
  static bool waitFor(F done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QTest::qWait(10);
    return done();
  }

  std::shared_ptr<RecordingMessages> messages;
  std::unique_ptr<MainWindow> window;
  std::vector<QPointer<TestMenuWindow>> opened;
  std::vector<QPointer<TestActionWindow>> actions;
  std::vector<std::string> actionLog;  // presses and unloads of the action windows, in order
  std::function<void()> onCreate;  // runs when a test window is made
  int dialogsShown = 0;

 private:
  std::vector<std::string> registered_;
};

}  // namespace tev::shell::testing
