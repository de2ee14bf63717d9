/*
 * Drives a small ToolWindow subclass through showing, first activation, closing and deletion, and
 * checks what the menu host, the window list, the stored placement and receiver references see at
 * each step. The fixture installs a recording menu host, so the calls a window makes can be
 * compared as text and in order. Windows on the stack pass deleteOnClose = false, while tests
 * about deletion use new and watch the object through a QPointer. Activation after show() and
 * deletion both wait for events, so the tests run those events themselves before looking at the
 * result.
 */
#include "tool/ui/tool_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <vector>

#include "tests/tool/services/qt/qt_fixture.h"
#include "tests/tool/ui/recording_menu_host.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/ui/window_list.h"

namespace tev::ui {
namespace {

using services::QtServices;
using services::WindowSlot;

constexpr ControlRow kMonitorControls[] = {
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = 150, .top = 150, .width = 1200, .height = 375,
     .caption = "Start"},
};
// At 15 twips to the pixel this is a window of 200 by 100 pixels. It sets no text id for its
// title.
constexpr WindowLayout kMonitorWindow = {.name = "frmMonIO", .width = 3000, .height = 1500, .fixedSize = false,
                              .controls = kMonitorControls, .title = "I/O"};

using RecordingHost = testing::RecordingMenuHost;

// Records how often and in what state ToolWindow calls its hooks. The public fields let a test
// steer the answer to a close and read the outcome afterwards.
class Monitor : public ToolWindow {
 public:
  using ToolWindow::ToolWindow;
  int firstActivations = 0;
  int unloads = 0;
  // What queryUnload answers. A forced close goes ahead even when this is false.
  bool allowClose = true;

 protected:
  void firstActivate() override {
    ++firstActivations;
    order.push_back("firstActivate");
  }
  bool queryUnload() override {
    // Has to be sampled inside the hook, because closeForced() is true only while the close runs.
    forcedInQuery = closeForced();
    return allowClose;
  }
  void unloading() override {
    ++unloads;
    forcedInUnload = closeForced();
  }

 public:
  std::vector<std::string> order;
  bool forcedInQuery = false;
  bool forcedInUnload = false;
};

// The host is a member, so each test starts with an empty call list.
class ToolWindowTest : public QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    setMenuHost(&host);
  }
  void TearDown() override {
    // Uninstalled before the base class tears down and before the host member is destroyed, so
    // that nothing can call a dead host.
    setMenuHost(nullptr);
    QtServices::TearDown();
  }
  // Delivers the activation synchronously, without relying on the window system to give the window
  // focus. sendEvent does not take ownership, so the event may live on the stack.
  static void activate(QWidget* w) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
  }
  RecordingHost host;
};

TEST_F(ToolWindowTest, FirstActivationUnlocksTheMenuOnceAndThenRunsTheHook) {
  // deleteOnClose must be off for a window on the stack, since deleting it on close would free
  // memory that new did not allocate.
  Monitor window(settings, kMonitorWindow, {.group = MenuGroup::Dsp, .deleteOnClose = false});
  window.show();
  activate(&window);
  activate(&window);
  EXPECT_EQ(window.firstActivations, 1);
  EXPECT_TRUE(window.firstActivationDone());
  // Two activations, one host call: the second finds the first activation already done.
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0], "UnlockMenu frmMonIO");
}

TEST_F(ToolWindowTest, AWindowThatNothingActivatesStillRunsItsFirstActivationAfterItIsShown) {
  Monitor window(settings, kMonitorWindow, {.group = MenuGroup::Mnt, .deleteOnClose = false});
  window.show();
  EXPECT_EQ(window.firstActivations, 0) << "not inside show()";
  // The fallback is queued by show() and runs with the next round of events, with no
  // WindowActivate sent by the test.
  QApplication::processEvents();
  EXPECT_EQ(window.firstActivations, 1);
  ASSERT_EQ(host.calls.size(), 1u);
  activate(&window);
  // A real activation that comes after the fallback does not run the hook again.
  EXPECT_EQ(window.firstActivations, 1);
}

// A host whose UnlockMenu lets events run that close and delete the window.
class ClosingHost : public RecordingHost {
 public:
  // The explicit DeferredDelete round destroys the window before this call returns, so the caller
  // comes back with a dangling `this` unless it checks that the window still exists.
  void UnlockMenu(QWidget* w) override {
    RecordingHost::UnlockMenu(w);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(ToolWindowTest, AWindowClosedWhileTheMenuIsUnlockedSkipsItsOwnFirstActivation) {
  ClosingHost closing;
  setMenuHost(&closing);
  // Static because a local class cannot use the automatic variables of its function, and because
  // the count must outlive the window. It is reset below since a static keeps its value when the
  // test is repeated in one process.
  static int hookRuns = 0;
  hookRuns = 0;
  class Counting : public ToolWindow {
   public:
    using ToolWindow::ToolWindow;

   protected:
    void firstActivate() override { ++hookRuns; }
  };
  QPointer<Counting> window = new Counting(settings, kMonitorWindow, {.group = MenuGroup::Ope});
  window->show();
  activate(window);
  EXPECT_TRUE(window.isNull()) << "the window is gone";
  EXPECT_EQ(hookRuns, 0);
  // Puts the fixture's host back before `closing` goes out of scope at the end of the test.
  setMenuHost(&host);
}

TEST_F(ToolWindowTest, AWindowWithoutGroupLeavesTheMenuAlone) {
  Monitor window(settings, kMonitorWindow, {.deleteOnClose = false});
  window.show();
  activate(&window);
  window.close();
  // The hook does not depend on a menu group; only the host calls do.
  EXPECT_EQ(window.firstActivations, 1);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ToolWindowTest, UnloadFreesTheSlotAndHandsTheFocusBackAfterLeavingTheList) {
  Monitor window(settings, kMonitorWindow, {.group = MenuGroup::Set, .deleteOnClose = false});
  window.show();
  EXPECT_TRUE(WindowList::instance().contains(&window));
  // No events have run since show(), so the first activation is still pending and no UnlockMenu
  // entry comes before the two calls expected below.
  ASSERT_TRUE(window.close());
  EXPECT_EQ(window.unloads, 1);
  EXPECT_FALSE(WindowList::instance().contains(&window));
  // The order matters: the slot is released first, and by the time the focus is handed back the
  // window is already "unlisted", so it cannot be chosen to receive the focus itself.
  const std::vector<std::string> expected = {"releaseSlot " + std::to_string(int(MenuGroup::Set)),
                                             "SetFocusForms frmMonIO unlisted"};
  EXPECT_EQ(host.calls, expected);
}

TEST_F(ToolWindowTest, ARefusedCloseKeepsTheWindowLoaded) {
  Monitor window(settings, kMonitorWindow, {.group = MenuGroup::Set, .deleteOnClose = false});
  window.show();
  window.allowClose = false;
  // A refusal has to come before any unload step: the window stays visible and listed, and the
  // host hears nothing.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(WindowList::instance().contains(&window));
  EXPECT_EQ(window.unloads, 0);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ToolWindowTest, TheWindowIsPlacedFromItsSlotAndPutsItsRectangleBack) {
  // A reference, so the values written back on closing can be read from it at the end.
  auto& slot = settings.udWindowRects[static_cast<std::size_t>(WindowSlot::IOMon)];
  // Slots hold twips: 60 * 15 = 900 stands for pixel 60, and the size 400 * 15 by 300 * 15 for 400
  // by 300 pixels including the frame.
  slot = {60 * 15, 45 * 15, 400 * 15, 300 * 15};
  Monitor window(settings, kMonitorWindow, {.placementSlot = static_cast<std::int32_t>(WindowSlot::IOMon), .deleteOnClose = false});
  window.show();
  // Placed once the window is on the screen and its frame is known.
  QElapsedTimer waited;
  waited.start();
  // The time limit makes a window that never arrives fail the check below instead of hanging the
  // test.
  while (window.frameGeometry().topLeft() != QPoint(60, 45) && waited.elapsed() < 3000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(60, 45));
  EXPECT_EQ(window.frameGeometry().size(), QSize(400, 300));
  window.move(90, 75);
  window.close();
  // Compared with where the frame really is, since a window system may not honour move() exactly.
  // At exactly 90, 75 the slot would hold 1350 and 1125.
  EXPECT_EQ(slot.left, window.frameGeometry().x() * 15);
  EXPECT_EQ(slot.top, window.frameGeometry().y() * 15);
}

TEST_F(ToolWindowTest, AClosedWindowIsDeletedAndItsReceiverReferenceExpires) {
  QPointer<Monitor> window = new Monitor(settings, kMonitorWindow, {});
  const ReceiverRef ref = window->ref();
  window->show();
  EXPECT_TRUE(ref.get()->receiverVisible());
  window->close();
  // The object still exists here, because closing only queues its deletion; the reference may be
  // followed until the DeferredDelete round below.
  EXPECT_FALSE(ref.get()->receiverVisible()) << "hidden once closed";
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ToolWindowTest, AForcedCloseCannotBeRefusedAndTheWindowKnowsItIsForced) {
  Monitor window(settings, kMonitorWindow, {.group = MenuGroup::Set, .deleteOnClose = false});
  window.show();
  window.allowClose = false;
  // queryUnload is still called and still answers false, but the answer does not stop the close.
  window.forceClose();
  EXPECT_TRUE(window.forcedInQuery) << "queryUnload is told";
  EXPECT_TRUE(window.forcedInUnload) << "unloading is told";
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.closing());
  EXPECT_FALSE(WindowList::instance().contains(&window));
  EXPECT_EQ(window.unloads, 1);
  EXPECT_FALSE(window.closeForced()) << "only while the close runs";
  window.forceClose();
  EXPECT_EQ(window.unloads, 1) << "a closed window is not unloaded twice";
}

TEST_F(ToolWindowTest, AnOrdinaryCloseIsNotForced) {
  Monitor window(settings, kMonitorWindow, {.deleteOnClose = false});
  window.show();
  ASSERT_TRUE(window.close());
  EXPECT_FALSE(window.forcedInQuery);
  EXPECT_FALSE(window.forcedInUnload);
}

// A window closed by events that run while one of its handlers waits (a link
// wrapper's wait, a nested modal loop) outlives the wait: hidden, out of the
// list, its receiver dropped, closing() set, and destroyed only after the
// handler has returned.
enum class Wait { PumpScope, PumpEvents, ModalLoop };

// Runs each test once per way of waiting, with the menu host of ToolWindowTest installed.
class ClosedWhileWaiting : public ToolWindowTest, public ::testing::WithParamInterface<Wait> {};

TEST_P(ClosedWhileWaiting, TheWindowIsDestroyedOnlyAfterTheHandlerReturns) {
  QPointer<Monitor> window = new Monitor(settings, kMonitorWindow, {.group = MenuGroup::Dsp});
  window->show();
  // Lets the pending first activation run now, so that it does not fall into the wait under test.
  QApplication::processEvents();
  const ReceiverRef ref = window->ref();
  bool aliveAfterWait = false;
  bool closingAfterWait = false;
  // The handler: a wait during which a posted event closes the window and
  // the deferred deletions run.
  auto handler = [&] {
    // Queued rather than called, so the close happens inside the wait. With the window as context
    // object, Qt drops the callback if the window is gone first.
    QTimer::singleShot(0, window.data(), [&] { window->forceClose(); });
    switch (GetParam()) {
      case Wait::PumpScope: {
        const services::EventPumpScope waiting;
        // One round can close the window; the further rounds give a deletion that is not held back
        // the chance to strike while the handler is still running.
        for (int i = 0; i < 5; ++i) {
          QApplication::processEvents();
          QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        break;
      }
      case Wait::PumpEvents:
        services::setEventPump([] {
          QApplication::processEvents();
          QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        for (int i = 0; i < 5; ++i) services::pumpEvents();
        // The pump is shared state, so it is cleared to keep this one from serving later tests.
        services::setEventPump({});
        break;
      case Wait::ModalLoop: {
        QEventLoop loop;
        // Leaves the nested loop after 50 ms, time enough for the zero-delay close to run in it.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        break;
      }
    }
    aliveAfterWait = !window.isNull();
    // The pointer is tested first, so a window destroyed too early gives false here and not a
    // crash.
    closingAfterWait = window && window->closing();
  };
  handler();
  EXPECT_TRUE(aliveAfterWait) << "the handler returns into a live window";
  EXPECT_TRUE(closingAfterWait);
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(WindowList::instance().contains(window.data()));
  EXPECT_FALSE(window->receiverVisible()) << "the router gives it nothing";
  QElapsedTimer waited;
  waited.start();
  // With the handler gone the held-back deletion may take some rounds, so it is awaited for up to
  // 3 seconds.
  while (window && waited.elapsed() < 3000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(window.isNull()) << "destroyed once no handler waits";
  EXPECT_EQ(ref.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Waits, ClosedWhileWaiting,
                         ::testing::Values(Wait::PumpScope, Wait::PumpEvents, Wait::ModalLoop),
                         [](const ::testing::TestParamInfo<Wait>& info) {
                           // The names become part of the test names, where GoogleTest wants
                           // unique text of letters, digits and underscores.
                           switch (info.param) {
                             case Wait::PumpScope: return std::string("WrapperWait");
                             case Wait::PumpEvents: return std::string("PumpEvents");
                             case Wait::ModalLoop: return std::string("ModalLoop");
                           }
                           return std::string("?");
                         });

TEST_F(ToolWindowTest, WindowsAreListedInLoadOrderAndFoundByName) {
  Monitor first(settings, kMonitorWindow, {.deleteOnClose = false});
  const WindowLayout otherLayout = {.name = "frmTerm", .width = 1500, .height = 1500, .title = "Terminal"};
  Monitor second(settings, otherLayout, {.deleteOnClose = false});
  const auto windows = WindowList::instance().windows();
  // Other windows may already be listed, so only the last two places are checked.
  ASSERT_GE(windows.size(), 2u);
  EXPECT_EQ(windows[windows.size() - 2], &first);
  EXPECT_EQ(windows.back(), &second);
  // Construction alone lists a window and makes it findable by name; isShown() also asks for it to
  // be visible.
  EXPECT_EQ(WindowList::instance().find("frmTerm"), &second);
  EXPECT_FALSE(WindowList::instance().isShown("frmTerm"));
  second.show();
  EXPECT_TRUE(WindowList::instance().isShown("frmTerm"));
  EXPECT_EQ(second.controls().size(), 0u);
  EXPECT_NE(first.controls().find("cmdAction"), nullptr);
}

}  // namespace
}  // namespace tev::ui
