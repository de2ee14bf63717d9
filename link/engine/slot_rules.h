#pragma once
// The key-slot state machine of the link engine, as a table. Each rule says:
// in state `from`, on `trigger`, when `guard` holds, go to `to` and apply
// `effects`. The scheduler looks rules up; the engine applies the effects.
// Time-outs per state are a second table, kSlotTimeouts.

#include "link/frame/link_types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tev::link {

enum class SlotState : std::uint16_t {
  Free = 0,           // no request
  Claimed = 1,        // reserved by ClaimKey, frame not yet built
  Built = 2,          // frame built, not yet sent
  Sent = 3,           // frame written; no answer has named the key yet
  Accepted = 4,       // the drive reports the transient request as taken
  PollDue = 5,        // the drive still works on it; a NOP is to be sent
  Polled = 6,         // the NOP went out; waiting for its answer
  DataIn = 7,         // answer data stored; a NOP with the data acknowledge is due
  DataAcked = 8,      // that NOP went out; waiting for the drive to report the key idle
  StreamRunning = 9,  // a cyclic request whose records are arriving
  StreamPollDue = 10, // a cyclic request taken without data yet; a NOP is due
  StreamPolled = 11,  // that NOP went out
  StreamBusy = 12,    // the drive reports the stream's key as working
  Done = 13,          // the exchange is complete
};

inline constexpr int toInt(SlotState s) { return static_cast<int>(s); }

// The states of a stream that has been taken and not yet ended (9 to 12).
inline constexpr bool isStreamState(SlotState s) {
  return toInt(s) >= toInt(SlotState::StreamRunning) && toInt(s) <= toInt(SlotState::StreamBusy);
}

// What happened to the slot.
enum class SlotTrigger : std::uint8_t {
  KeyReported,    // the answer frame being applied has the key's KST bit set
  KeyIdle,        // the key's KST bit is clear while its busy bit is set
  NopWritten,     // a NOP went out on the slot's channel
  AnswerForKey,   // an answer frame whose FIN names the key is stored
  StillReported,  // a scheduler pass finds the key's KST bit still set on the channel
  // A scheduler pass finds that a request left to the stream's frames (polled
  // without a NOP while a stream ran) is no longer carried by them: the
  // drive reports no running stream, or reports the key idle while no answer
  // came for it.
  StreamLeft,
};

// Extra condition on the slot or the frame.
enum class SlotGuard : std::uint8_t {
  None,
  Transient,      // the slot holds a transient request
  Cyclic,         // the slot holds a cyclic request
  CyclicNoData,   // cyclic, and the frame's main code is 0 (a status report)
  CyclicData,     // cyclic, and the frame's main code is not 0
  ModeOn,         // the frame (or channel) reports a running stream
  ModeOff,        // the frame reports no running stream
  CyclicModeOn,   // cyclic, with a running stream reported
  CyclicEnded,    // cyclic, and the frame names the key and reports no running stream
  NotForKey,      // the frame does not name the key
  CyclicForKey,   // cyclic, and the frame names the key
};

// Side effects, as bits.
enum SlotEffect : std::uint16_t {
  kNoEffect = 0,
  kSignalWake = 1 << 0,       // wake the caller waiting on the slot
  kResetSendWait = 1 << 1,    // restart the answer clock's accumulated wait
  kTakeStreamKey = 1 << 2,    // the channel's stream key := this key
  kFinish = 1 << 3,           // clear the key's busy bit; the key joins the done list
  kStoreLastRecord = 1 << 4,  // store the frame as the stream's last record
  kStoreRecord = 1 << 5,      // store the frame in the slot's next record
  kSetDataAck = 1 << 6,       // the channel's next NOP carries the data acknowledge
  kResetPollWait = 1 << 7,    // restart the acknowledge clock's accumulated wait
  kNoteStreamEvent = 1 << 8,  // a record event is due for this slot
  kCountPollDue = 1 << 9,     // the pass counts the slot as due for a NOP
  kCountPolled = 1 << 10,     // the pass counts the slot as polled
  kDrop = 1 << 11,            // the frame is not stored
  kCutStream = 1 << 12,       // the stream ended without its last record (its last event has final -1)
  kLeaveToStream = 1 << 13,   // no NOP went out: the stream's frames are to carry the answer
};

struct SlotRule {
  SlotState from;
  bool anyFrom;  // matches every state (rules are tried in order; the first match wins)
  SlotTrigger trigger;
  SlotGuard guard;
  SlotState to;
  bool keepState;  // the state stays as it is
  std::uint16_t effects;
};

// The facts a guard looks at.
struct SlotFacts {
  bool cyclic = false;
  bool frameMainCodeZero = false;
  bool mode = false;
  bool frameForKey = false;  // the frame's FIN names the slot's key
};

std::span<const SlotRule> slotRules();

// The first rule for (state, trigger) whose guard holds, if any.
std::optional<SlotRule> findSlotRule(SlotState state, SlotTrigger trigger, const SlotFacts& facts);
// The state a rule leads to from `state`.
inline SlotState ruleTarget(const SlotRule& r, SlotState state) { return r.keepState ? state : r.to; }

// Answer clocks: in these states the scheduler runs a clock and fails the
// channel with `code` when it reaches `limitCycles` cycle times.
enum class SlotClock : std::uint8_t { Send, Poll };
// How a waiting slot is counted by a pass: `Awaiting` holds back the channel's
// NOPs (an answer to the frame just sent is still due); `Polled` only keeps the
// scheduler reading; `AwaitingUnlessStream` counts nothing while a stream runs.
enum class WaitCount : std::uint8_t { Awaiting, Polled, AwaitingUnlessStream };
struct SlotTimeout {
  SlotState state;
  SlotClock clock;
  int limitCycles;
  RET_CODE code;
  WaitCount whileHeld;       // the clock could not advance in this pass
  WaitCount whileAdvancing;  // it advanced and has not expired
};
std::span<const SlotTimeout> slotTimeouts();
// The clock of a state, if it has one. An accepted request is timed only while
// the drive no longer reports its key (`keyReported` false). On a channel that
// the line's mode does not serve (`served` false) no NOP goes out and no
// answer comes in, so the states that wait for a NOP are timed there as well.
std::optional<SlotTimeout> findSlotTimeout(SlotState state, bool keyReported, bool served = true);

}  // namespace tev::link
