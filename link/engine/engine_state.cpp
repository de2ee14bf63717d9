/*
 * Implements the state the link's threads share: resetting slots and channels, waking the
 * scheduler, queueing events and keeping count of the answers owed. Slot and channel fields are
 * mostly atomics set one by one, so a reset is not a single step to other threads. The two queues
 * and the owed answers each work under their own mutex. Once quit is posted, a queue stays quit
 * until its restart().
 */
#include "link/engine/engine_state.h"

namespace tev::link::detail {

void bumpCount(std::atomic<std::uint32_t>& counter) {
  std::uint32_t v = counter.load();
  // A failed exchange reloads `v`, so the next try counts on from the other thread's value and no
  // increment is lost.
  while (!counter.compare_exchange_weak(v, nextCount(v))) {
  }
}

void bumpEventCount(std::atomic<std::uint32_t>& counter) {
  std::uint32_t v = counter.load();
  // 0xFFFFFFFE is followed by 0, so 0xFFFFFFFF is never stored here.
  while (!counter.compare_exchange_weak(v, v + 1 == 0xFFFFFFFFu ? 0 : v + 1)) {
  }
}

void KeySlot::clear() {
  eventFlag = false;
  cyclic = false;
  state = SlotState::Free;
  layout = 0;
  mainCode = 0;
  subCode = 0;
  request = {};
  sentCopy = {};
  {
    std::lock_guard lock(recordLock);
    records.fill(Frame{});
  }
  recordCount = 0;
  frameCountAtStore = 0;
  eventsPosted = 0;
  eventsTaken = 0;
  releasePending = false;
  sendClock.clear();
  pollClock.clear();
  silence.clear();
  silenceProbeMs = 0;
  probeAnsweredMs = 0;
  probeSentMs = 0;
  probeWait.clear();
  busyWait.clear();
  stalled = false;
  leftToStream = false;
  serial.fetch_add(1);
}

// Leaves streamKey, inUse, failureCode, pollPending and nextKey alone; clear() resets those too.
// `failed` is false afterwards while failureCode may still hold an earlier code.
void ChannelArea::forgetDriveState() {
  kst = 0;
  fin = 0;
  mode = false;
  lgr = false;
  reg1 = 0;
  reg2 = 0;
  reg3 = 0;
  busyKeys = 0;
  linkUp = false;
  iniPending = false;
  resetType = false;
  resetDone = false;
  failed = false;
  sendStamp = 0;
  pollDue = 0;
  polled = 0;
  awaiting = 0;
  dataAck = false;
  owed.clear(unanswered);
  exchange.clear();
  stalledKeys = 0;
  statePollDue = false;
  stateAskedKeys = 0;
  // Takes each slot's recordLock in turn; the mutex is not recursive, so the caller must hold none
  // of them.
  for (KeySlot& s : slots) s.clear();
}

void ChannelArea::clear() {
  forgetDriveState();
  streamKey = 0;
  inUse = false;
  failureCode = 0;
  pollPending = false;
  nextKey = 1;
}

void ChannelArea::openWakeEvents() {
  for (KeySlot& s : slots) s.wake.open();
}

void ChannelArea::closeWakeEvents() {
  for (KeySlot& s : slots) s.wake.close();
}

void WakeQueue::restart() {
  std::lock_guard lock(mutex_);
  pending_ = false;
  quit_ = false;
}

void WakeQueue::postWake() {
  {
    std::lock_guard lock(mutex_);
    if (quit_ || pending_) return;
    pending_ = true;
  }
  posted_.notify_one();
}

void WakeQueue::postQuit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  posted_.notify_all();
}

WakeQueue::Message WakeQueue::next(std::optional<SteadyClock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  const auto ready = [&] { return quit_ || pending_; };
  if (deadline) {
    // wait_until returns the predicate's value, so a wake already pending when the deadline has
    // passed is still taken as a Wake.
    if (!posted_.wait_until(lock, *deadline, ready)) return Message::Deadline;
  } else {
    posted_.wait(lock, ready);
  }
  // Quit is tested first and not reset, so it wins over a pending wake and each later call returns
  // Quit too.
  if (quit_) return Message::Quit;
  pending_ = false;
  return Message::Wake;
}

void EventQueue::restart() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  sequence_ = 0;
  quit_ = false;
}

void EventQueue::post(LinkEvent e) {
  {
    std::lock_guard lock(mutex_);
    e.sequence = sequence_++;
    queue_.push_back(e);
  }
  posted_.notify_one();
}

void EventQueue::postQuit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  posted_.notify_all();
}

bool EventQueue::next(LinkEvent& e) {
  std::unique_lock lock(mutex_);
  posted_.wait(lock, [&] { return quit_ || !queue_.empty(); });
  // Quit overtakes events still queued: they are not handed out, and stay until restart() clears
  // them.
  if (quit_) return false;
  e = queue_.front();
  queue_.pop_front();
  return true;
}

bool moveSlotState(EngineState& s, int ch, int key, SlotState from, SlotState to) {
  // Answers true without looking at the slot, even if it is in some other state.
  if (from == to) return true;
  SlotState expected = from;
  if (!s.slot(ch, key).state.compare_exchange_strong(expected, to)) return false;
  // Runs on the thread that made the move, after the exchange, so the slot may have moved again by
  // the time the observer looks.
  if (s.onSlotState) s.onSlotState(ch, key, from, to);
  return true;
}

void setSlotState(EngineState& s, int ch, int key, SlotState to) {
  const SlotState from = s.slot(ch, key).state.exchange(to);
  if (s.onSlotState && from != to) s.onSlotState(ch, key, from, to);
}

std::int64_t EngineState::nowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

std::size_t EngineState::framesWaiting() const { return transport ? transport->publishedFrames() : 0; }

std::uint64_t EngineState::bytesArrived() const { return transport ? transport->bytesArrived() : 0; }

void OwedAnswers::owe(std::atomic<std::uint8_t>& count, std::uint64_t arrivedBefore) {
  std::lock_guard lock(mutex_);
  if (size_ == kCapacity) {
    // Never reached while answers owed for the line's time-out are written
    // off; the newest mark stands for the frames beyond.
    marks_[(first_ + size_ - 1) % kCapacity] = arrivedBefore;
  } else {
    // The ring wraps: with first_ = 250 and size_ = 10 the new mark goes to index 260 % 255 = 5.
    marks_[(first_ + size_) % kCapacity] = arrivedBefore;
    ++size_;
  }
  // Stored under the mutex so that it agrees with size_; the capacity of 255 is the most a uint8_t
  // holds.
  count = static_cast<std::uint8_t>(size_);
}

void OwedAnswers::answer(std::atomic<std::uint8_t>& count, std::uint64_t at) {
  std::lock_guard lock(mutex_);
  // With an oldest mark of 100, a frame that began at byte 99 pays nothing off and one at 100
  // does. One call removes at most one mark.
  if (size_ == 0 || at < marks_[first_]) return;
  first_ = (first_ + 1) % kCapacity;
  --size_;
  count = static_cast<std::uint8_t>(size_);
}

bool OwedAnswers::writeOff(std::atomic<std::uint8_t>& count, std::uint8_t seen) {
  std::lock_guard lock(mutex_);
  // If the caller saw 2 and another send has made it 3, nothing is written off, so the new frame's
  // mark survives.
  if (size_ != seen) return false;
  // first_ can stay where it is, since owe() places marks relative to it.
  size_ = 0;
  count = 0;
  return true;
}

void OwedAnswers::clear(std::atomic<std::uint8_t>& count) {
  std::lock_guard lock(mutex_);
  size_ = 0;
  count = 0;
}

bool EngineState::inputPending() const { return transport && transport->inputPending(); }

}  // namespace tev::link::detail
