#include "tool/services/eval/wait_ms.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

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
  if (!waitEvent()) waitEvent() = std::make_unique<WaitEvent>();
}

void vCloseTimer() { waitEvent().reset(); }

bool waitTimerActive() { return waitEvent() != nullptr; }

void vWaitMs(std::int32_t milliseconds) {
  WaitEvent* event = waitEvent().get();
  if (event && milliseconds > 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(event->mutex);
    while (event->signal.wait_until(lock, deadline) != std::cv_status::timeout) {
    }
  }
  pumpEvents();
}

void setEventPump(std::function<void()> pump) { pumpSlot() = std::move(pump); }

namespace {
int pumpDepth = 0;
}  // namespace

EventPumpScope::EventPumpScope() { ++pumpDepth; }
EventPumpScope::~EventPumpScope() { --pumpDepth; }
int eventPumpDepth() { return pumpDepth; }

void pumpEvents() {
  if (!pumpSlot()) return;
  const EventPumpScope waiting;
  pumpSlot()();
}

}  // namespace tev::services
