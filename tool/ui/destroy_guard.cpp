#include "tool/ui/destroy_guard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "tool/services/eval/wait_ms.h"

namespace tev::ui {
namespace {

// The running event loops of the UI thread, as far as the guard has seen them,
// and the closed windows whose destruction came too early.
class Guards : public QObject {
 public:
  static Guards& instance() {
    static QPointer<Guards> guards;
    if (!guards) guards = new Guards(QCoreApplication::instance());
    return *guards;
  }

  // A window is made: the number that orders it against the waits and loops.
  std::uint64_t windowMade() {
    syncLoops();
    return services::nextUiSerial();
  }

  bool destroyable(std::uint64_t made) {
    syncLoops();
    return newestRunning() < made;
  }

  void hold(QWidget& window, std::uint64_t made) {
    const bool known = std::any_of(held_.begin(), held_.end(), [&window](const Held& h) { return h.window == &window; });
    if (!known) held_.push_back({&window, made});
  }

  int heldCount() {
    std::erase_if(held_, [](const Held& h) { return h.window.isNull(); });
    return static_cast<int>(held_.size());
  }

  int runMainLoop() {
    syncLoops();
    mainLoop_ = true;
    const int result = QApplication::exec();
    mainLoop_ = false;
    syncLoops();
    return result;
  }

 private:
  struct Held {
    QPointer<QWidget> window;
    std::uint64_t made;
  };

  explicit Guards(QObject* parent) : QObject(parent) {
    // Each pass of any event loop announces itself: the guard learns there
    // that nested loops have ended.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
      connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { loopsPassed(); });
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { loopsPassed(); });
    }
    services::setPumpEndHook([this] { scopeEnded(); });
  }

  ~Guards() override { services::setPumpEndHook({}); }

  // Brings the running loops up to date with the loop level: the deeper ones
  // have ended, and a loop not seen before is numbered now (later than it
  // began, which only keeps windows longer). The main loop is numbered 0.
  // True when loops ended.
  bool syncLoops() {
    const auto level = static_cast<std::size_t>(std::max(0, QThread::currentThread()->loopLevel()));
    const bool ended = loops_.size() > level;
    if (ended) loops_.resize(level);
    while (loops_.size() < level) loops_.push_back(loops_.empty() && mainLoop_ ? 0 : services::nextUiSerial());
    return ended;
  }

  std::uint64_t newestRunning() const {
    return std::max(loops_.empty() ? 0 : loops_.back(), services::innermostPumpSerial());
  }

  void loopsPassed() {
    if (syncLoops()) scopeEnded();
  }

  // A wait or a loop ended: a held window that may go now is destroyed by one
  // posted call, from the loop that runs next, after the code that waited has
  // returned or let events run again (and then it is asked once more).
  void scopeEnded() {
    if (deletePosted_ || held_.empty()) return;
    syncLoops();
    const std::uint64_t newest = newestRunning();
    const bool ready =
        std::any_of(held_.begin(), held_.end(), [newest](const Held& h) { return h.window && newest < h.made; });
    if (!ready) return;
    deletePosted_ = true;
    QMetaObject::invokeMethod(this, [this] { destroyReady(); }, Qt::QueuedConnection);
  }

  void destroyReady() {
    deletePosted_ = false;
    // Destroying a window may close or destroy others: work on a copy.
    const std::vector<Held> windows = std::exchange(held_, {});
    for (const Held& h : windows) {
      if (!h.window) continue;
      if (destroyable(h.made)) {
        delete h.window.data();
      } else {
        held_.push_back(h);
      }
    }
    std::erase_if(held_, [](const Held& h) { return h.window.isNull(); });
  }

  std::vector<std::uint64_t> loops_;  // by loop level - 1: when each was first seen
  bool mainLoop_ = false;
  std::vector<Held> held_;
  bool deletePosted_ = false;
};

}  // namespace

DestroyGuard::DestroyGuard() : made_(Guards::instance().windowMade()) {}

bool DestroyGuard::destroyableNow() const { return Guards::instance().destroyable(made_); }

bool DestroyGuard::postponed(QWidget& window, const QEvent& event) const {
  if (event.type() != QEvent::DeferredDelete || destroyableNow()) return false;
  Guards::instance().hold(window, made_);
  return true;
}

int runMainLoop() { return Guards::instance().runMainLoop(); }

int heldWindowCount() { return Guards::instance().heldCount(); }

}  // namespace tev::ui
