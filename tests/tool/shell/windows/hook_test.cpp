/*
 * Checks the object that listens to a window's events and passes wheel, middle-button and move
 * events on through its callbacks. Tests attach it with Initialize, send synthetic events to the
 * window and compare the log the callbacks filled. The rules tested are that a window has one hook
 * at a time, that a refused hook cannot disturb the active one, and that the window still handles
 * its events itself. hookedWindowCount exposes the registry shared by the hooks.
 */
#include "tool/shell/windows/hook/sub_class_event.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "tests/tool/shell/windows/windows_fixture.h"

namespace tev::windows {
namespace {

class HookTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    window.setObjectName("frmSetTable");
    window.resize(200, 150);
    window.move(40, 50);
    // Placed and shown before a test attaches a hook, so the initial move leaves no entry in the
    // log.
    window.show();
  }
  // Records the events of `hook` into `log`.
  void record(cSubClassEvent& hook, const char* tag) {
    // The tag starts each entry, so a test with two hooks can see which of them raised it.
    hook.MouseWheel = [this, tag](std::int16_t v) { log.push_back(std::string(tag) + " wheel " + std::to_string(v)); };
    hook.MouseWheelButtonDown = [this, tag](std::int16_t x, std::int16_t y) {
      log.push_back(std::string(tag) + " down " + std::to_string(x) + "," + std::to_string(y));
    };
    hook.MouseWheelButtonUp = [this, tag](std::int16_t x, std::int16_t y) {
      log.push_back(std::string(tag) + " up " + std::to_string(x) + "," + std::to_string(y));
    };
    hook.FormMove = [this, tag](std::int32_t x, std::int32_t y) {
      log.push_back(std::string(tag) + " move " + std::to_string(x) + "," + std::to_string(y));
    };
  }
  void wheel(int delta) {
    QWheelEvent event(QPointF(5, 5), window.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers directly, so the log is complete when this returns.
    QApplication::sendEvent(&window, &event);
  }
  void middle(QEvent::Type type, QPoint at) {
    // The last button argument is the state after the event: the middle button is held after a
    // press and no longer held after a release.
    QMouseEvent event(type, QPointF(at), window.mapToGlobal(QPointF(at)), Qt::MiddleButton,
                      type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
  }
  QWidget window;
  std::vector<std::string> log;
};

TEST_F(HookTest, RaisesTheWheelAndMiddleButtonEventsOfTheWindow) {
  cSubClassEvent hook;
  record(hook, "A");
  EXPECT_EQ(hook.OwnerhWnd(), nullptr);
  ASSERT_TRUE(hook.Initialize(&window));
  EXPECT_EQ(hook.OwnerhWnd(), &window);
  // One wheel step is 120 units, and the hook reports steps: -120 arrives as -1.
  wheel(-120);
  wheel(120);
  middle(QEvent::MouseButtonPress, QPoint(10, 20));
  middle(QEvent::MouseButtonRelease, QPoint(11, 21));
  EXPECT_EQ(log, (std::vector<std::string>{"A wheel -1", "A wheel 1", "A down 10,20", "A up 11,21"}));
}

TEST_F(HookTest, AMoveRaisesFormMoveWithTheClientAreasScreenPositionAndTheWindowStillMoves) {
  cSubClassEvent hook;
  record(hook, "A");
  ASSERT_TRUE(hook.Initialize(&window));
  window.move(140, 90);
  // Lets a move event that is still queued reach the hook before the log is read.
  QCoreApplication::processEvents();
  const QPoint client = window.mapToGlobal(QPoint(0, 0));
  ASSERT_FALSE(log.empty());
  // Compared with the client area's origin, which can differ from pos() by the window frame. Only
  // the last entry counts, since a move may raise more than one.
  EXPECT_EQ(log.back(), "A move " + std::to_string(client.x()) + "," + std::to_string(client.y()));
  EXPECT_EQ(window.pos(), QPoint(140, 90));
}

TEST_F(HookTest, ASecondInitializeOnAnActiveObjectIsRefused) {
  cSubClassEvent hook;
  QWidget other;
  ASSERT_TRUE(hook.Initialize(&window));
  // The refusal changes nothing: the hook stays on its first window.
  EXPECT_FALSE(hook.Initialize(&other));
  EXPECT_EQ(hook.OwnerhWnd(), &window);
  EXPECT_FALSE(hook.Initialize(nullptr));
}

TEST_F(HookTest, AWindowHookedTwiceKeepsItsFirstHookEvenWhenTheRefusedOneTerminates) {
  cSubClassEvent first;
  record(first, "A");
  ASSERT_TRUE(first.Initialize(&window));
  {
    cSubClassEvent second;
    record(second, "B");
    EXPECT_FALSE(second.Initialize(&window));
    // The refused hook still names the window as its owner, so OwnerhWnd does not show whether a
    // hook is active.
    EXPECT_EQ(second.OwnerhWnd(), &window);
    // Neither this call nor the destructor may remove the entry that belongs to the first hook.
    second.Terminate();
  }  // and its destruction
  wheel(120);
  EXPECT_EQ(log, std::vector<std::string>{"A wheel 1"});
  EXPECT_EQ(hookedWindowCount(), 1);
}

TEST_F(HookTest, AfterTerminateTheWindowsEventsNoLongerReachTheHook) {
  cSubClassEvent hook;
  record(hook, "A");
  ASSERT_TRUE(hook.Initialize(&window));
  hook.Terminate();
  wheel(120);
  middle(QEvent::MouseButtonPress, QPoint(1, 1));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(hookedWindowCount(), 0);
  EXPECT_TRUE(hook.Initialize(&window)) << "the window can be hooked again";
}

TEST_F(HookTest, NoEventIsRaisedWhileAHandlerRuns) {
  cSubClassEvent hook;
  int wheels = 0;
  hook.MouseWheel = [&](std::int16_t) {
    ++wheels;
    // Without the guard this would call the handler again and again without end; with it the count
    // stays at 1.
    wheel(120);  // a handler that causes another wheel event
  };
  ASSERT_TRUE(hook.Initialize(&window));
  wheel(120);
  EXPECT_EQ(wheels, 1);
}

TEST_F(HookTest, TheWindowStillHandlesEveryEvent) {
  // Counts the wheel events that reach the widget itself, to show that the hook passes them on
  // instead of consuming them.
  struct Counting : QWidget {
    int wheels = 0;
    void wheelEvent(QWheelEvent* event) override {
      ++wheels;
      event->accept();
    }
  } counting;
  cSubClassEvent hook;
  int raised = 0;
  hook.MouseWheel = [&](std::int16_t) { ++raised; };
  ASSERT_TRUE(hook.Initialize(&counting));
  QWheelEvent event(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&counting, &event);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(counting.wheels, 1);
}

TEST_F(HookTest, RaiseMyEventRaisesOneEventByItsOption) {
  cSubClassEvent hook;
  record(hook, "A");
  // Works on a hook that was never attached. The first argument picks the event: 1 down, 2 up, 3
  // wheel, 4 move. The wheel takes its value from the second argument, the others their position
  // from the last two; 9 raises nothing.
  hook.raiseMyEvent(1, 0, 3, 4);
  hook.raiseMyEvent(2, 0, -5, 6);
  hook.raiseMyEvent(3, -1, 0, 0);
  hook.raiseMyEvent(4, 0, -7, 8);
  hook.raiseMyEvent(9, 1, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A down 3,4", "A up -5,6", "A wheel -1", "A move -7,8"}));
}

TEST_F(HookTest, AHookGoesWithItsWindow) {
  cSubClassEvent hook;
  {
    QWidget shortLived;
    ASSERT_TRUE(hook.Initialize(&shortLived));
  }
  // The window was destroyed first, so the hook must have let go of it by itself, without a call
  // to Terminate.
  EXPECT_FALSE(hook.active());
  EXPECT_EQ(hookedWindowCount(), 0);
}

}  // namespace
}  // namespace tev::windows
