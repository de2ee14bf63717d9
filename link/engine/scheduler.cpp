// The engine's traffic: the send dispatcher and its three send paths (run on
// whichever thread asks for a frame), and the scheduler thread's pass (read one
// answer frame, check it, apply it to the slots, run the clocks, choose NOPs).

#include "link/engine/engine_state.h"

#include <algorithm>
#include <pthread.h>

namespace tev::link::detail {

namespace {

// The realtime monitoring stream, whose record numbers follow the frames received.
constexpr std::uint8_t kRealtimeMainCode = 0x10;
constexpr std::uint8_t kRealtimeSubCode = 0x00;

bool isRealtimeStream(const KeySlot& slot) {
  return slot.cyclic && slot.mainCode == kRealtimeMainCode && slot.subCode == kRealtimeSubCode;
}

// A stream of the slot that has been taken and not yet ended.
bool streamUnderWay(const KeySlot& slot) { return slot.cyclic && isStreamState(slot.state); }

// The channels the line's mode serves: channel 0 in single-drive mode, 1 to 10
// on a multi-drop line. Only they are polled, and answers reach only them.
bool servedByLine(bool multiDrop, int ch) { return multiDrop ? ch != SINGLE_CH : ch == SINGLE_CH; }

void lowerIfPositive(std::atomic<std::uint32_t>& a) {
  std::uint32_t v = a.load();
  while (v > 0 && !a.compare_exchange_weak(v, v - 1)) {
  }
}

// Address and sum errors, and a NOP on a failed channel: every busy key of the
// channel is failed with the channel's failure code, one error event each.
void raiseChannelFailure(EngineState& s, int ch) {
  ChannelArea& c = s.channel(ch);
  for (int k = 0; k < kKeyCount; ++k) {
    if (!c.busy(k)) continue;
    c.failed = true;
    c.slots[k].wake.signal();
    postEvent(s, EventKind::LinkError, ch, 0, c.failureCode, 0);
  }
}

// Every frame goes out here. Bytes received before the link's first frame are
// stale; what comes after it is kept even before the scheduler's first read.
int writeFrame(EngineState& s, const Frame& f) {
  s.transport->beginReceiving(kFrameSize);
  return s.transport->write(f);
}

// A NOP or INI could not be written: the channel fails as a whole.
void failWrite(EngineState& s, int ch) {
  ChannelArea& c = s.channel(ch);
  c.pollPending = false;
  c.failureCode = RET_SEND_ERROR;
  c.failed = true;
  for (KeySlot& slot : c.slots) slot.wake.signal();
  postEvent(s, EventKind::LinkError, ch, 0, RET_SEND_ERROR, 0);
}

// The start every send path shares: with the send lock held, count the send
// and go on only for a channel in use.
ChannelArea* enterSendPath(EngineState& s, int ch, const EngineLockGuard& lock) {
  if (!lock.held()) return nullptr;
  bumpCount(s.sendCount);
  ChannelArea& c = s.channel(ch);
  return c.inUse ? &c : nullptr;
}

// A request or INI frame went out in the slot: its answer clock starts now.
void markSent(EngineState& s, int ch, int key) {
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[key];
  const std::int64_t now = s.nowMs();
  slot.sendClock.restart(static_cast<std::uint32_t>(s.framesWaiting()), now);
  slot.pollClock.clear();
  slot.recordCount = 0;
  slot.eventsPosted = 0;
  slot.eventsTaken = 0;
  slot.releasePending = false;
  slot.lastStreamFrameMs = now;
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
    failSlot(s, ch, key, RET_SEQ_ERROR);
    return;
  }
  slot.sentCopy = slot.request;
  sealFrame(slot.sentCopy);
  if (writeFrame(s, slot.sentCopy) != 0) {
    failSlot(s, ch, key, RET_SEND_ERROR);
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
  // The acknowledge goes with this NOP only for data stored before it was taken.
  const bool ack = c->dataAck.exchange(false);
  Frame f = buildNop(requestAddress(s.multiDrop, ch), ack);
  sealFrame(f);
  if (writeFrame(s, f) != 0) {
    failWrite(s, ch);
    return;
  }
  const std::int64_t now = s.nowMs();
  const auto ahead = static_cast<std::uint32_t>(s.framesWaiting());
  for (int k = 0; k < kKeyCount; ++k) {
    KeySlot& slot = c->slots[k];
    const SlotState st = slot.state;
    if (const auto rule = findSlotRule(st, SlotTrigger::NopWritten, {})) {
      if (st != SlotState::DataIn || ack) moveSlotState(s, ch, k, st, ruleTarget(*rule, st));
    }
    slot.pollClock.restart(ahead, now);
  }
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
  if (c.failed) return -1;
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
    if (c.failed) {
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

// A stream is alive as long as frames name its key or report it busy.
void noteStreamLife(EngineState& s, int ch, const AnswerHeader& h) {
  ChannelArea& c = s.channel(ch);
  for (int k = 0; k < kKeyCount; ++k) {
    KeySlot& slot = c.slots[k];
    if (!slot.cyclic) continue;
    if (h.fin == k || (h.kst >> k & 1u)) slot.lastStreamFrameMs = s.nowMs();
  }
}

void dispatchFrame(EngineState& s, int ch, const Frame& f, const AnswerHeader& h) {
  ChannelArea& c = s.channel(ch);
  if (!c.inUse) return;
  c.kst = h.kst;
  c.fin = h.fin;
  c.mode = h.mode;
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
  noteStreamLife(s, ch, h);
  const unsigned done = applyKst(s, ch, f, h);
  for (int k = 0; k < kKeyCount; ++k)
    if (done >> k & 1u) postSlotEvent(s, ch, k);
  if (storedKey >= 0 && !(done >> storedKey & 1u)) postSlotEvent(s, ch, storedKey);
}

bool streamRunning(const ChannelArea& c) {
  return std::any_of(c.slots.begin(), c.slots.end(), streamUnderWay);
}

// An answer that cannot be trusted (address or sum): every channel of the
// line's mode fails where keys are busy; channels waiting for an INI answer
// only drop the frame. The scheduler reads on for channels waiting for an INI
// answer and for streams, whose end still comes.
void badFrame(EngineState& s, std::int32_t code) {
  const bool multi = s.multiDrop;
  bool readOn = false;
  for (int ch = 0; ch < kChannelCount; ++ch) {
    ChannelArea& c = s.channel(ch);
    if (!c.inUse || !servedByLine(multi, ch)) continue;
    if (c.iniPending) {
      readOn = true;
      continue;
    }
    c.failureCode = code;
    raiseChannelFailure(s, ch);
    readOn = readOn || streamRunning(c);
  }
  if (readOn) wakeScheduler(s);
}

// Handles one frame read from the ring (under the send lock). Returns whether
// the pass goes on to its poll phase.
bool takeFrame(EngineState& s, const Frame& f) {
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
    badFrame(s, RET_DA_ERROR);
    return false;
  }
  const int ch = answerChannel(f, multi);
  if (ch < 0) return false;
  if (check == FrameCheck::SumError) {
    badFrame(s, RET_CHECKSUM_ERROR);
    return false;
  }
  const AnswerHeader h = readAnswerHeader(f);
  if (s.channel(ch).iniPending && h.kst > 1) {
    // An answer from before the INI: drop it and read on.
    wakeScheduler(s);
    return false;
  }
  dispatchFrame(s, ch, f, h);
  return true;
}

// ---- classification and the poll phase ---------------------------------------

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

// Runs the clock of a timed state; fails the channel (or marks a reset-type
// request done) when it expires.
void runClock(EngineState& s, int ch, int k, const SlotTimeout& t, Counts& counts) {
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[k];
  AnswerClock& clock = t.clock == SlotClock::Send ? slot.sendClock : slot.pollClock;
  const std::int64_t now = s.nowMs();
  if (clock.framesAhead > 0 || now - clock.lastMs < s.cycleMs) {
    counts.add(t.whileHeld, c.mode);
    return;
  }
  clock.waitMs += s.cycleMs;
  clock.lastMs = now;
  if (clock.waitMs < t.limitCycles * s.cycleMs) {
    counts.add(t.whileAdvancing, c.mode);
    return;
  }
  if (t.state == SlotState::Sent && c.resetType) {
    // The drive restarts on a reset-type request and may never answer it.
    c.resetDone = true;
    slot.wake.signal();
    return;
  }
  failSlot(s, ch, k, t.code);
}

// Counts the channel's slots for the poll decision and runs their clocks. A
// channel that the line's mode does not serve (`served` false) gets no NOP, so
// its slots that wait for one are timed instead of counted as due.
void classify(EngineState& s, int ch, bool served) {
  ChannelArea& c = s.channel(ch);
  Counts counts;
  if (c.inUse && !c.resetDone) {
    for (int k = 0; k < kKeyCount; ++k) {
      KeySlot& slot = c.slots[k];
      const SlotState st = slot.state;
      if (st == SlotState::Done) {
        if (c.busy(k)) c.clearBusy(k);
        continue;
      }
      if (c.failed) {
        // A failed channel is timed no further (one failure, one error event),
        // but a stream on it is read on until the drive ends it or falls
        // silent, so that its end reaches the host as a last record (-1).
        if (streamUnderWay(slot) && s.nowMs() - slot.lastStreamFrameMs < s.streamSilenceLimit.count())
          ++counts.polled;
        continue;
      }
      const bool reported = (c.kst.load() >> k & 1u) != 0;
      switch (st) {
        case SlotState::Accepted:
          if (reported) {
            const auto rule = findSlotRule(st, SlotTrigger::StillReported, SlotFacts{.mode = c.mode});
            if (rule && moveSlotState(s, ch, k, st, ruleTarget(*rule, st))) {
              if (rule->effects & kCountPollDue) ++counts.pollDue;
              if (rule->effects & kCountPolled) ++counts.polled;
            }
            break;
          }
          runClock(s, ch, k, *findSlotTimeout(st, false, served), counts);
          break;
        case SlotState::Sent:
        case SlotState::Polled:
        case SlotState::DataAcked:
          runClock(s, ch, k, *findSlotTimeout(st, reported, served), counts);
          break;
        case SlotState::PollDue:
        case SlotState::DataIn:
          if (served) {
            ++counts.pollDue;
          } else {
            runClock(s, ch, k, *findSlotTimeout(st, reported, served), counts);
          }
          break;
        case SlotState::StreamRunning:
        case SlotState::StreamPollDue:
        case SlotState::StreamPolled:
        case SlotState::StreamBusy:
          if (s.nowMs() - slot.lastStreamFrameMs >= s.streamSilenceLimit.count()) {
            // The drive stopped sending the stream: fail it, and let the host
            // know with a last record event so that it can free the key.
            failSlot(s, ch, k, RET_TIMEOUT);
            postSlotEvent(s, ch, k);
            break;
          }
          if (st == SlotState::StreamPollDue) {
            ++counts.pollDue;
          } else {
            ++counts.polled;  // keeps the scheduler reading the stream
          }
          break;
        default:
          break;
      }
    }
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
  Idle,  // nothing waits on the channel
  Nop,   // a slot is due for a NOP and none awaits the answer to a frame already sent
  Wait,  // slots wait: the scheduler runs again
};

PollChoice choosePoll(EngineState& s, int ch, bool served) {
  ChannelArea& c = s.channel(ch);
  classify(s, ch, served);
  if (c.resetDone) {
    signalBusyKeys(c);
    return PollChoice::Idle;
  }
  if (c.failed) return c.polled > 0 ? PollChoice::Wait : PollChoice::Idle;
  if (served && c.pollDue > 0 && c.awaiting == 0) return PollChoice::Nop;
  // Outside the line's mode nothing is polled: a slot due for a NOP only
  // waits for its clock or its stream's silence.
  const int waiting = c.polled + c.awaiting + (served ? 0 : c.pollDue.load());
  return waiting > 0 ? PollChoice::Wait : PollChoice::Idle;
}

// Every channel in use is classified, whatever the line's mode, so that each
// busy slot is timed; NOPs go only to the channels the mode serves.
void pollPhase(EngineState& s) {
  const bool multi = s.multiDrop;
  std::array<int, kChannelCount> due{};
  int dueCount = 0;
  bool waiting = false;
  for (int ch = 0; ch < kChannelCount; ++ch) {
    if (!s.channel(ch).inUse) continue;
    switch (choosePoll(s, ch, servedByLine(multi, ch))) {
      case PollChoice::Nop: due[static_cast<std::size_t>(dueCount++)] = ch; break;
      case PollChoice::Wait: waiting = true; break;
      case PollChoice::Idle: break;
    }
  }
  if (dueCount == 0) {
    if (waiting) wakeScheduler(s);
    return;
  }
  if (!multi) {
    // Only channel 0 can be due: its NOP goes out at once.
    dispatchSend(s, SendMessage::Nop, SINGLE_CH);
    return;
  }
  // The channel whose last frame went out earliest gets its NOP first.
  std::sort(due.begin(), due.begin() + dueCount,
            [&](int a, int b) { return s.channel(a).sendStamp < s.channel(b).sendStamp; });
  for (int i = 0; i < dueCount; ++i) {
    const int ch = due[static_cast<std::size_t>(i)];
    if (!s.channel(ch).pollPending.exchange(true)) dispatchSend(s, SendMessage::Nop, ch);
  }
}

void runPass(EngineState& s) {
  if (s.closing) return;
  EngineLockGuard lock(s.sendLock);
  if (!lock.held()) return;
  s.wakes.markTaken();
  Frame f{};
  const int divisor = std::max(1, s.openCount.load());
  const auto timeout = std::chrono::milliseconds(std::max(1, s.cycleMs / divisor));
  bool pollPhaseDue = true;
  if (s.transport->read(f, timeout) == 0) pollPhaseDue = takeFrame(s, f);
  lock.release();
  if (pollPhaseDue && !s.closing) pollPhase(s);
}

}  // namespace

void failSlot(EngineState& s, int ch, int key, std::int32_t code) {
  if (s.closing) return;
  ChannelArea& c = s.channel(ch);
  c.failureCode = code;
  c.failed = true;
  c.slots[key].wake.signal();
  postEvent(s, EventKind::LinkError, ch, 0, code, 0);
}

void wakeScheduler(EngineState& s) {
  if (s.closing) return;
  s.wakes.postWake();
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

void schedulerLoop(EngineState& s) {
  pthread_setname_np(pthread_self(), "tev-link-sched");
  while (s.wakes.next() == WakeQueue::Message::Wake) runPass(s);
}

}  // namespace tev::link::detail
