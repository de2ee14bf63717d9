/*
 * Passes functions from other threads to one owner thread and tells waiting senders how they
 * ended. Queued messages become shared Entry objects with rising sequence numbers; send() and
 * post() append them, and the pump calls take them from the front and run them with the mutex
 * released. An entry's state is what a blocked send() watches. Two condition variables split the
 * wake-ups, one for senders and one for an owner waiting for work, while the eventfd follows the
 * queue for outside event loops.
 */
#include "platform/automation/apartment.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace tev::automation {

struct Apartment::Entry {
  Message function;  // taken out by the thread that runs or drops it
  std::uint64_t seq = 0;
  std::stop_token stop;
  EntryState state = EntryState::Queued;  // guarded by the apartment's mutex
};

std::shared_ptr<Apartment> Apartment::create() { return std::shared_ptr<Apartment>(new Apartment()); }

Apartment::Apartment() : owner_(std::this_thread::get_id()), fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Apartment::~Apartment() {
  // The descriptor has to stay open until the queue is dropped, since dropping it may still read
  // from fd_.
  close();
  if (fd_ >= 0) ::close(fd_);
}

void Apartment::signalLocked() {
  if (fd_ < 0) return;
  const bool pending = !queue_.empty();
  if (pending && !fdReadable_) {
    const std::uint64_t one = 1;
    if (::write(fd_, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) fdReadable_ = true;
  } else if (!pending && fdReadable_) {
    // One read resets the whole counter, so the descriptor turns unreadable however many messages
    // had been queued.
    std::uint64_t count = 0;
    if (::read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) fdReadable_ = false;
  }
}

Apartment::SendResult Apartment::send(Message message, Duration timeout, std::stop_token stop) {
  if (isOwnerThread()) {
    // The owner would wait for itself: run the message here and now.
    if (closed()) return SendResult::Closed;
    if (stop.stop_requested()) return SendResult::Cancelled;
    message();
    return SendResult::Handled;
  }
  auto entry = std::make_shared<Entry>();
  entry->function = std::move(message);
  entry->stop = stop;
  std::unique_lock lock(mutex_);
  if (closed_) return SendResult::Closed;
  if (stop.stop_requested()) return SendResult::Cancelled;
  // Number and position are given under one lock, so the queue stays sorted by seq, which
  // takeLocked() relies on to stop at its limit.
  entry->seq = nextSeq_++;
  queue_.push_back(entry);
  signalLocked();
  arrived_.notify_all();

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  changed_.wait_until(lock, stop, deadline, [&] {
    return entry->state == EntryState::Done || entry->state == EntryState::Dropped || closed_;
  });
  // The order of these tests decides the answer: a message that finished before the close still
  // counts as Handled, and close() also marks entries Dropped, so closed_ has to be tested before
  // Dropped.
  if (entry->state == EntryState::Done) return SendResult::Handled;
  if (closed_) return SendResult::Closed;
  if (entry->state == EntryState::Dropped) return SendResult::Cancelled;
  if (stop.stop_requested()) {
    // Only a Queued entry is still in the queue; a Running one has been taken out and goes on
    // without its sender.
    if (entry->state == EntryState::Queued) {
      queue_.erase(std::find(queue_.begin(), queue_.end(), entry));
      entry->state = EntryState::Dropped;
      signalLocked();
    }
    return SendResult::Cancelled;
  }
  return SendResult::TimedOut;
}

Apartment::PostResult Apartment::post(Message message, std::stop_token stop) {
  auto entry = std::make_shared<Entry>();
  entry->function = std::move(message);
  entry->stop = stop;
  std::lock_guard lock(mutex_);
  if (closed_) return PostResult::Closed;
  entry->seq = nextSeq_++;
  queue_.push_back(std::move(entry));
  signalLocked();
  arrived_.notify_all();
  return PostResult::Queued;
}

std::shared_ptr<Apartment::Entry> Apartment::takeLocked(std::uint64_t upTo) {
  while (!queue_.empty() && queue_.front()->seq <= upTo) {
    std::shared_ptr<Entry> entry = std::move(queue_.front());
    queue_.pop_front();
    if (entry->stop.stop_requested()) {
      entry->state = EntryState::Dropped;
      changed_.notify_all();
      continue;
    }
    entry->state = EntryState::Running;
    signalLocked();
    return entry;
  }
  signalLocked();
  return nullptr;
}

void Apartment::run(const std::shared_ptr<Entry>& entry) {
  // Done is set in a destructor so that the sender wakes even when the function throws.
  struct Finish {
    Apartment& apartment;
    Entry& entry;
    ~Finish() {
      std::lock_guard lock(apartment.mutex_);
      entry.state = EntryState::Done;
      apartment.changed_.notify_all();
    }
  };
  Message function = std::move(entry->function);
  Finish finish{*this, *entry};
  function();
}

std::size_t Apartment::pump() {
  if (!isOwnerThread()) return 0;
  std::uint64_t upTo = 0;
  {
    std::lock_guard lock(mutex_);
    // With messages 1 to 3 queued, nextSeq_ is 4 and the limit 3; a message posted by one of them
    // gets 4 and waits for the next pump.
    upTo = nextSeq_ - 1;
  }
  std::size_t ran = 0;
  for (;;) {
    std::shared_ptr<Entry> entry;
    {
      std::lock_guard lock(mutex_);
      entry = takeLocked(upTo);
    }
    if (!entry) break;
    run(entry);
    ++ran;
  }
  return ran;
}

bool Apartment::pumpOne() {
  if (!isOwnerThread()) return false;
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    entry = takeLocked(std::numeric_limits<std::uint64_t>::max());
  }
  if (!entry) return false;
  run(entry);
  return true;
}

std::size_t Apartment::waitAndPump(Duration timeout) {
  if (!isOwnerThread()) return 0;
  {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a message queued earlier, or a close, is not
    // missed.
    arrived_.wait_for(lock, timeout, [&] { return !queue_.empty() || closed_; });
  }
  return pump();
}

std::size_t Apartment::pendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void Apartment::dropLocked(std::deque<std::shared_ptr<Entry>>& dropped) {
  for (auto& entry : queue_) entry->state = EntryState::Dropped;
  dropped.swap(queue_);
  queue_.clear();
  signalLocked();
  changed_.notify_all();
}

void Apartment::discardPending() {
  std::deque<std::shared_ptr<Entry>> dropped;  // their functions die outside the lock
  std::lock_guard lock(mutex_);
  dropLocked(dropped);
}

void Apartment::close() {
  // Declared before the lock, so it is destroyed after the unlock: a captured object whose
  // destructor calls into the apartment would otherwise block on mutex_.
  std::deque<std::shared_ptr<Entry>> dropped;
  std::lock_guard lock(mutex_);
  closed_ = true;
  dropLocked(dropped);
  arrived_.notify_all();
}

bool Apartment::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace tev::automation
