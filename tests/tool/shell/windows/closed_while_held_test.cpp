// A window that closes while Qt still holds it survives until Qt lets go.
// When the user clicks another window, Qt delivers that window's activation
// first and only then deactivates the window that was active, which it holds
// meanwhile. The main window's activation lets events run (it reads the
// drive), and in them Stop or the exit closes the other windows: each kind
// of window that deletes itself on its close must still be there when the
// activation handler returns, and be destroyed afterwards.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/shell/windows/qt/experiment_window.h"
#include "tool/shell/windows/qt/listing_window.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/tool_window.h"

namespace tev::windows {
namespace {

// A window whose activation handler lets events run, as the main window's does.
class ClickedWindow : public QWidget {
 public:
  std::function<void()> onActivate;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && onActivate) std::exchange(onActivate, {})();
    return QWidget::event(event);
  }
};

struct HeldWindowRow {
  const char* name;
  std::function<QWidget*(ShellAccess&)> make;  // shown and closable when made
};

const HeldWindowRow kHeldWindows[] = {
    {"WriteProgressWithItsOk",
     [](ShellAccess&) {
       auto* w = new ViewStatusWindow(nullptr);
       w->show();
       w->MarkFailed();
       w->EnableOK();
       return w;
     }},
    {"ProgressWindow",
     [](ShellAccess&) {
       auto* w = new MainStatusWindow(nullptr);
       w->setAttribute(Qt::WA_DeleteOnClose);
       w->show();
       return w;
     }},
    {"ListingWindow", [](ShellAccess& access) { return new ListingWindow(access, nullptr); }},
    {"ExperimentWindow", [](ShellAccess& access) { return new ExperimentWindow(access, nullptr); }},
};

std::ostream& operator<<(std::ostream& out, const HeldWindowRow& row) { return out << row.name; }

class ClosedWhileQtHoldsIt : public WindowsTest, public ::testing::WithParamInterface<HeldWindowRow> {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    services::setEventPump([] { QApplication::processEvents(); });
  }
  void TearDown() override {
    services::setEventPump({});
    WindowsTest::TearDown();
  }
};

TEST_P(ClosedWhileQtHoldsIt, TheWindowOutlivesTheActivationThatClosedIt) {
  ClickedWindow main;
  main.show();
  QPointer<QWidget> window = GetParam().make(*shell);
  window->show();
  QApplication::processEvents();
  QApplication::setActiveWindow(window);
  ASSERT_EQ(QApplication::activeWindow(), window.data());
  bool aliveInHandler = false;
  main.onActivate = [&] {
    ui::forceCloseWindow(window);
    for (int i = 0; i < 3; ++i) services::pumpEvents();
    aliveInHandler = !window.isNull();
  };
  // Qt deactivates the window after the main window's activation handler.
  QApplication::setActiveWindow(&main);
  EXPECT_TRUE(aliveInHandler) << "not destroyed while Qt holds it";
  EXPECT_TRUE(!window || !window->isVisible()) << "closed";
  QElapsedTimer waited;
  waited.start();
  while (window && waited.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(window.isNull()) << "destroyed once Qt let go of it";
}

INSTANTIATE_TEST_SUITE_P(Windows, ClosedWhileQtHoldsIt, ::testing::ValuesIn(kHeldWindows),
                         [](const ::testing::TestParamInfo<HeldWindowRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tev::windows
