/*
 * Parks threads until a signal, a time-out or a closing. WakeEvent and Delay keep their flags
 * under a mutex, so a stop made before the wait still counts. EngineLock tests a shared flag
 * instead.
 */
#include "link/engine/wait_primitives.h"

#include <atomic>

namespace tev::link {

void WakeEvent::open() {
  std::lock_guard lock(mutex_);
  // After a close() and quick reopen, a late-waking waiter finds closed_ false again; the changed
  // number still ends its wait as Closed.
  ++generation_;
  signalled_ = false;
  closed_ = false;
  changed_.notify_all();
}

void WakeEvent::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void WakeEvent::signal() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

void WakeEvent::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

WakeEvent::WaitResult WakeEvent::wait() {
  std::unique_lock lock(mutex_);
  const std::uint64_t generation = generation_;
  changed_.wait(lock, [&] { return signalled_ || closed_ || generation_ != generation; });
  if (closed_ || generation_ != generation) return WaitResult::Closed;
  signalled_ = false;
  return WaitResult::Signalled;
}

bool Delay::sleepFor(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, true when stopped, hence the negation.
  return !stopped_.wait_for(lock, d, [&] { return stopping_; });
}

void Delay::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  stopped_.notify_all();
}

void Delay::restart() {
  std::lock_guard lock(mutex_);
  stopping_ = false;
}

bool EngineLock::lock() {
  if (closing_.load()) return false;
  mutex_.lock();
  // closing_ may have been set while this thread blocked on mutex_.
  if (closing_.load()) {
    mutex_.unlock();
    return false;
  }
  return true;
}

}  // namespace tev::link
