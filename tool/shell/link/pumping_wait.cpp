/*
 * Runs timed waits through the installed function or a sleeping loop, and counts how deeply they
 * nest.
 */
#include "tool/shell/link/pumping_wait.h"

#include <thread>

#include "tool/services/eval/wait_ms.h"

namespace tev::shell {
namespace {

PumpingWait& installed() {
  static PumpingWait wait;
  return wait;
}

int depth = 0;

void sleepPumping(std::chrono::milliseconds time, bool pump) {
  const auto end = std::chrono::steady_clock::now() + time;
  constexpr auto step = std::chrono::milliseconds(5);
  for (;;) {
    // Comes before the time check, so even a wait of zero lets events run once.
    if (pump) services::pumpEvents();
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    // The last sleep is cut to the time left: 12 ms gives about 5, 5 and 2.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, end - now));
  }
}

}  // namespace

void waitPumping(std::chrono::milliseconds time) {
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } nested;
  // Windows closed during the wait stay alive until the handler that waits
  // has returned (ToolWindow).
  const services::EventPumpScope waiting;
  // The count includes this wait, so with a limit of 4 the fifth nested one only sleeps.
  if (depth > kMaxWaitDepth) {
    sleepPumping(time, false);
    return;
  }
  if (installed()) {
    installed()(time);
  } else {
    sleepPumping(time, true);
  }
}

void setPumpingWait(PumpingWait wait) { installed() = std::move(wait); }

int waitDepth() { return depth; }

}  // namespace tev::shell
