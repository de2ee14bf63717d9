#include "tool/shell/link/event_loop_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "tool/shell/link/pumping_wait.h"

namespace tev::shell {

void installEventLoopWait() {
  setPumpingWait([](std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    // The timer wakes the blocking event processing at the wait's end, so
    // that the wait sleeps between events instead of polling for them.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(static_cast<int>(std::max<long long>(1, time.count())));
    while (std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      if (!wake.isActive() && std::chrono::steady_clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        wake.start(static_cast<int>(std::max<long long>(1, left.count())));
      }
    }
  });
}

}  // namespace tev::shell
