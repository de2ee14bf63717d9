#pragma once
// A message queue bound to one thread, its owner: the way a worker thread
// hands work to the thread that owns an object (in place of a control's
// hidden window and blocking window messages).
//
// Any thread may post() a message (a function) or send() it and wait until
// the owner has run it. The owner runs messages with pump(), in the order in
// which they were queued, one at a time. The queue exposes an eventfd that is
// readable exactly while messages are pending, so that any event loop can
// wake on it (the Qt program watches it with a QSocketNotifier; tests pump
// directly).
//
// Rules:
//  - A send() that times out returns TimedOut and the sender goes on; the
//    message stays queued and still runs later, in order (an event that the
//    owner was too busy to take is late, not lost). Give the send a stop
//    token to take it back: once stop is requested the sender returns
//    Cancelled at once (even while the owner is running the message), and a
//    message that has not started yet is dropped.
//  - send() from the owner thread runs the message at once, ahead of queued
//    ones (as a window procedure is called directly), without deadlock.
//  - A message may itself call pump(): the nested pump takes the following
//    messages; nothing runs twice and nothing overtakes.
//  - close() wakes every blocked sender with Closed and drops what is
//    queued; later sends and posts return Closed at once.
//  - Never wait on the owner's thread for something only the owner's thread
//    can do (run a message, deliver an event): that wait can never end.
//    Mark the work pending and finish it when the message runs, or stop the
//    worker with its stop token instead of waiting for its send.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tev::automation {

class Apartment {
 public:
  using Message = std::function<void()>;
  using Duration = std::chrono::steady_clock::duration;

  enum class SendResult { Handled, TimedOut, Closed, Cancelled };
  enum class PostResult { Queued, Closed };

  // A new apartment owned by the calling thread.
  static std::shared_ptr<Apartment> create();
  ~Apartment();
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;

  bool isOwnerThread() const { return std::this_thread::get_id() == owner_; }
  std::thread::id owner() const { return owner_; }

  // Queues `message` and waits until the owner has run it, the time-out has
  // passed, the apartment is closed or `stop` is requested.
  SendResult send(Message message, Duration timeout, std::stop_token stop = {});
  // Queues `message` without waiting. A message whose `stop` is requested
  // before it runs is dropped.
  PostResult post(Message message, std::stop_token stop = {});

  // Owner thread only. Runs every message that was queued when pump() was
  // called (not those queued by the messages themselves); returns how many
  // ran.
  std::size_t pump();
  // Runs the first pending message, if any; true when one ran.
  bool pumpOne();
  // Waits up to `timeout` for a message, then pumps. For tests and simple
  // loops.
  std::size_t waitAndPump(Duration timeout);

  std::size_t pendingCount() const;
  // Readable while messages are pending; owned by the apartment.
  int fd() const { return fd_; }

  // Drops every queued message; their senders get Cancelled.
  void discardPending();
  void close();
  bool closed() const;

 private:
  struct Entry;
  enum class EntryState { Queued, Running, Done, Dropped };

  Apartment();
  void signalLocked();  // keeps the eventfd readable iff the queue is not empty
  std::shared_ptr<Entry> takeLocked(std::uint64_t upTo);
  void run(const std::shared_ptr<Entry>& entry);
  void dropLocked(std::deque<std::shared_ptr<Entry>>& dropped);

  const std::thread::id owner_;
  int fd_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;      // an entry finished or was dropped; close
  std::condition_variable_any arrived_;      // something was queued (waitAndPump)
  std::deque<std::shared_ptr<Entry>> queue_;  // guarded by mutex_
  std::uint64_t nextSeq_ = 1;                 // guarded by mutex_
  bool closed_ = false;                       // guarded by mutex_
  bool fdReadable_ = false;                   // guarded by mutex_
};

}  // namespace tev::automation
