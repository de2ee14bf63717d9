#pragma once
// Inside of the link engine: the channel areas, key slots and counters shared
// by the host's thread, the scheduler thread and the event thread. The comment
// on each shared field names its writers (W) and readers (R). Every field that
// two threads touch is atomic or under the lock named beside it; a slot's
// state moves by compare-exchange from the state a rule expects.

#include "link/engine/link_engine.h"
#include "link/engine/serial_transport.h"
#include "link/engine/slot_rules.h"
#include "link/engine/wait_primitives.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace tev::link::detail {

using SteadyClock = std::chrono::steady_clock;

// One answer clock of a slot: frames that were waiting when the frame went
// out, the time from which the clock counts, and the wait accumulated so far
// (whole cycle times, one at most in a pass of the scheduler). The scheduler
// moves `lastMs` on to each pass while the clock does not run, so that only
// time in a timed state counts.
struct AnswerClock {
  std::atomic<std::uint32_t> framesAhead{0};  // W: send paths, scheduler (lowers per frame read); R: scheduler
  std::atomic<std::int64_t> lastMs{0};        // W: send paths, scheduler; R: scheduler
  std::atomic<std::int32_t> waitMs{0};        // W: send paths, scheduler; R: scheduler

  void restart(std::uint32_t ahead, std::int64_t nowMs) {
    framesAhead = ahead;
    lastMs = nowMs;
    waitMs = 0;
  }
  void clear() { restart(0, 0); }
};

// Any other wait on the drive (a stream's silence, the answer to the NOP
// that asks a silent stream's drive, a busy request, an owed answer): the
// time of the scheduler's last pass over it and the wait accumulated since
// its start. A pass adds the time since the last one, at most one cycle time,
// and nothing while the receive side holds frames not yet classified: a host
// held up by the machine counts slowly, never fast. Restarted by the thread
// that starts the wait (`lastMs` first); run by the scheduler alone.
struct PassTimer {
  std::atomic<std::int64_t> lastMs{0};
  std::atomic<std::int64_t> waitMs{0};

  void restart(std::int64_t nowMs) {
    lastMs = nowMs;
    waitMs = 0;
  }
  void clear() { restart(0); }
};

// The frames sent on a channel whose answers the drive still owes, oldest
// first, each with the count of the line's bytes that had reached this side
// when it was written (read, in the ring, in the receive thread's hands or
// in the port): a frame that began within them left the drive before the
// frame written arrived there, and is never its answer. Its own lock, taken
// by the send paths and the scheduler and never while taking another.
class OwedAnswers {
 public:
  static constexpr std::size_t kCapacity = 255;
  // A frame went out after `arrivedBefore` bytes of the line had arrived.
  void owe(std::atomic<std::uint8_t>& count, std::uint64_t arrivedBefore);
  // A frame of the line that began at byte `at` answers the oldest frame
  // owed if it began after that frame was written.
  void answer(std::atomic<std::uint8_t>& count, std::uint64_t at);
  // Every answer owed is written off, unless the count changed from `seen`
  // (a frame went out meanwhile on another thread): true when written off.
  bool writeOff(std::atomic<std::uint8_t>& count, std::uint8_t seen);
  void clear(std::atomic<std::uint8_t>& count);

 private:
  std::mutex mutex_;
  std::array<std::uint64_t, kCapacity> marks_{};  // guarded by mutex_, as below
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

struct KeySlot {
  std::atomic<bool> eventFlag{false};  // W: host (build); R: host (wait), scheduler (events)
  std::atomic<bool> cyclic{false};     // W: host (build); R: scheduler, host
  std::atomic<SlotState> state{SlotState::Free};  // W: host, send paths, scheduler (compare-exchange); R: all
  WakeEvent wake;                      // signalled by scheduler and send paths; waited on by the host
  std::atomic<std::uint8_t> layout{0};    // W: host (build, INI); R: host (reads)
  std::atomic<std::uint8_t> mainCode{0};  // W: host; R: scheduler (realtime rule)
  std::atomic<std::uint8_t> subCode{0};   // W: host; R: scheduler
  Frame request{};                     // host only: built and sent on the host's thread
  Frame sentCopy{};                    // under the send lock
  mutable std::mutex recordLock;       // guards records
  std::array<Frame, kRecordCount> records{};  // W: scheduler; R: host (both under recordLock)
  std::atomic<std::int32_t> recordCount{0};   // W: scheduler, send paths, host (clear); R: host, scheduler
  std::atomic<std::uint32_t> frameCountAtStore{0};  // W: scheduler, host (clear); R: scheduler
  std::atomic<std::uint32_t> eventsPosted{0};  // W: scheduler and host (posting); R: host
  std::atomic<std::uint32_t> eventsTaken{0};   // W: host (event handler); R: host
  std::atomic<bool> releasePending{false};     // W: host; R: host (event handler)
  AnswerClock sendClock;   // answer clock from the send of the request
  AnswerClock pollClock;   // acknowledge clock from the last NOP
  // A stream's silence since a frame last named its key or reported it busy.
  // W: send paths, scheduler; R: scheduler
  PassTimer silence;
  // A stream silent for its limit: when the NOP that asks its drive whether
  // it still answers was decided (0: none asked). W: scheduler, send paths; R: scheduler
  std::atomic<std::int64_t> silenceProbeMs{0};
  // When the drive answered that NOP (0: not yet): from then on the stream
  // must stay silent for its whole limit once more before it is taken as
  // stalled. W: scheduler, send paths; R: scheduler
  std::atomic<std::int64_t> probeAnsweredMs{0};
  // When that NOP went out (0: not yet). W: send paths; R: scheduler
  std::atomic<std::int64_t> probeSentMs{0};
  // The wait for that NOP's answer, then from its answer the stream's
  // silence once more. W: send paths (the NOP), scheduler; R: scheduler
  PassTimer probeWait;
  // The wait from the request's send (for the bound on a busy request).
  // W: send paths, scheduler; R: scheduler
  PassTimer busyWait;
  // Moves on with every request sent in the slot and every clear, so that an
  // event of an earlier request is not counted against the slot's new one.
  // W: send paths, host (clear); R: all
  std::atomic<std::uint32_t> serial{0};
  // The stream was ended here without its last record: it stalled (the
  // drive answered but its stream sent nothing more), its key was reported
  // idle without one, or its channel failed or was set up again. Its last
  // event has final -1. W: scheduler, send paths, host; R: scheduler, send paths
  std::atomic<bool> stalled{false};
  // Accepted while a stream ran, the request was left to the stream's frames
  // without a NOP (until a NOP goes out for it). W: scheduler, send paths; R: scheduler
  std::atomic<bool> leftToStream{false};

  // Clears everything but the wake event (which is left as it is).
  void clear();
};

struct ChannelArea {
  std::atomic<std::uint8_t> kst{0};    // W: scheduler; R: host (claim, status), scheduler
  std::atomic<std::uint8_t> fin{0};    // W: scheduler; R: host
  std::atomic<bool> mode{false};       // W: scheduler; R: host, scheduler
  std::atomic<bool> lgr{false};        // W: scheduler; R: host
  std::atomic<std::uint32_t> reg1{0};  // W: scheduler; R: host
  std::atomic<std::uint32_t> reg2{0};
  std::atomic<std::uint32_t> reg3{0};
  std::atomic<std::uint8_t> busyKeys{0};  // bit k from send to done. W: send paths, scheduler, host (release); R: all
  std::atomic<int> streamKey{0};          // W: scheduler; R: scheduler
  std::atomic<bool> inUse{false};         // W: host; R: all
  std::atomic<bool> linkUp{false};        // W: host, send paths (INI); R: host
  std::atomic<bool> iniPending{false};    // W: send paths (INI), scheduler; R: scheduler
  std::atomic<bool> resetType{false};     // W: send paths; R: scheduler
  std::atomic<bool> resetDone{false};     // W: scheduler, send paths; R: host, scheduler
  std::atomic<bool> failed{false};        // W: scheduler, send paths, host (INI); R: all
  std::atomic<std::int32_t> failureCode{0};  // W: scheduler, send paths (before `failed`); R: host, scheduler
  std::atomic<std::uint32_t> sendStamp{0};   // W: send paths; R: scheduler (NOP order)
  std::atomic<bool> pollPending{false};      // W: scheduler, send paths; R: scheduler
  std::atomic<std::uint8_t> pollDue{0};      // W: scheduler (each pass), host (reset); R: scheduler
  std::atomic<std::uint8_t> polled{0};
  std::atomic<std::uint8_t> awaiting{0};
  std::atomic<bool> dataAck{false};   // W: scheduler (set), NOP path (taken); R: NOP path
  // Frames sent on the channel that the drive has not answered yet (its own
  // frames, a running stream's records, answer none of them): no NOP goes
  // out while one is owed. The count of `owed`, for readers without its lock.
  // W: under owed's lock; R: scheduler
  std::atomic<std::uint8_t> unanswered{0};
  OwedAnswers owed;
  // The wait since a frame last went out on the channel or an answer came:
  // an answer owed for the line's answer time-out is written off (lost).
  // W: send paths, scheduler; R: scheduler
  PassTimer exchange;
  // Keys of streams ended here as stalled that the drive may still run: the
  // frames that name them are dropped and they are not claimed until the
  // drive reports them idle. W: scheduler, host (clear); R: scheduler, host (claim)
  std::atomic<std::uint8_t> stalledKeys{0};
  // A frame named a key that holds no request here (a record the drive sent
  // after its stream's end) and reported work that nothing here waits for
  // (a stream, keys busy): no request of the channel may go out to bring a
  // newer frame, so the drive is polled once to tell its state
  // (`statePollDue`). `stateAskedKeys`: the keys such frames named since,
  // each asked about once until a frame reports it idle.
  // W: scheduler, NOP path (statePollDue taken), host (clear); R: scheduler
  std::atomic<bool> statePollDue{false};
  std::atomic<std::uint8_t> stateAskedKeys{0};
  std::atomic<int> nextKey{1};        // W: host (claim lock); R: host
  std::array<KeySlot, kKeyCount> slots;

  // The channel area as a new channel has it (wake events left as they are).
  void clear();
  // What ResetChannel forgets.
  void forgetDriveState();
  void openWakeEvents();
  void closeWakeEvents();
  bool busy(int key) const { return (busyKeys.load() >> key & 1u) != 0; }
  void setBusy(int key) { busyKeys.fetch_or(static_cast<std::uint8_t>(1u << key)); }
  void clearBusy(int key) { busyKeys.fetch_and(static_cast<std::uint8_t>(~(1u << key))); }
};

// The scheduler thread's wake-up: a wake (run a pass: a frame was sent by
// another thread, or frames were received) and quit. Wakes that come while a
// pass runs are kept as one, which the next wait takes at once.
class WakeQueue {
 public:
  enum class Message { Wake, Deadline, Quit };
  void restart();
  void postWake();
  void postQuit();
  // Waits for a wake or quit, or until `deadline` when it has one.
  Message next(std::optional<SteadyClock::time_point> deadline);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  bool pending_ = false;  // guarded by mutex_
  bool quit_ = false;     // guarded by mutex_
};

// The event thread's queue: events in posting order, then quit.
class EventQueue {
 public:
  void restart();
  // Queues the event and numbers it in queue order.
  void post(LinkEvent e);
  void postQuit();
  // Blocks for the next event; false on quit.
  bool next(LinkEvent& e);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<LinkEvent> queue_;  // guarded by mutex_
  std::uint64_t sequence_ = 0;   // guarded by mutex_
  bool quit_ = false;            // guarded by mutex_
};

// What an event message on the host's thread needs, kept alive by the message
// itself: a message that runs after the link closed finds `open` false and
// touches nothing.
struct DeliverySession {
  std::atomic<bool> open{true};  // W: host (CloseLink); R: host (event messages)
  EngineState* engine = nullptr;
  LinkEngine::EventSink sink;
};

enum class SendMessage { Request, Nop, Ini };

// `times` link cycles of `cycleMs` each, computed wide: no product of a cycle
// time overflows, whatever the cycle.
inline std::chrono::milliseconds cycleSpan(std::int32_t cycleMs, std::int32_t times) {
  return std::chrono::milliseconds(std::int64_t{cycleMs} * times);
}

struct EngineState {
  EngineState() = default;

  // ---- set by OpenLink before the threads start; constant while open ----
  std::int32_t cycleMs = 10;
  std::chrono::milliseconds streamStartLimit{kStreamStartLimit};
  std::chrono::milliseconds recordSilenceLimit{0};  // 0: the line's answer time-out
  std::chrono::milliseconds busyLimit{kBusyLimit};
  std::function<void(int, int, SlotState, SlotState)> onSlotState;
  std::function<void(int, int)> onSilenceProbe;
  std::function<void()> schedulerHold;  // LinkOptions::schedulerHold
  std::shared_ptr<automation::Apartment> apartment;
  std::string lastOpenError;  // host only

  // ---- link-wide ----
  std::atomic<bool> portOpen{false};         // W: host; R: all
  std::atomic<bool> closing{true};           // W: host (OpenLink, CloseLink); R: all
  std::atomic<bool> deliveryStopped{true};   // W: host; R: event thread
  std::atomic<bool> errorEvents{true};       // the error-event switch. W: host (INI handshake); R: scheduler
  std::atomic<bool> multiDrop{false};        // W: host (OpenChannel); R: all
  std::atomic<std::uint32_t> sendCalls{0};   // calls into the send dispatcher. W: host, scheduler
  std::atomic<std::uint32_t> sendCount{0};   // send paths started (under the send lock); the send stamp
  std::atomic<std::uint32_t> frameCounter{0};  // answer frames read. W: scheduler; R: scheduler
  // Frames waiting in the ring just before the last frame went out: none of
  // them answers it. Counted before the write, since a drive quick to answer
  // may put its answer in the ring before the write returns. Under the send lock.
  std::uint32_t framesBeforeWrite = 0;
  // The line's bytes that had arrived just before the last frame went out
  // (read, or still on their way to the scheduler): a frame that began
  // within them is older than that frame. Under the send lock.
  std::uint64_t bytesBeforeWrite = 0;
  std::atomic<std::uint32_t> eventsPosted{0};     // W: scheduler, host (posting); R: host
  std::atomic<std::uint32_t> eventsDelivered{0};  // W: event thread; R: host
  std::atomic<bool> eventThreadRunning{false};    // W: host (open, close); R: posters

  EngineLock sendLock{closing};     // one frame on the wire at a time; the scheduler's read and dispatch
  EngineLock claimLock{closing};    // ClaimKey's free-to-claimed step
  EngineLock releaseLock{closing};  // ReleaseKey

  std::array<ChannelArea, kChannelCount> channels;

  std::unique_ptr<SerialTransport> transport;  // W: host (open, close); used by all while open
  WakeQueue wakes;
  // The nearest time at which a time-out may expire (scheduler only).
  std::optional<SteadyClock::time_point> deadline;
  bool nopDropped = false;  // a NOP of the last pass gave way to another thread's send (scheduler only)
  bool wokeLate = false;    // the scheduler woke well after its deadline (scheduler only)
  EventQueue events;
  Delay delays;
  std::shared_ptr<DeliverySession> session;      // W/R: host; the event thread copies it
  std::jthread scheduler;
  std::jthread eventThread;

  ChannelArea& channel(int ch) { return channels[static_cast<std::size_t>(ch)]; }
  const ChannelArea& channel(int ch) const { return channels[static_cast<std::size_t>(ch)]; }
  KeySlot& slot(int ch, int key) { return channel(ch).slots[static_cast<std::size_t>(key)]; }
  const KeySlot& slot(int ch, int key) const { return channel(ch).slots[static_cast<std::size_t>(key)]; }
  std::int64_t nowMs() const;
  std::size_t framesWaiting() const;
  // The line's bytes that have reached this side (SerialTransport::bytesArrived).
  std::uint64_t bytesArrived() const;
  // The port holds bytes the receive thread has not yet taken, or the receive
  // thread holds bytes it has not yet moved into the ring. Asked before
  // framesWaiting(), so that bytes on their way are seen at one of them.
  bool inputPending() const;
};

// Adds one to an engine counter that wraps at 200,000,000.
void bumpCount(std::atomic<std::uint32_t>& counter);
// Adds one to an event counter (32-bit, back to 0 when it reaches 0xFFFFFFFF).
void bumpEventCount(std::atomic<std::uint32_t>& counter);

// Moves a slot from `from` to `to` by compare-exchange; false when another
// thread moved it first. Tells the state observer.
bool moveSlotState(EngineState& s, int ch, int key, SlotState from, SlotState to);
void setSlotState(EngineState& s, int ch, int key, SlotState to);

// ---- scheduler.cpp: send paths, scheduler pass, failures ----
void dispatchSend(EngineState& s, SendMessage message, int ch, int key = 0);
void wakeScheduler(EngineState& s);
void schedulerLoop(EngineState& s);
// Marks the channel failed with `code`: its streams end (final -1), then
// `errorEvents` error events are posted, then every waiter on its keys wakes.
void failChannel(EngineState& s, int ch, std::int32_t code, int errorEvents);
// Fails the channel (a lost or refused answer, a silent stream, a send that
// failed) and raises one error event, after the last record events of the
// streams that the failure ends, so that a receiver ends its stream and frees
// its key first.
void raiseFailure(EngineState& s, int ch, std::int32_t code);
// Ends the stream of the slot here, if one is under way, without its last
// record: the slot is done and its last record event (final -1) goes out,
// once, whatever thread ends it first.
void endStream(EngineState& s, int ch, int key);
// The same for every stream of the channel.
void endStreamsOfChannel(EngineState& s, int ch);
// The line's answer time-out: cycle x 15 ms, times the channels open on a
// multi-drop line (the time in which every drive of a full line has spoken).
std::int64_t lineAnswerTimeoutMs(const EngineState& s);

// ---- event_delivery.cpp ----
// Posts an event to the event thread (answer and record events raise the
// slot's events posted first). Link errors go out only while the error-event
// switch is on.
void postEvent(EngineState& s, EventKind kind, int ch, int key, std::int32_t countOrCode, int final);
void eventLoop(EngineState& s, std::stop_token stop);
// Frees a slot whose release was left pending once its last event is taken.
void finishPendingRelease(EngineState& s, int ch, int key);
void freeSlot(EngineState& s, int ch, int key);

}  // namespace tev::link::detail
