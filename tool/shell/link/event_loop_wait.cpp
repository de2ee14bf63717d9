#include "tool/shell/link/event_loop_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>

#include "tool/shell/link/pumping_wait.h"

namespace tev::shell {

void installEventLoopWait() {
  setPumpingWait([](std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                      static_cast<int>(std::max<long long>(1, left.count())));
    }
  });
}

}  // namespace tev::shell
