#include "tool/ui/destroy_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "tool/services/eval/wait_ms.h"

namespace tev::ui {
namespace {

// Closed windows whose destruction came too early: looked at again every few
// milliseconds and destroyed once they may be.
class HeldWindows : public QObject {
 public:
  static HeldWindows& instance() {
    static QPointer<HeldWindows> held;
    if (!held) held = new HeldWindows(QCoreApplication::instance());
    return *held;
  }

  void hold(QWidget& window, const DestroyGuard& guard) {
    const bool known = std::any_of(windows_.begin(), windows_.end(),
                                   [&window](const Held& h) { return h.window == &window; });
    if (!known) windows_.push_back({&window, guard});
    if (!timer_.isActive()) timer_.start();
  }

 private:
  struct Held {
    QPointer<QWidget> window;
    DestroyGuard guard;
  };

  explicit HeldWindows(QObject* parent) : QObject(parent) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { destroyReady(); });
  }

  void destroyReady() {
    // Destroying a window may close or destroy others: work on a copy.
    const std::vector<Held> windows = std::exchange(windows_, {});
    for (const Held& h : windows) {
      if (!h.window) continue;
      if (h.guard.destroyableNow()) {
        delete h.window.data();
      } else {
        windows_.push_back(h);
      }
    }
    std::erase_if(windows_, [](const Held& h) { return h.window.isNull(); });
    if (windows_.empty()) timer_.stop();
  }

  std::vector<Held> windows_;
  QTimer timer_;
};

}  // namespace

DestroyGuard::DestroyGuard() : loopLevel_(QThread::currentThread()->loopLevel()) {}

bool DestroyGuard::destroyableNow() const {
  return services::eventPumpDepth() == 0 && QThread::currentThread()->loopLevel() <= loopLevel_;
}

bool DestroyGuard::postponed(QWidget& window, const QEvent& event) const {
  if (event.type() != QEvent::DeferredDelete || destroyableNow()) return false;
  HeldWindows::instance().hold(window, *this);
  return true;
}

}  // namespace tev::ui
