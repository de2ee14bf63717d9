// Tool windows closed by the program while one of their handlers still runs,
// against the simulated drive through the real link control: the drive takes
// the request of a START or STOP and then says nothing, the wrapper waits
// until the link gives the channel up, and the wait after it lets window events
// run until the link's error has arrived, so the main window closes the
// drive's windows while the handler is on the stack. The handler must return
// into a live window that is hidden, out of the window list and marked
// closing, which is destroyed only afterwards; the program then goes back to
// offline work. And Stop in the main window with a tool window active closes
// and destroys the windows.

#include <QElapsedTimer>
#include <ostream>
#include <string>

#include "tests/tool/shell/e2e/program_windows_fixture.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/qt_hooks.h"

namespace tev::shell::testing {
namespace {

struct LostDrive {
  const char* name;          // the case
  const char* menuButton;    // opens the window
  const char* window;        // the window the menu button opens
  const char* actionWindow;  // the window of the START/STOP button
  int cycleMs;
  bool fullFrequency;
  bool runFirst;  // START first, so that the press under test is STOP
};

std::ostream& operator<<(std::ostream& out, const LostDrive& c) { return out << c.name; }

const LostDrive kLostDrives[] = {
    {"FullFrequencyWindowStart", "cmdDspFRA", "frmFRA", "frmFRA", 50, true, false},
    {"OscilloscopeStopDuringARealtimeRun", "cmdDspOscillo", "frmOscilloB", "frmOscilloC", 10, true, true},
};

class DriveLostInAHandler : public ProgramWindowsTest, public ::testing::WithParamInterface<LostDrive> {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpWindows(GetParam().cycleMs, GetParam().fullFrequency));
  }
};

TEST_P(DriveLostInAHandler, TheHandlerReturnsIntoAClosingWindowThatIsDestroyedAfterwards) {
  const LostDrive& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  ASSERT_TRUE(openThroughMenu(c.menuButton, c.window));
  QPointer<QPushButton> action = buttonOf(c.actionWindow, "cmdAction");
  ASSERT_TRUE(action);
  if (c.runFirst) {
    const QString start = action->text();
    ASSERT_TRUE(press(c.actionWindow, "cmdAction"));
    ASSERT_TRUE(waitFor([&] { return action && action->text() != start && action->isEnabled(); }, kWaitMs))
        << "running: the button reads STOP";
    QTest::qWait(300);
  }
  const std::vector<QPointer<QWidget>> windows = held({c.window, c.actionWindow});
  QPointer<ui::ToolWindow> actionWindow = qobject_cast<ui::ToolWindow*>(ui::WindowList::instance().find(c.actionWindow));
  ASSERT_TRUE(actionWindow);

  // The drive takes the next request and answers nothing. The press's
  // wrapper waits for the answer until the link gives the channel up; the
  // wait that follows lets window events run until the link's error has
  // arrived, so the failure is handled while the handler is on the stack.
  sim([](drivesim::SimDrive& d) {
    d.faults().muteAfterTaking = true;
    return 0;
  });
  bool holdUntilFailure = true;
  services::setEventPump([&] {
    QCoreApplication::processEvents();
    if (!holdUntilFailure) return;
    if (sim([](drivesim::SimDrive& d) { return d.faults().muteAfterTaking; })) return;  // not taken yet
    holdUntilFailure = false;
    QElapsedTimer waited;
    waited.start();
    while (!context.connection.boReinitNeeded && waited.elapsed() < kWaitMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  });
  // The handler runs inside the click.
  action->click();
  services::installQtServiceHooks();
  ASSERT_TRUE(actionWindow) << "the window was destroyed while its own handler ran";
  EXPECT_TRUE(context.connection.boReinitNeeded) << "the link failed while the handler waited";
  EXPECT_TRUE(actionWindow->closing()) << "closed by the link failure";
  EXPECT_FALSE(actionWindow->isVisible());
  EXPECT_FALSE(ui::WindowList::instance().isShown(c.window));
  EXPECT_FALSE(ui::WindowList::instance().isShown(c.actionWindow));
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0) << "its menu slot is free";

  EXPECT_TRUE(destroyed(windows)) << "destroyed once the handler has returned";
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
}

INSTANTIATE_TEST_SUITE_P(Windows, DriveLostInAHandler, ::testing::ValuesIn(kLostDrives),
                         [](const ::testing::TestParamInfo<LostDrive>& info) { return std::string(info.param.name); });

// Stop in the main window while a tool window is the active one: every tool
// window closes (forced), is destroyed after the events have run, and the
// program goes on. Nothing here depends on the 10 ms cycle, so the case runs
// at the suite's 50 ms cycle, whose time-outs stand a loaded machine.
class StopWithAToolWindowActive : public ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpWindows(50, true));
  }
};

TEST_F(StopWithAToolWindowActive, TheWindowsCloseAndAreDestroyedAndTheProgramGoesOn) {
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  ASSERT_TRUE(openThroughMenu("cmdSetParam", "frmSetParam"));
  ASSERT_TRUE(openThroughMenu("cmdDspFRA", "frmFRA"));
  ASSERT_TRUE(press("frmFRA", "cmdAction"));
  QPointer<ui::ToolWindow> fra = qobject_cast<ui::ToolWindow*>(ui::WindowList::instance().find("frmFRA"));
  ASSERT_TRUE(fra);
  const std::vector<QPointer<QWidget>> windows = held({"frmSetParam", "frmFRA"});
  fra->activateWindow();
  QApplication::setActiveWindow(fra);
  QTest::qWait(300);

  QTest::mouseClick(mainButton("cmdChOpe"), Qt::LeftButton);
  ASSERT_TRUE(
      waitFor([&] { return !window->model().sequence().active() && !context.connection.boChActive; }, kWaitMs));
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmSetParam"));
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmFRA"));
  EXPECT_TRUE(destroyed(windows));
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
}

}  // namespace
}  // namespace tev::shell::testing
