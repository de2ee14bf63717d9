/*
 * Blocks the calling thread for a timed wait, then runs the installed event pump once. pumpEvents
 * puts a scope object around the pump: it pushes a new serial on a shared stack and, at its end,
 * pops it and calls the end hook. A pump started from inside another one therefore stacks on top
 * of it. The slots, the serials and the stack have no locking of their own.
 */
#include "tool/services/eval/wait_ms.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tev::services {
namespace {

// An event that nobody sets: every wait on it lasts its full time.
struct WaitEvent {
  std::mutex mutex;
  std::condition_variable signal;
};

std::unique_ptr<WaitEvent>& waitEvent() {
  static std::unique_ptr<WaitEvent> event;
  return event;
}

std::function<void()>& pumpSlot() {
  static std::function<void()> pump;
  return pump;
}

}  // namespace

void vInitTimer() {
  // A repeated call keeps the existing event instead of replacing it.
  if (!waitEvent()) waitEvent() = std::make_unique<WaitEvent>();
}

void vCloseTimer() { waitEvent().reset(); }

bool waitTimerActive() { return waitEvent() != nullptr; }

void vWaitMs(std::int32_t milliseconds) {
  WaitEvent* event = waitEvent().get();
  if (event && milliseconds > 0) {
    // The deadline is fixed once, so a spurious wake-up resumes the wait for the remaining time
    // only.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(event->mutex);
    while (event->signal.wait_until(lock, deadline) != std::cv_status::timeout) {
    }
  }
  pumpEvents();
}

void setEventPump(std::function<void()> pump) { pumpSlot() = std::move(pump); }

namespace {

// The numbers taken by the running waits, innermost last.
std::vector<std::uint64_t>& pumpSerials() {
  static std::vector<std::uint64_t> serials;
  return serials;
}

std::function<void()>& pumpEndHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

std::uint64_t nextUiSerial() {
  static std::uint64_t last = 0;
  return ++last;
}

EventPumpScope::EventPumpScope() { pumpSerials().push_back(nextUiSerial()); }
EventPumpScope::~EventPumpScope() {
  // Popped before the hook runs, so the hook sees the depth without this wait: 0 after the
  // outermost one.
  pumpSerials().pop_back();
  if (pumpEndHook()) pumpEndHook()();
}
int eventPumpDepth() { return static_cast<int>(pumpSerials().size()); }
std::uint64_t innermostPumpSerial() { return pumpSerials().empty() ? 0 : pumpSerials().back(); }
void setPumpEndHook(std::function<void()> hook) { pumpEndHook() = std::move(hook); }

void pumpEvents() {
  // Without a pump no scope is made either, so the end hook is not called.
  if (!pumpSlot()) return;
  const EventPumpScope waiting;
  pumpSlot()();
}

}  // namespace tev::services
