#include "link/engine/slot_rules.h"

#include <array>

namespace tev::link {

namespace {

using S = SlotState;
using T = SlotTrigger;
using G = SlotGuard;

constexpr SlotRule rule(S from, T trigger, G guard, S to, std::uint16_t effects) {
  return {from, false, trigger, guard, to, false, effects};
}
constexpr SlotRule fromAny(T trigger, G guard, S to, std::uint16_t effects) {
  return {S::Free, true, trigger, guard, to, false, effects};
}
constexpr SlotRule stay(S from, bool anyFrom, T trigger, G guard, std::uint16_t effects) {
  return {from, anyFrom, trigger, guard, from, true, effects};
}

constexpr std::array kRules{
    // The drive reports the key as taken (KST bit set in the frame).
    rule(S::Sent, T::KeyReported, G::Transient, S::Accepted, kSignalWake | kResetSendWait),
    rule(S::Sent, T::KeyReported, G::CyclicNoData, S::StreamPollDue, kSignalWake | kResetSendWait),
    rule(S::Sent, T::KeyReported, G::CyclicData, S::StreamRunning,
         kSignalWake | kResetSendWait | kTakeStreamKey),
    rule(S::Polled, T::KeyReported, G::None, S::PollDue, kResetSendWait),
    // A stream taken with a status report becomes the channel's stream here.
    rule(S::StreamPolled, T::KeyReported, G::None, S::StreamBusy, kTakeStreamKey),
    rule(S::StreamRunning, T::KeyReported, G::None, S::StreamBusy,
         kSignalWake | kResetSendWait | kTakeStreamKey),

    // The drive reports the key idle while it is still busy here.
    rule(S::DataAcked, T::KeyIdle, G::None, S::Done, kFinish | kSignalWake),
    rule(S::StreamBusy, T::KeyIdle, G::CyclicEnded, S::Done, kStoreLastRecord | kFinish),
    // A frame of another key reports the stream's key idle: the drive ended
    // the stream, and its last record was lost. The stream ends without it.
    rule(S::StreamBusy, T::KeyIdle, G::NotForKey, S::Done, kFinish | kCutStream),
    // A record that reports its own key idle is its stream's last (a second
    // stream refused while another runs: one error record, Mode 1); it was
    // stored as the answer for the key.
    rule(S::StreamRunning, T::KeyIdle, G::CyclicForKey, S::Done, kFinish),
    rule(S::StreamRunning, T::KeyIdle, G::NotForKey, S::Done, kFinish | kCutStream),
    rule(S::StreamPollDue, T::KeyIdle, G::NotForKey, S::Done, kFinish | kCutStream),
    rule(S::StreamPolled, T::KeyIdle, G::NotForKey, S::Done, kFinish | kCutStream),
    // A stream taken with a status report whose one record (a refusal)
    // followed: that record, stored as the answer for the key, ends it.
    rule(S::StreamPollDue, T::KeyIdle, G::CyclicEnded, S::Done, kFinish),
    rule(S::StreamPolled, T::KeyIdle, G::CyclicEnded, S::Done, kFinish),
    // A stream of one record: its first frame is also its last (the record
    // was stored as the answer for the key).
    rule(S::Sent, T::KeyIdle, G::CyclicEnded, S::Done, kFinish | kSignalWake | kResetSendWait),

    // A NOP went out on the channel.
    rule(S::DataIn, T::NopWritten, G::None, S::DataAcked, kNoEffect),
    rule(S::PollDue, T::NopWritten, G::None, S::Polled, kNoEffect),
    rule(S::StreamPollDue, T::NopWritten, G::None, S::StreamPolled, kNoEffect),

    // An answer frame names the key. A key with no request here (the
    // channel was set up again while the drive still answered an older one)
    // takes nothing: stored, it would stand for a request nobody sent, timed
    // from no start, and fail the channel at once.
    stay(S::Free, false, T::AnswerForKey, G::None, kDrop),
    stay(S::DataAcked, false, T::AnswerForKey, G::Transient, kDrop),
    fromAny(T::AnswerForKey, G::Transient, S::DataIn, kStoreRecord | kSetDataAck | kResetPollWait),
    rule(S::Sent, T::AnswerForKey, G::CyclicModeOn, S::StreamRunning, kStoreRecord | kNoteStreamEvent),
    // A record of a stream whose last record was taken (the drive sent it
    // after the frame that ended the stream) belongs to no record of it:
    // announced, it would end the stream a second time.
    stay(S::Done, false, T::AnswerForKey, G::Cyclic, kDrop),
    stay(S::Free, true, T::AnswerForKey, G::Cyclic, kStoreRecord | kNoteStreamEvent),

    // A pass finds an accepted request's key still reported by the drive.
    rule(S::Accepted, T::StillReported, G::ModeOn, S::Polled, kCountPolled | kLeaveToStream),
    rule(S::Accepted, T::StillReported, G::None, S::PollDue, kCountPollDue),
    // The stream ended, or the drive finished the request, without its
    // frames carrying the answer: the drive holds it for a NOP.
    rule(S::Polled, T::StreamLeft, G::None, S::PollDue, kCountPollDue),
};

constexpr std::array kTimeouts{
    SlotTimeout{S::Sent, SlotClock::Send, 10, RET_TIMEOUT, WaitCount::AwaitingUnlessStream, WaitCount::Awaiting},
    // The drive took the request and then stopped reporting it without an
    // answer: without this limit a synchronous caller would wait for ever.
    SlotTimeout{S::Accepted, SlotClock::Send, 15, RET_TIMEOUT, WaitCount::Polled, WaitCount::Polled},
    SlotTimeout{S::Polled, SlotClock::Send, 15, RET_TIMEOUT, WaitCount::Polled, WaitCount::Awaiting},
    SlotTimeout{S::DataAcked, SlotClock::Poll, 15, RET_ACK_TIMEOUT, WaitCount::Polled, WaitCount::Polled},
};

// A channel outside the line's mode (channel 0 on a multi-drop line, or 1 to
// 10 while the line is in single-drive mode) gets no NOP: a slot waiting for
// one would keep its key, and a synchronous caller would wait, for ever. Such
// a slot is timed as a polled request is, from the last restart of its clock.
constexpr std::array kUnservedTimeouts{
    SlotTimeout{S::PollDue, SlotClock::Send, 15, RET_TIMEOUT, WaitCount::Polled, WaitCount::Polled},
    SlotTimeout{S::DataIn, SlotClock::Poll, 15, RET_TIMEOUT, WaitCount::Polled, WaitCount::Polled},
};

bool guardHolds(G guard, const SlotFacts& f) {
  switch (guard) {
    case G::None: return true;
    case G::Transient: return !f.cyclic;
    case G::Cyclic: return f.cyclic;
    case G::CyclicNoData: return f.cyclic && f.frameMainCodeZero;
    case G::CyclicData: return f.cyclic && !f.frameMainCodeZero;
    case G::ModeOn: return f.mode;
    case G::ModeOff: return !f.mode;
    case G::CyclicModeOn: return f.cyclic && f.mode;
    case G::CyclicEnded: return f.cyclic && f.frameForKey && !f.mode;
    case G::NotForKey: return !f.frameForKey;
    case G::CyclicForKey: return f.cyclic && f.frameForKey;
  }
  return false;
}

}  // namespace

std::span<const SlotRule> slotRules() { return kRules; }

std::optional<SlotRule> findSlotRule(SlotState state, SlotTrigger trigger, const SlotFacts& facts) {
  for (const SlotRule& r : kRules) {
    if (r.trigger != trigger || !(r.anyFrom || r.from == state)) continue;
    if (guardHolds(r.guard, facts)) return r;
  }
  return std::nullopt;
}

std::span<const SlotTimeout> slotTimeouts() { return kTimeouts; }

std::optional<SlotTimeout> findSlotTimeout(SlotState state, bool keyReported, bool served) {
  if (!served) {
    for (const SlotTimeout& t : kUnservedTimeouts)
      if (t.state == state) return t;
  }
  for (const SlotTimeout& t : kTimeouts) {
    if (t.state != state) continue;
    if (state == S::Accepted && keyReported) return std::nullopt;
    return t;
  }
  return std::nullopt;
}

}  // namespace tev::link
