// When a closed window is destroyed, at every loop level: a window made before
// the main loop, in it, or in a nested loop (a modal dialog's), closed in the
// main loop, in a nested loop, or inside a message box that a handler of its
// own runs. It must live while anything that may still use it runs (a nested
// loop that began while it was there, its own handler), be destroyed soon
// after, and leave nothing that wakes the idle program.

#include "tool/ui/destroy_guard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>

#include "tests/tool/services/qt/qt_fixture.h"
#include "tool/services/eval/wait_ms.h"

namespace tev::ui {
namespace {

// A top-level window that deletes itself on its close and asks the guard, as
// the window bases do.
class GuardedWindow : public QWidget {
 public:
  GuardedWindow() { setAttribute(Qt::WA_DeleteOnClose); }
  int handled = 0;  // written by its own handler after the message box

 protected:
  bool event(QEvent* e) override {
    if (guard_.postponed(*this, *e)) return true;
    return QWidget::event(e);
  }

 private:
  DestroyGuard guard_;
};

void post(QObject* context, std::function<void()> step) {
  QMetaObject::invokeMethod(context, std::move(step), Qt::QueuedConnection);
}

// Calls `then` from the running loop once `window` is gone, or after `passes`
// more passes of the loop.
void whenGone(QObject* context, const QPointer<GuardedWindow>& window, int passes, std::function<void()> then) {
  post(context, [context, window, passes, then = std::move(then)]() mutable {
    if (!window || passes == 0) {
      then();
    } else {
      whenGone(context, window, passes - 1, std::move(then));
    }
  });
}

// Runs a nested event loop, as a modal dialog does; `body` runs as its first
// event and ends it through the loop it is given.
void runNested(const std::function<void(QEventLoop&)>& body) {
  QEventLoop loop;
  post(&loop, [&] { body(loop); });
  loop.exec();
}

enum class Made { BeforeMainLoop, InMainLoop, InNestedLoop };
enum class Closed { InMainLoop, InNestedLoop, InOwnHandler };

struct RuleRow {
  const char* name;
  Made made;
  Closed closed;
  int destroyedAtLevel;  // the loop level it is destroyed at: 1 the main loop
};

// A window made in a nested loop and closed in the same loop goes inside it;
// every other one once the nested loop or its handler that may hold it ended.
const RuleRow kRules[] = {
    {"MadeBeforeTheMainLoop_ClosedInIt", Made::BeforeMainLoop, Closed::InMainLoop, 1},
    {"MadeBeforeTheMainLoop_ClosedInANestedLoop", Made::BeforeMainLoop, Closed::InNestedLoop, 1},
    {"MadeBeforeTheMainLoop_ClosedInItsOwnHandler", Made::BeforeMainLoop, Closed::InOwnHandler, 1},
    {"MadeInTheMainLoop_ClosedInIt", Made::InMainLoop, Closed::InMainLoop, 1},
    {"MadeInTheMainLoop_ClosedInANestedLoop", Made::InMainLoop, Closed::InNestedLoop, 1},
    {"MadeInTheMainLoop_ClosedInItsOwnHandler", Made::InMainLoop, Closed::InOwnHandler, 1},
    {"MadeInANestedLoop_ClosedInTheMainLoop", Made::InNestedLoop, Closed::InMainLoop, 1},
    {"MadeInANestedLoop_ClosedInIt", Made::InNestedLoop, Closed::InNestedLoop, 2},
    {"MadeInANestedLoop_ClosedInItsOwnHandlerInAMessageBox", Made::InNestedLoop, Closed::InOwnHandler, 1},
};

std::ostream& operator<<(std::ostream& out, const RuleRow& row) { return out << row.name; }

class DestroyRule : public services::QtServices, public ::testing::WithParamInterface<RuleRow> {
 protected:
  // The test's window is the only one: its close must not end the main loop.
  void SetUp() override {
    services::QtServices::SetUp();
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    QApplication::setQuitOnLastWindowClosed(true);
    services::QtServices::TearDown();
  }

  QPointer<GuardedWindow> window;
  bool inUse = false;  // something on the stack may still use the window
  bool destroyedInUse = false;
  int destroyedAtLevel = -1;
  bool usedAfterTheBox = false;

  void make() {
    window = new GuardedWindow;
    window->show();
    QObject::connect(window, &QObject::destroyed, [this] {
      destroyedInUse = inUse;
      destroyedAtLevel = QThread::currentThread()->loopLevel();
    });
  }

  // A handler of the window itself (an event it receives) opens a message
  // box; inside the box, an event closes the window; after the box the
  // handler goes on with its window.
  void closeInOwnHandler() {
    GuardedWindow* self = window;
    post(self, [this, self] {
      inUse = true;
      QMessageBox box;
      box.setText(QStringLiteral("Message"));
      post(&box, [this, &box] {
        window->close();
        whenGone(&box, window, 3, [&box] { box.accept(); });
      });
      box.exec();
      ++self->handled;  // freed memory if the window went inside the box
      usedAfterTheBox = self->handled == 1;
      inUse = false;
    });
  }
};

TEST_P(DestroyRule, TheWindowLivesWhileItMayBeUsedAndGoesAfterwardsWithoutWakingTheProgram) {
  const RuleRow& row = GetParam();
  int wakes = 0;
  bool counting = false;
  QObject watcher;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &watcher, [&] { wakes += counting ? 1 : 0; });
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &watcher, [&] { wakes += counting ? 1 : 0; });
  QTimer limit;  // a window never destroyed ends the main loop
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &watcher, [] { QApplication::quit(); });
  limit.start(5000);

  // Once the window is gone: the program left idle for a while.
  const auto idle = [&] {
    counting = true;
    QTimer::singleShot(150, &watcher, [&] {
      counting = false;
      QApplication::quit();
    });
  };
  const auto closeAndWait = [&] {
    switch (row.closed) {
      case Closed::InMainLoop:
        window->close();
        break;
      case Closed::InNestedLoop:
        // The nested loop began while the window was there.
        inUse = true;
        runNested([&](QEventLoop& loop) {
          window->close();
          whenGone(&loop, window, 3, [&loop] { loop.quit(); });
        });
        inUse = false;
        break;
      case Closed::InOwnHandler:
        closeInOwnHandler();
        break;
    }
    whenGone(&watcher, window, 10, idle);
  };

  if (row.made == Made::BeforeMainLoop) make();
  post(&watcher, [&] {
    switch (row.made) {
      case Made::BeforeMainLoop:
        break;
      case Made::InMainLoop:
        make();
        break;
      case Made::InNestedLoop:
        runNested([&](QEventLoop& loop) {
          make();
          if (row.closed == Closed::InNestedLoop) {
            window->close();
            whenGone(&loop, window, 10, [&loop] { loop.quit(); });
          } else {
            loop.quit();
          }
        });
        if (row.closed == Closed::InNestedLoop) {
          whenGone(&watcher, window, 10, idle);
          return;
        }
        break;
    }
    post(&watcher, closeAndWait);
  });
  ASSERT_EQ(runMainLoop(), 0);

  EXPECT_TRUE(window.isNull()) << "destroyed once nothing may use it";
  EXPECT_FALSE(destroyedInUse) << "not while something may still use it";
  EXPECT_EQ(destroyedAtLevel, row.destroyedAtLevel);
  if (row.closed == Closed::InOwnHandler) {
    EXPECT_TRUE(usedAfterTheBox) << "its handler went on with the live window";
  }
  EXPECT_EQ(heldWindowCount(), 0);
  EXPECT_LE(wakes, 4) << "the idle program is woken by nothing but the test's own timer";
}

INSTANTIATE_TEST_SUITE_P(Levels, DestroyRule, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleRow>& info) { return std::string(info.param.name); });

// The waits of handlers (services::EventPumpScope): one that began before the
// window was made cannot have it below it on the stack; one that began after
// may, and the window goes once it ends.
class DestroyInWait : public services::QtServices {
 protected:
  static void letEventsRun(const QPointer<GuardedWindow>& window) {
    for (int i = 0; i < 5 && window; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
};

TEST_F(DestroyInWait, AWindowMadeAndClosedInsideOneWaitGoesInIt) {
  const services::EventPumpScope waiting;
  QPointer<GuardedWindow> window = new GuardedWindow;
  window->show();
  window->close();
  letEventsRun(window);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(heldWindowCount(), 0);
}

TEST_F(DestroyInWait, AWindowClosedInAWaitThatBeganAfterItGoesWhenTheWaitEnds) {
  QPointer<GuardedWindow> window = new GuardedWindow;
  window->show();
  {
    const services::EventPumpScope waiting;
    window->close();
    letEventsRun(window);
    EXPECT_FALSE(window.isNull()) << "the wait's handler may still use it";
    EXPECT_EQ(heldWindowCount(), 1);
  }
  // One posted call, carried out by the next pass of the events.
  QApplication::processEvents();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(heldWindowCount(), 0);
}

}  // namespace
}  // namespace tev::ui
