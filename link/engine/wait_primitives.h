#pragma once
// The engine's waits. Every wait here is a condition wait that the engine's
// closing wakes at once, so no thread spins and a close is noticed without
// delay.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tev::link {

// An auto-reset event on which a caller waits for its key slot. close() ends
// every wait on it (and every wait begun before a later open()).
class WakeEvent {
 public:
  enum class WaitResult { Signalled, Closed };

  void open();    // ready for waits, not signalled
  void close();   // wakes every waiter with Closed
  void signal();
  void reset();
  // Waits until signalled (and takes the signal) or closed.
  WaitResult wait();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;       // guarded by mutex_
  bool closed_ = true;           // guarded by mutex_
  std::uint64_t generation_ = 0; // guarded by mutex_; moves on with every open()
};

// Fixed delays that end early when the engine closes.
class Delay {
 public:
  // False when the wait was cut short by stop().
  bool sleepFor(std::chrono::milliseconds d);
  void stop();
  void restart();

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;  // guarded by mutex_
};

// A lock that is refused once the engine is closing, so that nothing starts
// new work on a closing engine.
class EngineLock {
 public:
  explicit EngineLock(const std::atomic<bool>& closing) : closing_(closing) {}
  bool lock();
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
  const std::atomic<bool>& closing_;
};

// Scoped hold of an EngineLock; test `held()` before using what it guards.
class EngineLockGuard {
 public:
  explicit EngineLockGuard(EngineLock& lock) : lock_(lock), held_(lock.lock()) {}
  ~EngineLockGuard() {
    if (held_) lock_.unlock();
  }
  EngineLockGuard(const EngineLockGuard&) = delete;
  EngineLockGuard& operator=(const EngineLockGuard&) = delete;
  bool held() const { return held_; }
  void release() {
    if (held_) lock_.unlock();
    held_ = false;
  }

 private:
  EngineLock& lock_;
  bool held_;
};

}  // namespace tev::link
