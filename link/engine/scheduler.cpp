// The engine's traffic: the send dispatcher and its three send paths (run on
// whichever thread asks for a frame), and the scheduler thread's pass (read one
// answer frame, check it, apply it to the slots, run the clocks, choose NOPs).

#include "link/engine/engine_state.h"

#include <algorithm>
#include <utility>
#include <pthread.h>

namespace tev::link::detail {

namespace {

// The realtime monitoring stream, whose record numbers follow the frames received.
constexpr std::uint8_t kRealtimeMainCode = 0x10;
constexpr std::uint8_t kRealtimeSubCode = 0x00;
// The table start, which a drive may answer only when the table's run ends.
constexpr std::uint8_t kTableStartMainCode = 0x40;
constexpr std::uint8_t kTableStartSubCode = 0x03;

bool isRealtimeStream(const KeySlot& slot) {
  return slot.cyclic && slot.mainCode == kRealtimeMainCode && slot.subCode == kRealtimeSubCode;
}

// A stream of the slot that has been taken and not yet ended.
bool streamUnderWay(const KeySlot& slot) { return slot.cyclic && isStreamState(slot.state); }

// The drive reports a running stream whose frames carry the answers of the
// channel's other requests; not a stream that stalled, nor one whose records
// have stopped for its silence limit (its drive is being asked): they send
// nothing unless polled.
bool streamAnswers(const ChannelArea& c) {
  if (!c.mode || c.stalledKeys.load() != 0) return false;
  return std::none_of(c.slots.begin(), c.slots.end(),
                      [](const KeySlot& slot) { return streamUnderWay(slot) && slot.silenceProbeMs != 0; });
}

// The channels the line's mode serves: channel 0 in single-drive mode, 1 to 10
// on a multi-drop line. Only they are polled, and answers reach only them.
bool servedByLine(bool multiDrop, int ch) { return multiDrop ? ch != SINGLE_CH : ch == SINGLE_CH; }

// The scheduler thread marks itself, so that the send paths it runs do not
// wake it again: each of its passes ends by working out when it must run next.
thread_local bool tOnScheduler = false;

void lowerIfPositive(std::atomic<std::uint32_t>& a) {
  std::uint32_t v = a.load();
  while (v > 0 && !a.compare_exchange_weak(v, v - 1)) {
  }
}

}  // namespace

// The channel fails as a whole: its streams end towards their receivers
// (final -1), its error events are posted, and then every thread waiting on
// any of its keys wakes to the failure; once failed, the channel's slots are
// timed no further, so a waiter left asleep would never wake. A call that
// returns because of the failure (or with an answer the failure cut short)
// thus finds the error event already counted among the pending events: a
// host that lets the pending events run before its next call has heard of it.
void failChannel(EngineState& s, int ch, std::int32_t code, int errorEvents) {
  ChannelArea& c = s.channel(ch);
  c.failureCode = code;
  c.failed = true;
  endStreamsOfChannel(s, ch);
  for (int i = 0; i < errorEvents; ++i) postEvent(s, EventKind::LinkError, ch, 0, code, 0);
  for (KeySlot& slot : c.slots) slot.wake.signal();
}

namespace {

// Address and sum errors, and a NOP on a failed channel: every busy key of the
// channel is failed with the channel's failure code, one error event each,
// after the last record event of each stream that the failure ends.
void raiseChannelFailure(EngineState& s, int ch) {
  ChannelArea& c = s.channel(ch);
  const std::uint8_t busy = c.busyKeys.load();
  if (busy == 0) return;
  int keys = 0;
  for (int k = 0; k < kKeyCount; ++k) keys += busy >> k & 1u;
  failChannel(s, ch, c.failureCode, keys);
}

// Every frame goes out here. Bytes received before the link's first frame are
// stale; what comes after it is kept even before the scheduler's first read.
//
// What has reached this side before the write is counted first: a frame
// already in the ring, in the receive thread's hands or in the port (or one
// the drive has begun to send) left the drive before this one arrived there,
// and is never its answer.
int writeFrame(EngineState& s, const Frame& f) {
  s.transport->beginReceiving(kFrameSize);
  s.bytesBeforeWrite = s.bytesArrived();
  s.framesBeforeWrite = static_cast<std::uint32_t>(s.framesWaiting());
  return s.transport->write(f);
}

// A NOP or INI could not be written: the channel fails as a whole.
void failWrite(EngineState& s, int ch) {
  s.channel(ch).pollPending = false;
  failChannel(s, ch, RET_SEND_ERROR, 1);
}

// The start every send path shares: with the send lock held, count the send
// and go on only for a channel in use.
ChannelArea* enterSendPath(EngineState& s, int ch, const EngineLockGuard& lock) {
  if (!lock.held()) return nullptr;
  bumpCount(s.sendCount);
  ChannelArea& c = s.channel(ch);
  return c.inUse ? &c : nullptr;
}

// A frame went out on the channel: the drive owes its answer, which none of
// the frames that had arrived before it can be.
void oweAnswer(EngineState& s, ChannelArea& c, std::int64_t now) {
  c.owed.owe(c.unanswered, s.bytesBeforeWrite);
  c.exchange.restart(now);
}

// A request or INI frame went out in the slot: its answer clock starts now.
void markSent(EngineState& s, int ch, int key) {
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[key];
  const std::int64_t now = s.nowMs();
  oweAnswer(s, c, now);
  slot.sendClock.restart(s.framesBeforeWrite, now);
  slot.busyWait.restart(now);
  slot.serial.fetch_add(1);
  slot.pollClock.clear();
  slot.recordCount = 0;
  slot.eventsPosted = 0;
  slot.eventsTaken = 0;
  slot.releasePending = false;
  slot.silence.restart(now);
  slot.silenceProbeMs = 0;
  slot.probeAnsweredMs = 0;
  slot.probeSentMs = 0;
  slot.probeWait.clear();
  slot.stalled = false;
  slot.leftToStream = false;
  setSlotState(s, ch, key, SlotState::Sent);
  c.setBusy(key);
  c.sendStamp = s.sendCount.load();
  c.pollPending = false;
}

void sendRequest(EngineState& s, int ch, int key) {
  if (s.closing || !validChannel(ch) || !validKey(key)) return;
  EngineLockGuard lock(s.sendLock);
  ChannelArea* c = enterSendPath(s, ch, lock);
  if (!c) return;
  KeySlot& slot = c->slots[key];
  if (c->failed) {
    slot.wake.signal();
    return;
  }
  if (slot.state != SlotState::Built) {
    c->pollPending = false;
    raiseFailure(s, ch, RET_SEQ_ERROR);
    return;
  }
  slot.sentCopy = slot.request;
  sealFrame(slot.sentCopy);
  if (writeFrame(s, slot.sentCopy) != 0) {
    raiseFailure(s, ch, RET_SEND_ERROR);
    return;
  }
  markSent(s, ch, key);
  c->resetDone = false;
  c->resetType = isResetTypeRequest(slot.mainCode, slot.subCode);
  wakeScheduler(s);
}

void sendNop(EngineState& s, int ch) {
  if (s.closing || !validChannel(ch)) return;
  EngineLockGuard lock(s.sendLock);
  ChannelArea* c = enterSendPath(s, ch, lock);
  if (!c) return;
  if (c->failed) {
    raiseChannelFailure(s, ch);
    return;
  }
  if (tOnScheduler && c->unanswered > 0) {
    // A request went out after the pass chose this poll: the poll waits for
    // its answer (one poll at a time) and is chosen again then.
    c->pollPending = false;
    s.nopDropped = true;
    return;
  }
  // The acknowledge goes with this NOP only for data stored before it was taken.
  const bool ack = c->dataAck.exchange(false);
  Frame f = buildNop(requestAddress(s.multiDrop, ch), ack);
  sealFrame(f);
  if (writeFrame(s, f) != 0) {
    failWrite(s, ch);
    return;
  }
  const std::int64_t now = s.nowMs();
  oweAnswer(s, *c, now);
  const std::uint32_t ahead = s.framesBeforeWrite;
  for (int k = 0; k < kKeyCount; ++k) {
    KeySlot& slot = c->slots[k];
    const SlotState st = slot.state;
    if (const auto rule = findSlotRule(st, SlotTrigger::NopWritten, {})) {
      if (st != SlotState::DataIn || ack) moveSlotState(s, ch, k, st, ruleTarget(*rule, st));
    }
    slot.leftToStream = false;
    // The NOP that asks a silent stream's drive whether it still answers.
    // Its answer is waited for from now, unless the drive has answered already.
    if (slot.silenceProbeMs != 0 && slot.probeSentMs == 0) {
      if (slot.probeAnsweredMs == 0) slot.probeWait.restart(now);
      slot.probeSentMs = now;
      if (s.onSilenceProbe) s.onSilenceProbe(ch, k);
    }
    slot.pollClock.restart(ahead, now);
  }
  c->statePollDue = false;
  c->pollPending = false;
  c->sendStamp = s.sendCount.load();
  wakeScheduler(s);
}

void sendIni(EngineState& s, int ch) {
  if (s.closing || !validChannel(ch)) return;
  EngineLockGuard lock(s.sendLock);
  ChannelArea* c = enterSendPath(s, ch, lock);
  if (!c) return;
  KeySlot& slot = c->slots[0];
  Frame f = buildIni(requestAddress(s.multiDrop, ch));
  sealFrame(f);
  slot.layout = COMMAND_TYPE0;
  slot.mainCode = kIniMainCode;
  slot.subCode = kIniSubCode;
  slot.sentCopy = f;
  if (writeFrame(s, f) != 0) {
    failWrite(s, ch);
    return;
  }
  c->linkUp = false;
  c->iniPending = true;
  markSent(s, ch, KEY0);
  wakeScheduler(s);
}

// ---- answer dispatch --------------------------------------------------------

void storeRecord(EngineState& s, KeySlot& slot, const Frame& f) {
  const std::int32_t count = slot.recordCount;
  std::int64_t index = count;
  if (isRealtimeStream(slot) && count > 0) {
    // The realtime stream's record number follows the frames received.
    index = (count - 1) + static_cast<std::int64_t>(countDistance(s.frameCounter, slot.frameCountAtStore));
    if (index >= kRecordCount) index -= kRecordCount;
  }
  if (index >= kRecordCount || index < 0) index = 0;
  slot.frameCountAtStore = s.frameCounter.load();
  {
    std::lock_guard lock(slot.recordLock);
    slot.records[static_cast<std::size_t>(index)] = f;
  }
  slot.recordCount = static_cast<std::int32_t>(index + 1);
}

// Stores an answer frame for key k. Returns k when a record event is due.
int storeAnswer(EngineState& s, int ch, int k, const Frame& f, const AnswerHeader& h) {
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[k];
  if (c.iniPending) {
    if (h.mainCode != kIniMainCode || h.subCode != kIniSubCode) return -1;
    c.iniPending = false;
  }
  if (c.failed || (c.stalledKeys.load() >> k & 1u)) return -1;
  const SlotState st = slot.state;
  const SlotFacts facts{.cyclic = slot.cyclic, .frameMainCodeZero = h.mainCode == 0, .mode = h.mode};
  const auto rule = findSlotRule(st, SlotTrigger::AnswerForKey, facts);
  if (!rule || (rule->effects & kDrop)) return -1;
  if (rule->effects & kStoreRecord) storeRecord(s, slot, f);
  if (!moveSlotState(s, ch, k, st, ruleTarget(*rule, st))) return -1;
  if (rule->effects & kResetPollWait) slot.pollClock.waitMs = 0;
  if (rule->effects & kSetDataAck) c.dataAck = true;
  return (rule->effects & kNoteStreamEvent) ? k : -1;
}

// Applies the frame's KST to the four slots; returns the keys that became done.
unsigned applyKst(EngineState& s, int ch, const Frame& f, const AnswerHeader& h) {
  ChannelArea& c = s.channel(ch);
  unsigned done = 0;
  for (int k = 0; k < kKeyCount; ++k) {
    KeySlot& slot = c.slots[k];
    const bool reported = (h.kst >> k & 1u) != 0;
    if (!reported && !c.busy(k)) continue;
    const SlotState st = slot.state;
    const SlotFacts facts{.cyclic = slot.cyclic,
                          .frameMainCodeZero = h.mainCode == 0,
                          .mode = h.mode,
                          .frameForKey = h.fin == k};
    const auto rule = findSlotRule(st, reported ? SlotTrigger::KeyReported : SlotTrigger::KeyIdle, facts);
    if (!rule) continue;
    // The frame that ends a stream is its last record, in the stream's own slot.
    if (rule->effects & kStoreLastRecord) storeRecord(s, slot, f);
    if (!moveSlotState(s, ch, k, st, ruleTarget(*rule, st))) continue;
    if (rule->effects & kResetSendWait) slot.sendClock.waitMs = 0;
    if (rule->effects & kTakeStreamKey) c.streamKey = k;
    if (rule->effects & kCutStream) slot.stalled = true;
    if (rule->effects & kFinish) {
      c.clearBusy(k);
      done |= 1u << k;
    }
    if (rule->effects & kSignalWake) slot.wake.signal();
  }
  return done;
}

void postSlotEvent(EngineState& s, int ch, int k) {
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[k];
  if (slot.cyclic) {
    const SlotState st = slot.state;
    int final;
    if (c.failed || slot.stalled) {
      final = -1;
    } else if (st == SlotState::Done) {
      final = 1;
    } else if (isStreamState(st)) {
      final = 0;
    } else {
      return;
    }
    postEvent(s, EventKind::RecordReceived, ch, k, std::max(0, slot.recordCount.load() - 1), final);
  } else if (slot.eventFlag) {
    postEvent(s, EventKind::DataReceived, ch, k, 0, 0);
  }
}

// A frame from the drive of a channel whose silent stream asked it whether
// it still answers: a record of the stream means the stream goes on; any
// other frame means the drive answers. The stream is then given its whole
// silence limit once more (a record late on a loaded machine or a slow line
// still comes in it) before the pass ends it as stalled.
void settleSilenceProbes(EngineState& s, int ch, int storedKey) {
  ChannelArea& c = s.channel(ch);
  for (int k = 0; k < kKeyCount; ++k) {
    KeySlot& slot = c.slots[k];
    if (slot.silenceProbeMs == 0 || !streamUnderWay(slot)) continue;
    if (storedKey == k) {
      slot.silenceProbeMs = 0;
      slot.probeSentMs = 0;
      slot.probeAnsweredMs = 0;
    } else if (slot.probeAnsweredMs == 0) {
      const std::int64_t now = s.nowMs();
      slot.probeWait.restart(now);
      slot.probeAnsweredMs = now;
    }
  }
}

// A stream whose drive answers but which stayed silent for its limit twice:
// that stream alone ends here (its last record event, final -1, and nothing
// stored after it, its key not claimed until the drive reports it idle); the
// channel stays up, no error event.
void endStalledStream(EngineState& s, int ch, int k) {
  ChannelArea& c = s.channel(ch);
  c.stalledKeys.fetch_or(static_cast<std::uint8_t>(1u << k));
  endStream(s, ch, k);
}

// A key whose stalled stream was ended here is the drive's again once a
// frame reports it idle (that frame, the stream's end, was dropped).
void freeStalledKeys(ChannelArea& c, const AnswerHeader& h) {
  const std::uint8_t idle = static_cast<std::uint8_t>(c.stalledKeys.load() & ~h.kst);
  if (idle != 0) c.stalledKeys.fetch_and(static_cast<std::uint8_t>(~idle));
}

// A stream is alive as long as frames name its key or report it busy.
void noteStreamLife(EngineState& s, int ch, const AnswerHeader& h) {
  ChannelArea& c = s.channel(ch);
  for (int k = 0; k < kKeyCount; ++k) {
    KeySlot& slot = c.slots[k];
    if (!slot.cyclic) continue;
    if (h.fin == k || (h.kst >> k & 1u)) slot.silence.restart(s.nowMs());
  }
}

// A frame the drive sends of its own accord, which answers no frame of the
// host: a record of a stream under way (or of one ended here before its
// last record). The first record of a stream answers its start.
bool streamOwnFrame(const ChannelArea& c, const AnswerHeader& h) {
  if (h.fin >= kKeyCount) return false;
  if (c.stalledKeys.load() >> h.fin & 1u) return true;
  const KeySlot& slot = c.slots[h.fin];
  const SlotState st = slot.state;
  return slot.cyclic && (isStreamState(st) || st == SlotState::Done);
}

// A frame of the drive answers the oldest frame of the host it still owes,
// if that frame went out before this one had begun to arrive; a frame that
// had begun to arrive before every frame owed answers none of them. `at`:
// where the frame began in the line's bytes.
void takeAnswer(EngineState& s, ChannelArea& c, std::uint64_t at) {
  c.owed.answer(c.unanswered, at);
  c.exchange.restart(s.nowMs());
}

// A frame that names a key holding no request here (its slot free, or done
// with its last answer taken), the key not one of a stream ended here as
// stalled: a record the drive sent after its stream's end, or the answer to
// a request the channel no longer holds.
bool namesNoRequest(const ChannelArea& c, const AnswerHeader& h) {
  if (h.fin >= kKeyCount || (c.stalledKeys.load() >> h.fin & 1u)) return false;
  const SlotState st = c.slots[h.fin].state;
  return st == SlotState::Free || st == SlotState::Done;
}

// The keys of the channel whose requests are under way here, or whose
// streams ended here as stalled: the drive reports them busy for a reason
// known here.
std::uint8_t keysKnownBusy(const ChannelArea& c) {
  unsigned keys = c.stalledKeys.load();
  for (int k = 0; k < kKeyCount; ++k) {
    const SlotState st = c.slots[k].state;
    if (st != SlotState::Free && st != SlotState::Done) keys |= 1u << k;
  }
  return static_cast<std::uint8_t>(keys);
}

// After a frame that names no request here and reports work nothing here
// waits for (a stream running, keys busy), the drive is asked once, by a
// NOP, what it does now: no request of the channel may otherwise go out to
// bring a newer frame. A key is asked about once until a frame reports it idle.
void askStateAfter(ChannelArea& c, const AnswerHeader& h, bool noRequest) {
  c.stateAskedKeys.fetch_and(h.kst);
  if (!noRequest) return;
  const bool work = h.mode || (h.kst & ~keysKnownBusy(c)) != 0;
  const auto key = static_cast<std::uint8_t>(1u << h.fin);
  if (work && (c.stateAskedKeys.fetch_or(key) & key) == 0) c.statePollDue = true;
}

void dispatchFrame(EngineState& s, int ch, const Frame& f, const AnswerHeader& h, std::uint64_t at) {
  ChannelArea& c = s.channel(ch);
  if (!c.inUse) return;
  const bool noRequest = namesNoRequest(c, h);
  if (!streamOwnFrame(c, h)) takeAnswer(s, c, at);
  c.kst = h.kst;
  c.fin = h.fin;
  // Such a frame's Mode tells of no stream of the channel: a record sent
  // after its stream's end carries the Mode of the stream that has ended.
  if (!noRequest) c.mode = h.mode;
  c.lgr = h.lgr;
  int storedKey = -1;
  if (h.fin < kKeyCount) {
    storedKey = storeAnswer(s, ch, h.fin, f, h);
  } else if (const auto regs = statusRegisters(f)) {
    c.reg1 = regs->reg1;
    c.reg2 = regs->reg2;
    c.reg3 = regs->reg3;
  }
  c.reg1 = mergeStatusBits(c.reg1, h.statusBits);
  settleSilenceProbes(s, ch, storedKey);
  noteStreamLife(s, ch, h);
  const unsigned done = applyKst(s, ch, f, h);
  for (int k = 0; k < kKeyCount; ++k)
    if (done >> k & 1u) postSlotEvent(s, ch, k);
  if (storedKey >= 0 && !(done >> storedKey & 1u)) postSlotEvent(s, ch, storedKey);
  freeStalledKeys(c, h);
  askStateAfter(c, h, noRequest);
}

// An answer that cannot be trusted (address or sum): every channel of the
// line's mode fails where keys are busy; channels waiting for an INI answer
// only drop the frame. (The scheduler reads on as frames come: the INI's
// answer, or the end of a stream.)
void badFrame(EngineState& s, std::int32_t code, std::uint64_t at) {
  const bool multi = s.multiDrop;
  // On a single-drive line it was the drive's answer, whatever it said; on
  // a multi-drop line nobody can tell whose (the owed answer is written off
  // in time).
  if (!multi && s.channel(SINGLE_CH).inUse) takeAnswer(s, s.channel(SINGLE_CH), at);
  for (int ch = 0; ch < kChannelCount; ++ch) {
    ChannelArea& c = s.channel(ch);
    if (!c.inUse || !servedByLine(multi, ch) || c.iniPending) continue;
    c.failureCode = code;
    raiseChannelFailure(s, ch);
  }
}

// Handles one frame read from the ring (under the send lock). Returns whether
// the pass goes on to its poll phase.
bool takeFrame(EngineState& s, const Frame& f, std::uint64_t at) {
  bumpCount(s.frameCounter);
  const bool multi = s.multiDrop;
  // Every channel's clocks count the frame, also those of a channel that the
  // line's mode no longer serves: their clocks must not be held for ever.
  for (ChannelArea& c : s.channels) {
    for (KeySlot& slot : c.slots) {
      lowerIfPositive(slot.sendClock.framesAhead);
      lowerIfPositive(slot.pollClock.framesAhead);
    }
  }
  const FrameCheck check = checkAnswer(f);
  if (check == FrameCheck::AddressError) {
    badFrame(s, RET_DA_ERROR, at);
    return false;
  }
  const int ch = answerChannel(f, multi);
  if (ch < 0) return false;
  if (check == FrameCheck::SumError) {
    badFrame(s, RET_CHECKSUM_ERROR, at);
    return false;
  }
  const AnswerHeader h = readAnswerHeader(f);
  if (s.channel(ch).iniPending && h.kst > 1) {
    // An answer from before the INI: dropped.
    takeAnswer(s, s.channel(ch), at);
    return false;
  }
  dispatchFrame(s, ch, f, h, at);
  return true;
}

// ---- classification and the poll phase ---------------------------------------

// How late a wake for a time-out may come before the scheduler counts itself
// held up (a loaded machine), and how long it then gives the receive thread
// to deliver what came meanwhile before a time-out expires.
std::int64_t lateGraceMs(const EngineState& s) { return std::max(10, s.cycleMs); }

// What a pass's clocks share: the time, and whether the receive side still
// holds frames not yet classified, in the port, the receive thread or the
// ring (a clock waits until they are read: one of them may be its answer).
struct PassClock {
  std::int64_t now = 0;
  bool backlog = false;
  bool advanced = false;  // some clock advanced in this pass
};

struct Counts {
  int pollDue = 0;
  int polled = 0;
  int awaiting = 0;
  void add(WaitCount w, bool streamRuns) {
    switch (w) {
      case WaitCount::Awaiting: ++awaiting; break;
      case WaitCount::Polled: ++polled; break;
      case WaitCount::AwaitingUnlessStream:
        if (!streamRuns) ++awaiting;
        break;
    }
  }
};

AnswerClock& clockOf(KeySlot& slot, SlotClock which) {
  return which == SlotClock::Send ? slot.sendClock : slot.pollClock;
}

// A clock that does not run in this pass starts counting from now when it runs
// again: only time spent in a timed state counts towards its limit.
void holdIdleClocks(KeySlot& slot, std::optional<SlotClock> running, std::int64_t now) {
  if (running != SlotClock::Send) slot.sendClock.lastMs = now;
  if (running != SlotClock::Poll) slot.pollClock.lastMs = now;
}

// Runs a timer of the drive for this pass: it adds the time since its last
// pass, one cycle time at most, and nothing while the receive side holds
// frames not yet classified. Like the answer clocks, a timer behind real time
// by less than a cycle keeps its pace (its time moves on by what it added);
// one held up for longer goes on from now. A restart by a send path
// meanwhile is kept: the wait is added to by compare-exchange, and the time
// moved on only from the value read.
void runTimer(const EngineState& s, PassTimer& t, const PassClock& pass) {
  std::int64_t last = t.lastMs;
  if (pass.backlog) return;
  const std::int64_t since = pass.now - last;
  const std::int64_t step = std::clamp<std::int64_t>(since, 0, s.cycleMs);
  if (step == 0) return;
  std::int64_t wait = t.waitMs;
  if (!t.waitMs.compare_exchange_strong(wait, wait + step)) return;
  t.lastMs.compare_exchange_strong(last, since < 2 * std::int64_t{s.cycleMs} ? last + step : pass.now);
}

// Whether the timer has run for longer than `limitMs`. Times are whole
// milliseconds, cut down: more than the limit is at least it.
bool timerPassed(const PassTimer& t, std::int64_t limitMs) { return t.waitMs > limitMs; }

// When the timer's next pass is due: the time at which it will have passed
// its limit, or one cycle time from its last pass if that is sooner.
std::int64_t timerNextMs(const EngineState& s, const PassTimer& t, std::int64_t limitMs) {
  const std::int64_t left = std::max<std::int64_t>(1, limitMs - t.waitMs + 1);
  return t.lastMs + std::min<std::int64_t>(s.cycleMs, left);
}

// The silence after which a running stream has lost its drive: before its
// first record the drive may still be preparing; after it a record comes
// every drive cycle.
std::int64_t streamSilenceLimitMs(const EngineState& s, const KeySlot& slot) {
  if (slot.recordCount <= 0) return s.streamStartLimit.count();
  return s.recordSilenceLimit.count() > 0 ? s.recordSilenceLimit.count() : lineAnswerTimeoutMs(s);
}

// A transient request under way, which the busy limit bounds; a table start,
// which a drive may answer at its run's end, excepted.
bool busyBounded(const KeySlot& slot, SlotState st) {
  if (slot.cyclic || toInt(st) < toInt(SlotState::Sent) || toInt(st) > toInt(SlotState::DataAcked)) return false;
  return !(slot.mainCode == kTableStartMainCode && slot.subCode == kTableStartSubCode);
}

// Such a request the drive has kept busy for longer than any command takes.
bool busyTooLong(const EngineState& s, KeySlot& slot, SlotState st, const PassClock& pass) {
  if (!busyBounded(slot, st)) return false;
  runTimer(s, slot.busyWait, pass);
  return !pass.backlog && timerPassed(slot.busyWait, s.busyLimit.count());
}

// Runs the clock of a timed state; fails the channel (or marks a reset-type
// request done) when it expires. The clock counts one cycle time in a pass
// once a whole cycle time of real time has passed since `lastMs`, so that a
// time-out takes at least its limit in real time, and at least as many
// passes as it has cycles: a scheduler or receive thread held up by the
// machine counts slowly, never fast. It does not count while frames that
// were waiting when its frame went out are still unread, nor while the
// receive side holds frames not yet classified.
void runClock(EngineState& s, int ch, int k, const SlotTimeout& t, Counts& counts, PassClock& pass) {
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[k];
  AnswerClock& clock = clockOf(slot, t.clock);
  if (clock.framesAhead > 0) {
    clock.lastMs = pass.now;
    counts.add(t.whileHeld, c.mode);
    return;
  }
  // Times are whole milliseconds, cut down: `since` may be up to 1 ms more
  // than the real time, which is at least since - 1.
  const std::int64_t since = pass.now - clock.lastMs;
  if (pass.backlog || since <= s.cycleMs) {
    counts.add(t.whileHeld, c.mode);
    return;
  }
  const std::int64_t limitMs = static_cast<std::int64_t>(t.limitCycles) * s.cycleMs;
  clock.waitMs = static_cast<std::int32_t>(std::min(limitMs, clock.waitMs + std::int64_t{s.cycleMs}));
  // A clock behind real time by less than a cycle keeps its pace; one held
  // up for longer counts its next cycle from now.
  clock.lastMs = since < 2 * std::int64_t{s.cycleMs} ? clock.lastMs + s.cycleMs : pass.now;
  pass.advanced = true;
  if (clock.waitMs < limitMs) {
    counts.add(t.whileAdvancing, c.mode);
    return;
  }
  if (t.state == SlotState::Sent && c.resetType) {
    // The drive restarts on a reset-type request and may never answer it.
    c.resetDone = true;
    slot.wake.signal();
    return;
  }
  raiseFailure(s, ch, t.code);
}

// Counts the channel's slots for the poll decision and runs their clocks. A
// channel that the line's mode does not serve (`served` false) gets no NOP, so
// its slots that wait for one are timed instead of counted as due.
void classify(EngineState& s, int ch, bool served, PassClock& pass) {
  ChannelArea& c = s.channel(ch);
  Counts counts;
  if (c.inUse && !c.resetDone) {
    // The channel's streams first: a stream found silent or stalled in this
    // pass tells the other keys at once that its frames no longer carry
    // their answers (a late pass may find both a stream's silence and a
    // request's limit run out, and must not time the request first).
    std::array<bool, kKeyCount> stream{};
    for (int k = 0; k < kKeyCount; ++k) stream[k] = streamUnderWay(c.slots[k]);
    std::array<int, kKeyCount> order{};
    auto next = order.begin();
    for (const bool streams : {true, false})
      for (int k = 0; k < kKeyCount; ++k)
        if (stream[k] == streams) *next++ = k;
    for (const int k : order) {
      KeySlot& slot = c.slots[k];
      const SlotState st = slot.state;
      if (st == SlotState::Done) {
        if (c.busy(k)) c.clearBusy(k);
        holdIdleClocks(slot, std::nullopt, pass.now);
        continue;
      }
      // A failed channel is timed no further (one failure, one error event);
      // its streams ended with it.
      if (c.failed) continue;
      const bool reported = (c.kst.load() >> k & 1u) != 0;
      const auto timeout = findSlotTimeout(st, reported, served);
      holdIdleClocks(slot, timeout ? std::optional(timeout->clock) : std::nullopt, pass.now);
      if (busyTooLong(s, slot, st, pass)) {
        raiseFailure(s, ch, RET_TIMEOUT);
        continue;
      }
      if (streamUnderWay(slot)) {
        // A stream silent for its limit: its drive is asked, by a NOP,
        // whether it still answers. No answer within the line's answer
        // time-out: the drive is lost. An answer, and then its limit again
        // without a record: the stream has stalled.
        const std::int64_t limit = streamSilenceLimitMs(s, slot);
        const std::int64_t asked = slot.silenceProbeMs;
        const std::int64_t sent = slot.probeSentMs;
        const std::int64_t answered = slot.probeAnsweredMs;
        if (answered != 0 || sent != 0) runTimer(s, slot.probeWait, pass);
        if (!pass.backlog && answered != 0 && timerPassed(slot.probeWait, limit)) {
          endStalledStream(s, ch, k);
          continue;
        }
        if (!pass.backlog && answered == 0 && sent != 0 && timerPassed(slot.probeWait, lineAnswerTimeoutMs(s))) {
          raiseFailure(s, ch, RET_TIMEOUT);
          continue;
        }
        if (asked == 0) runTimer(s, slot.silence, pass);
        if (!pass.backlog && asked == 0 && timerPassed(slot.silence, limit)) {
          if (!served) {
            raiseFailure(s, ch, RET_TIMEOUT);
            continue;
          }
          slot.silenceProbeMs = pass.now;
        }
        if (slot.silenceProbeMs != 0 && slot.probeSentMs == 0) {
          ++counts.pollDue;  // until the NOP that asks has gone out
        } else if (st == SlotState::StreamPollDue) {
          ++counts.pollDue;
        } else {
          ++counts.polled;
        }
        continue;
      }
      if (st == SlotState::Accepted && reported) {
        const auto rule = findSlotRule(st, SlotTrigger::StillReported, SlotFacts{.mode = streamAnswers(c)});
        if (rule && moveSlotState(s, ch, k, st, ruleTarget(*rule, st))) {
          if (rule->effects & kLeaveToStream) slot.leftToStream = true;
          if (rule->effects & kCountPollDue) ++counts.pollDue;
          if (rule->effects & kCountPolled) ++counts.polled;
        }
        continue;
      }
      if (st == SlotState::Polled && slot.leftToStream && (!streamAnswers(c) || !reported)) {
        // Left to a stream that no longer runs, or finished by the drive
        // without its frames carrying the answer: the drive holds the
        // answer until a NOP asks for it.
        const auto rule = findSlotRule(st, SlotTrigger::StreamLeft, {});
        if (rule && moveSlotState(s, ch, k, st, ruleTarget(*rule, st))) {
          slot.leftToStream = false;
          // Polled from now on: the drive has the request's whole answer
          // limit from here, not what the stream left of it.
          slot.sendClock.restart(static_cast<std::uint32_t>(s.framesWaiting()), pass.now);
          if (rule->effects & kCountPollDue) ++counts.pollDue;
          continue;
        }
      }
      if (timeout) {
        runClock(s, ch, k, *timeout, counts, pass);
        continue;
      }
      if (st == SlotState::PollDue || st == SlotState::DataIn) ++counts.pollDue;
    }
    // The drive is to tell its state (askStateAfter).
    if (!c.failed && c.statePollDue) ++counts.pollDue;
  }
  c.pollDue = static_cast<std::uint8_t>(counts.pollDue);
  c.polled = static_cast<std::uint8_t>(counts.polled);
  c.awaiting = static_cast<std::uint8_t>(counts.awaiting);
}

void signalBusyKeys(ChannelArea& c) {
  for (int k = 0; k < kKeyCount; ++k)
    if (c.busy(k)) c.slots[k].wake.signal();
}

// What a pass does for one channel after classifying it.
enum class PollChoice {
  Idle,  // no NOP is due
  Nop,   // a slot is due for a NOP and none awaits the answer to a frame already sent
  Held,  // a slot is due for a NOP, but a slot awaits an answer
};

PollChoice choosePoll(EngineState& s, int ch, bool served, PassClock& pass) {
  ChannelArea& c = s.channel(ch);
  classify(s, ch, served, pass);
  if (c.unanswered > 0) runTimer(s, c.exchange, pass);
  if (c.resetDone) {
    signalBusyKeys(c);
    return PollChoice::Idle;
  }
  // Outside the line's mode nothing is polled.
  if (c.failed || !served || c.pollDue == 0) return PollChoice::Idle;
  // One poll at a time: no NOP while the drive still owes the answer to a
  // frame sent on the channel. An answer owed for the line's answer time-out
  // is lost; the slot that waited for it has its own time-out.
  const std::uint8_t owed = c.unanswered;
  if (owed > 0 && !pass.backlog && timerPassed(c.exchange, lineAnswerTimeoutMs(s))) {
    // Not what a frame sent meanwhile on another thread owes.
    c.owed.writeOff(c.unanswered, owed);
  }
  return c.awaiting == 0 && c.unanswered == 0 ? PollChoice::Nop : PollChoice::Held;
}

// When the next pass is due for a clock or timer that runs: a cycle time
// from its last pass, or sooner when it may expire then; nothing when no
// slot is timed. Frames still to be read (`frames ahead`) wake the scheduler
// themselves.
std::optional<std::int64_t> nearestTimeout(const EngineState& s) {
  const bool multi = s.multiDrop;
  std::optional<std::int64_t> nearest;
  const auto consider = [&](std::int64_t at) { nearest = nearest ? std::min(*nearest, at) : at; };
  for (int ch = 0; ch < kChannelCount; ++ch) {
    const ChannelArea& c = s.channel(ch);
    if (!c.inUse || c.resetDone || c.failed) continue;
    const bool served = servedByLine(multi, ch);
    if (c.unanswered > 0 && c.pollDue > 0) consider(timerNextMs(s, c.exchange, lineAnswerTimeoutMs(s)));
    for (int k = 0; k < kKeyCount; ++k) {
      const KeySlot& slot = c.slots[k];
      const SlotState st = slot.state;
      if (busyBounded(slot, st)) consider(timerNextMs(s, slot.busyWait, s.busyLimit.count()));
      if (streamUnderWay(slot)) {
        const std::int64_t limit = streamSilenceLimitMs(s, slot);
        if (slot.probeAnsweredMs != 0) {
          consider(timerNextMs(s, slot.probeWait, limit));
        } else if (slot.probeSentMs != 0) {
          consider(timerNextMs(s, slot.probeWait, lineAnswerTimeoutMs(s)));
        } else if (slot.silenceProbeMs == 0) {
          consider(timerNextMs(s, slot.silence, limit));
        }
        continue;
      }
      const auto t = findSlotTimeout(st, (c.kst.load() >> k & 1u) != 0, served);
      if (!t) continue;
      const AnswerClock& clock = t->clock == SlotClock::Send ? slot.sendClock : slot.pollClock;
      if (clock.framesAhead > 0) continue;
      // One cycle a pass: the next is due once a cycle has passed since the last.
      consider(clock.lastMs + s.cycleMs + 1);
    }
  }
  return nearest;
}

// Every channel in use is classified, whatever the line's mode, so that each
// busy slot is timed; NOPs go only to the channels the mode serves. Then the
// scheduler's next deadline is set. True when the pass is to run again at
// once: a NOP was held back in a pass in which a clock advanced (a clock that
// advances counts its slot as awaiting for that pass only).
bool pollPhase(EngineState& s) {
  const bool multi = s.multiDrop;
  // After a late wake the receive thread may not yet have moved what arrived
  // meanwhile into the ring: the clocks wait as for a backlog, once. So they
  // do while the port still holds bytes that the receive thread, held up by
  // the machine, has not taken, or the receive thread holds bytes not yet in
  // the ring: the drive's answers and records may be among them, and no
  // time-out may count them as missing. (The port and the receive thread are
  // asked before the ring: bytes pass from one to the next.)
  const bool late = std::exchange(s.wokeLate, false);
  const bool backlog = late || s.inputPending() || s.framesWaiting() > 0;
  // A scheduler held up here finds the time moved on and nothing new
  // classified; its clocks count one cycle at most for it.
  if (s.schedulerHold) s.schedulerHold();
  PassClock pass{.now = s.nowMs(), .backlog = backlog};
  std::array<int, kChannelCount> due{};
  int dueCount = 0;
  bool held = false;
  {
    // The slots are classified under the release lock (see runPass); the
    // NOPs go out after it, since a send takes the send lock, which is
    // always taken first.
    EngineLockGuard release(s.releaseLock);
    if (!release.held()) return false;
    for (int ch = 0; ch < kChannelCount; ++ch) {
      if (!s.channel(ch).inUse) continue;
      switch (choosePoll(s, ch, servedByLine(multi, ch), pass)) {
        case PollChoice::Nop: due[static_cast<std::size_t>(dueCount++)] = ch; break;
        case PollChoice::Held: held = true; break;
        case PollChoice::Idle: break;
      }
    }
  }
  if (dueCount > 0 && !multi) {
    // Only channel 0 can be due: its NOP goes out at once.
    dispatchSend(s, SendMessage::Nop, SINGLE_CH);
  } else if (dueCount > 0) {
    // The channel whose last frame went out earliest gets its NOP first.
    std::sort(due.begin(), due.begin() + dueCount,
              [&](int a, int b) { return s.channel(a).sendStamp < s.channel(b).sendStamp; });
    for (int i = 0; i < dueCount; ++i) {
      const int ch = due[static_cast<std::size_t>(i)];
      if (!s.channel(ch).pollPending.exchange(true)) dispatchSend(s, SendMessage::Nop, ch);
    }
  }
  std::optional<std::int64_t> next = nearestTimeout(s);
  if (next && late) next = std::max(*next, pass.now + lateGraceMs(s));
  if (s.nopDropped) {
    // A NOP gave way to another thread's frame: choose it again shortly.
    s.nopDropped = false;
    next = next ? std::min(*next, pass.now + 1) : pass.now + 1;
  }
  // Never a deadline already past: a clock that could not advance now waits
  // for the next millisecond at least.
  if (next) s.deadline = SteadyClock::time_point(std::chrono::milliseconds(std::max(*next, pass.now + 1)));
  else s.deadline.reset();
  return held && pass.advanced;
}

// One pass: one answer frame, if one waits, then the poll phase. True when
// another pass is to run at once (frames still wait, or the poll phase asks).
//
// Both hold the release lock (the poll phase while it classifies the slots):
// the host frees a done slot, and may claim it for its next request at once,
// only between them. A slot that a frame made
// done is thus still the same request while its event is posted (with the
// flags of that request, counted before the host may free it), and a pass
// never takes the state of a request that was freed meanwhile for its
// successor's (clearing the new request's busy bit, or posting an answer
// event for it that its drive never sent).
bool runPass(EngineState& s) {
  if (s.closing) return false;
  EngineLockGuard lock(s.sendLock);
  if (!lock.held()) return false;
  Frame f{};
  bool pollPhaseDue = true;
  std::uint64_t at = 0;
  if (s.transport->read(f, std::chrono::milliseconds(0), &at) == 0) {
    EngineLockGuard release(s.releaseLock);
    if (!release.held()) return false;
    pollPhaseDue = takeFrame(s, f, at);
  }
  lock.release();
  bool again = false;
  if (pollPhaseDue && !s.closing) again = pollPhase(s);
  return !s.closing && (again || s.framesWaiting() > 0);
}

}  // namespace

void raiseFailure(EngineState& s, int ch, std::int32_t code) {
  if (s.closing) return;
  failChannel(s, ch, code, 1);
}

void endStream(EngineState& s, int ch, int key) {
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[key];
  for (SlotState st = slot.state; slot.cyclic && isStreamState(st); st = slot.state) {
    slot.stalled = true;
    if (!moveSlotState(s, ch, key, st, SlotState::Done)) continue;
    c.clearBusy(key);
    slot.wake.signal();
    postSlotEvent(s, ch, key);
    return;
  }
}

void endStreamsOfChannel(EngineState& s, int ch) {
  for (int k = 0; k < kKeyCount; ++k) endStream(s, ch, k);
}

void wakeScheduler(EngineState& s) {
  // The scheduler's own sends need no wake: its pass works out what follows.
  if (s.closing || tOnScheduler) return;
  s.wakes.postWake();
}

std::int64_t lineAnswerTimeoutMs(const EngineState& s) {
  constexpr int kAnswerLimitCycles = 15;
  int open = 1;
  if (s.multiDrop) {
    open = 0;
    for (int ch = SINGLE_CH + 1; ch < kChannelCount; ++ch) open += s.channel(ch).inUse ? 1 : 0;
  }
  return static_cast<std::int64_t>(s.cycleMs) * kAnswerLimitCycles * std::max(1, open);
}

void dispatchSend(EngineState& s, SendMessage message, int ch, int key) {
  if (s.closing) return;
  switch (message) {
    case SendMessage::Request:
      bumpCount(s.sendCalls);
      sendRequest(s, ch, key);
      break;
    case SendMessage::Nop: {
      // Another thread is between asking for a send and starting it: the poll
      // must not overtake that frame. The channel may be chosen again next pass.
      std::uint32_t started = s.sendCount.load();
      if (!s.sendCalls.compare_exchange_strong(started, nextCount(started))) {
        if (validChannel(ch)) s.channel(ch).pollPending = false;
        if (tOnScheduler) s.nopDropped = true;
        return;
      }
      sendNop(s, ch);
      break;
    }
    case SendMessage::Ini:
      bumpCount(s.sendCalls);
      if (validChannel(ch)) s.channel(ch).failed = false;
      sendIni(s, ch);
      break;
  }
}

// The scheduler sleeps until there is work: a frame received, a frame sent by
// another thread, or the nearest time-out. Then it runs passes until none is
// due at once.
void schedulerLoop(EngineState& s) {
  pthread_setname_np(pthread_self(), "tev-link-sched");
  tOnScheduler = true;
  while (s.wakes.next(s.deadline) != WakeQueue::Message::Quit) {
    s.wokeLate = s.deadline && SteadyClock::now() > *s.deadline + std::chrono::milliseconds(lateGraceMs(s));
    while (runPass(s)) {
    }
  }
}

}  // namespace tev::link::detail
