#pragma once
// The tool program's main window with the real link control, created by its
// ProgID as the program creates it, on the slave side of a pseudo-terminal
// whose master side the drive simulator serves. COM3 is mapped to the line in
// the settings; the window's apartment is pumped by the Qt event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "link/frame/frame.h"
#include "platform/settings/store.h"
#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_line.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_priority.h"
#include "tool/shell/context/program_context.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/answer_router.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/main/main_window.h"
#include "tool/shell/link/event_loop_wait.h"
#include "tool/shell/state/shell_globals.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {

using namespace std::chrono_literals;

class SilentMessages : public services::MessageBoxPresenter {
 public:
  std::vector<std::string> messages;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    messages.push_back(request.message.toStdString());
    return services::kIdOk;
  }
};

class SimulatorTest : public ::testing::Test {
 protected:
  // Each test's own program state, bound while the test runs.
  ProgramContext context;

  static constexpr std::int32_t kPort = 3;
  // The status read of the main window: GetParam of status word 1, and the
  // word's bit of the protected parameters open.
  static constexpr std::uint16_t kGetParamCode = 0x3000;
  static constexpr std::int32_t kStatusWord1 = 320;
  static constexpr std::int32_t kProtectedOpenBit = 0x10;

  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "shell_simulator_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  void SetUp() override {
    // The link's threads, which this thread starts when a port opens, take
    // its priority: the answers of the simulated drive reach them in time
    // whatever else the machine runs (the drive's own thread sees to its side).
    tev::testing::raiseThreadPriority();
    services::installQtServiceHooks();
    installEventLoopWait();
    services::setMessageBoxPresenter(messages);
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    context.texts.lang.clear();
    context.texts.msg.clear();
    services::wLoadLangCsv(context.texts.lang);
    services::wLoadMsgCsv(context.texts.msg);
    context.resetShellGlobals();
    context.router.clear();
    context.registers = LinkRegisters{};
    context.settings.wLanguage = services::kLanguageEnglish;
    context.settings.wComPort = 0;
    context.settings.wActiveCh = 0;
    context.settings.wConnectMode = 1;
    // The link cycle. The drives answer within a 1 ms tick whatever the
    // cycle; the cycle sets the link's time-outs (10 and 15 cycles), which
    // must stay clear of the stalls a loaded machine puts on the simulator's
    // and the link's threads: with two to three runnable threads per core,
    // 10 and 20 ms cycles failed present drives now and then. A scan waits
    // out each absent channel's time-outs (about 1.6 s at this cycle).
    context.settings.wCommT0 = 50;
    context.connection.boFeatureTools = true;
    context.connection.boFeatureFRA = true;
  }

  void TearDown() override {
    window.reset();
    control.reset();
    if (line) line->stop();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPumpingWait({});
    services::setMessageBoxPresenter(nullptr);
    services::setProgramFolder({});
    context.texts.lang.clear();
    context.texts.msg.clear();
  }

  // Drives at the given addresses; COM3 is the line.
  void startLine(std::initializer_list<std::uint8_t> drives) {
    startLine([drives](drivesim::SimLine& l) {
      for (std::uint8_t a : drives) l.addDrive(a);
    });
  }
  // A line with the drives that `addDrives(line)` adds; COM3 is the line.
  template <class AddDrives>
  void startLine(AddDrives addDrives) {
    line = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = lineTick, .traceFrames = traceFrames});
    addDrives(*line);
    line->start();
    settings::Store user(settings::userFile());
    ASSERT_TRUE(user.load());
    user.setString("Ports", "COM" + std::to_string(kPort), line->slavePath());
    ASSERT_TRUE(user.save()) << user.lastError();
  }

  // The main window, its control made by ProgID, loaded and activated.
  MainWindow& startWindow() {
    MainWindow::Setup setup;
    setup.control = control;
    setup.model.ports = [](std::vector<std::string>& ports, std::vector<std::string>& names) {
      ports = {std::to_string(kPort)};
      names = {"Simulated line (COM" + std::to_string(kPort) + ")"};
      return true;
    };
    window = std::make_unique<MainWindow>(context, std::move(setup));
    EXPECT_TRUE(static_cast<bool>(context.cAmp())) << "the link control is created by its ProgID";
    EXPECT_TRUE(window->Load());
    window->show();
    window->runActivation();
    return *window;
  }

  void openPort() {
    window->model().cmbPortClick(0);
    window->model().optPortOnClick();
  }

  // The main window connected to the line's drives by its connect button
  // within `ms`.
  void connectWindow(int ms = 60000) {
    startWindow();
    openPort();
    ASSERT_TRUE(context.connection.boPortOpen);
    const ConnectOutcome outcome = pressConnect(ms);
    ASSERT_TRUE(outcome.ended);
    ASSERT_EQ(outcome.state, ConnectionSequence::State::Connected) << outcome.failure;
  }

  // How a connection run of the started window ended: whether it ended
  // within its wait, its state, and what its error window said.
  struct ConnectOutcome {
    bool ended = false;
    ConnectionSequence::State state = ConnectionSequence::State::Idle;
    std::string failure;
  };
  // Presses the connect button and waits up to `ms` for the run's end. A run
  // that fails shows its error window modally: the window is closed as a
  // user would close it and its text kept, so that a case that needed the
  // connection fails at once instead of waiting on the window.
  ConnectOutcome pressConnect(int ms) {
    MainWindow& w = *window;
    ConnectOutcome outcome;
    QTimer errorWatch;
    QObject::connect(&errorWatch, &QTimer::timeout, [&] { outcome.failure += closeConnectionError(); });
    errorWatch.start(20);
    w.model().cmdChOpeClick();
    outcome.ended = waitFor([&] { return !w.model().sequence().active(); }, ms);
    outcome.state = w.model().sequence().state();
    return outcome;
  }
  // Closes the connection's error window when it is the open modal window;
  // its text, or nothing.
  static std::string closeConnectionError() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != "frmMainErr") return {};
    auto* text = dialog->findChild<QPlainTextEdit*>("txtErr");
    const std::string shown = text ? text->toPlainText().toStdString() : std::string();
    dialog->reject();
    return "the connection failed: " + shown + "\n";
  }

  // `fn` run on the drive at address 0 under the line's lock.
  template <class Fn>
  auto sim(Fn fn) {
    return line->withDrive(0, [&](drivesim::SimDrive& d) { return fn(d); });
  }
  // The count of requests the drive took so far, to look at those after it.
  int mark() {
    return sim([](drivesim::SimDrive& d) { return d.stats().requests; });
  }
  // The requests of `code` the drive took since `since` (a mark).
  std::vector<drivesim::Request> sentSince(int since, std::uint16_t code) {
    return sim([&](drivesim::SimDrive& d) {
      const auto& log = d.requestLog();
      const std::size_t fresh = static_cast<std::size_t>(d.stats().requests - since);
      std::vector<drivesim::Request> out;
      for (std::size_t i = log.size() > fresh ? log.size() - fresh : 0; i < log.size(); ++i) {
        const link::RequestHeader h = link::readRequestHeader(log[i]);
        if (h.code() == code) out.push_back(drivesim::Request{h, log[i]});
      }
      return out;
    });
  }

  // The status reads of word 1 (a GetParam of 320) the drive took since
  // `since` (a mark).
  std::size_t statusReadsSince(int since) {
    std::size_t n = 0;
    for (const drivesim::Request& r : sentSince(since, kGetParamCode)) n += r.h(0) == kStatusWord1 ? 1 : 0;
    return n;
  }
  // The main window reads status word 1 after `action` (a window's close,
  // Init): the read goes out and the drive's answer reaches the program's
  // registers (the drive's protected-parameter bit is turned to what the
  // registers do not hold, and back after).
  ::testing::AssertionResult statusReadAnswered(const std::function<void()>& action) {
    const bool open = (context.registers.wStatusReg1 & kProtectedOpenBit) == 0;
    sim([open](drivesim::SimDrive& d) {
      d.state().params.protectedOpen = open;
      d.markChanged();
      return 0;
    });
    const int since = mark();
    action();
    const bool sent = waitFor([&] { return statusReadsSince(since) > 0; }, 10000);
    const bool answered =
        sent && waitFor([&] { return ((context.registers.wStatusReg1 & kProtectedOpenBit) != 0) == open; }, 10000);
    sim([](drivesim::SimDrive& d) {
      d.state().params.protectedOpen = false;
      d.markChanged();
      return 0;
    });
    if (!sent) return ::testing::AssertionFailure() << "no status read went out";
    if (!answered) return ::testing::AssertionFailure() << "the status read was not answered";
    return ::testing::AssertionSuccess();
  }
  // The main window's Init on a lost link, the drive back on the line (it
  // hears again): Init's INI reaches the drive, the link is up again, and
  // the status read that follows is answered.
  ::testing::AssertionResult initReconnects() {
    sim([](drivesim::SimDrive& d) {
      d.faults().muteAtCode = -1;
      d.unmute();
      return 0;
    });
    if (!waitFor([&] { return window->controlEnabled(MainControl::cmdInit); }, 10000)) {
      return ::testing::AssertionFailure() << "Init is not offered";
    }
    const int inis = sim([](drivesim::SimDrive& d) { return d.stats().inis; });
    auto read = statusReadAnswered([&] {
      QTest::mouseClick(window->findChild<QPushButton*>("cmdInit"), Qt::LeftButton);
    });
    if (sim([](drivesim::SimDrive& d) { return d.stats().inis; }) == inis) {
      return ::testing::AssertionFailure() << "Init's INI did not reach the drive";
    }
    if (!waitFor([&] { return !context.connection.boReinitNeeded; }, 30000)) {
      return ::testing::AssertionFailure() << "Init did not connect";
    }
    return read;
  }

  // Points the program folder at a copy of the sample data set made in
  // `folder`, so that the files a test's windows write stay out of the source tree.
  static void useDataCopy(const std::filesystem::path& folder) {
    std::filesystem::copy(TEV_SAMPLE_DATA_DIR, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    services::setProgramFolder(folder);
  }

  template <class F>
  static bool waitFor(F done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QTest::qWait(5);
    return done();
  }

  tev::testing::TempDir config;
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", config.path().string()};
  std::shared_ptr<SilentMessages> messages = std::make_shared<SilentMessages>();
  std::unique_ptr<drivesim::SimLine> line;
  // The drives' tick on the line startLine makes, and whether it keeps a
  // trace of its frames (set before startLine).
  std::chrono::microseconds lineTick{1ms};
  bool traceFrames = false;
  // A control made in the test's own image (its engine reached by the test,
  // e.g. a shorter busy limit) instead of the one created by ProgID.
  std::shared_ptr<automation::IDispatch> control;
  std::unique_ptr<MainWindow> window;

 private:
};

}  // namespace tev::shell::testing
