// The engine's operations on the host's thread: opening and closing the link
// and its channels, claiming keys, building requests, waiting, reading answers.

#include "link/engine/link_engine.h"

#include "link/engine/engine_state.h"
#include "platform/automation/apartment.h"
#include "platform/serial/open_notice.h"
#include "platform/serial/port_list.h"
#include "platform/serial/tty_port.h"
#include "platform/settings/store.h"

#include <algorithm>
#include <atomic>

namespace tev::link {

using namespace detail;

bool variantIsCyclic(RequestVariant v) {
  return v == RequestVariant::Cyclic0 || v == RequestVariant::Cyclic1 || v == RequestVariant::Cyclic3;
}

COMMAND_TYPE variantLayout(RequestVariant v) {
  switch (v) {
    case RequestVariant::Bare:
    case RequestVariant::Transient0:
    case RequestVariant::Cyclic0: return COMMAND_TYPE0;
    case RequestVariant::Transient1:
    case RequestVariant::Cyclic1: return COMMAND_TYPE1;
    case RequestVariant::Transient2: return COMMAND_TYPE2;
    case RequestVariant::Cyclic3: return COMMAND_TYPE3;
  }
  return COMMAND_TYPE0;
}

bool isResetTypeRequest(std::uint8_t mainCode, std::uint8_t subCode) {
  if (mainCode == 0x80) return true;
  return mainCode == 0x40 && (subCode == 0x5A || subCode == 0x60 || subCode == 0x61 || subCode == 0x62);
}

namespace {

std::atomic<std::int64_t> gDefaultBusyLimitMs{std::chrono::milliseconds(kBusyLimit).count()};

}  // namespace

std::chrono::milliseconds defaultBusyLimit() { return std::chrono::milliseconds(gDefaultBusyLimitMs.load()); }

ScopedBusyLimit::ScopedBusyLimit(std::chrono::milliseconds limit) : before_(defaultBusyLimit()) {
  gDefaultBusyLimitMs = limit.count();
}

ScopedBusyLimit::~ScopedBusyLimit() { gDefaultBusyLimitMs = before_.count(); }

namespace {

// How long CloseChannel keeps discarding bytes that keep arriving.
constexpr auto kDrainQuiet = std::chrono::milliseconds(10);
constexpr auto kDrainLimit = std::chrono::milliseconds(100);

// Runs a change of a channel's state on the host's thread between two
// scheduler passes and with no frame going out: a pass applying a frame or
// timing the channel's slots never sees the channel half changed, nor changes
// it back (a record taken as the channel is set up again must not end its
// stream a second time, nor fail the channel that was just set up). While the
// link closes the locks are not taken; the passes stop of themselves.
template <class Change>
void betweenPasses(EngineState& s, Change&& change) {
  EngineLockGuard send(s.sendLock);
  EngineLockGuard release(s.releaseLock);
  change();
}

bool answerComplete(const KeySlot& slot) {
  const SlotState st = slot.state;
  return st == SlotState::Done || (slot.cyclic && toInt(st) >= toInt(SlotState::StreamRunning));
}

Frame recordAt(const KeySlot& slot, int index) {
  std::lock_guard lock(slot.recordLock);
  return slot.records[static_cast<std::size_t>(index)];
}

}  // namespace

LinkEngine::LinkEngine() : s_(std::make_unique<EngineState>()) {}

LinkEngine::~LinkEngine() { CloseLink(); }

bool LinkEngine::IsOpen() const { return s_->portOpen; }

const std::string& LinkEngine::lastOpenError() const { return s_->lastOpenError; }

std::int32_t LinkEngine::CycleTime() const { return s_->cycleMs; }

int LinkEngine::OpenLink(int port, int baud, std::shared_ptr<automation::Apartment> apartment, EventSink sink,
                         int cycleMs, LinkOptions options) {
  if (s_->portOpen) return -1;
  if (port < 1 || port > serial::kMaxComNumber) {
    s_->lastOpenError = "COM" + std::to_string(port) + " is not a port number (1 to 255).";
    return -1;
  }
  settings::Store user(settings::userFile());
  user.load();
  const serial::ComDevice device = serial::deviceForCom(port, user);
  if (!device) {
    // No device to open: told here, as the serial layer tells why a device
    // failed to open.
    serial::noticeOpenFailure({}, device.error);
    s_->lastOpenError = device.error;
    return -1;
  }
  serial::OpenResult opened = serial::TtyPort::open(device.path, baud);
  if (!opened) {
    s_->lastOpenError = opened.error;
    return -1;
  }
  return OpenLink(std::move(opened.port), std::move(apartment), std::move(sink), cycleMs, options);
}

int LinkEngine::OpenLink(std::unique_ptr<serial::SerialDevice> device,
                         std::shared_ptr<automation::Apartment> apartment, EventSink sink, int cycleMs,
                         LinkOptions options) {
  EngineState& s = *s_;
  if (s.portOpen) return -1;
  if (!device || !device->isOpen()) {
    s.lastOpenError = "The port is not open.";
    return -1;
  }
  s.lastOpenError.clear();
  // Every frame received wakes the scheduler, which otherwise sleeps until a
  // frame is sent or its nearest time-out.
  s.transport =
      std::make_unique<SerialTransport>(std::move(device), [&s] { wakeScheduler(s); }, std::move(options.receiveHold));
  s.cycleMs = std::clamp(cycleMs, kMinCycleTimeMs, kMaxCycleTimeMs);
  s.streamStartLimit = options.streamStartLimit;
  s.recordSilenceLimit = options.recordSilenceLimit;
  s.busyLimit = options.busyLimit;
  s.onSlotState = std::move(options.onSlotState);
  s.onSilenceProbe = std::move(options.onSilenceProbe);
  s.schedulerHold = std::move(options.schedulerHold);
  for (ChannelArea& c : s.channels) {
    c.closeWakeEvents();
    c.clear();
  }
  s.sendCalls = 0;
  s.sendCount = 0;
  s.frameCounter = 0;
  s.bytesBeforeWrite = 0;
  s.eventsPosted = 0;
  s.eventsDelivered = 0;
  s.multiDrop = false;
  s.deadline.reset();
  s.nopDropped = false;
  s.wokeLate = false;
  s.errorEvents = true;
  s.wakes.restart();
  s.events.restart();
  s.delays.restart();
  s.apartment = std::move(apartment);
  s.session = std::make_shared<DeliverySession>();
  s.session->engine = &s;
  s.session->sink = std::move(sink);
  s.closing = false;
  s.deliveryStopped = false;
  s.scheduler = std::jthread([&s] { schedulerLoop(s); });
  s.eventThreadRunning = true;
  s.eventThread = std::jthread([&s](std::stop_token stop) { eventLoop(s, stop); });
  s.portOpen = true;
  return 0;
}

int LinkEngine::CloseLink() {
  EngineState& s = *s_;
  if (!s.portOpen) return 0;
  s.deliveryStopped = true;
  s.closing = true;
  s.session->open = false;
  s.delays.stop();
  s.transport->cancelReads();
  for (int ch = 0; ch < kChannelCount; ++ch)
    if (s.channel(ch).inUse) CloseChannel(ch);
  s.wakes.postQuit();
  s.scheduler.join();
  s.eventThread.request_stop();  // an event waiting for the host is taken back
  s.events.postQuit();
  s.eventThread.join();
  s.eventThreadRunning = false;
  s.transport->close();
  s.transport.reset();
  s.apartment.reset();
  s.session.reset();
  s.portOpen = false;
  return 0;
}

// ---- channels -------------------------------------------------------------------

namespace {

// The INI exchange: a first attempt that raises no error event, then after
// the long time-out a second one that does.
int iniHandshake(LinkEngine& engine, EngineState& s, int ch) {
  s.errorEvents = false;
  dispatchSend(s, SendMessage::Ini, ch);
  int r = engine.WaitAnswer(ch, KEY0);
  if (r != 0) {
    const bool waited = s.delays.sleepFor(cycleSpan(s.cycleMs, 10));
    s.errorEvents = true;
    if (!waited) return -1;
    dispatchSend(s, SendMessage::Ini, ch);
    r = engine.WaitAnswer(ch, KEY0);
  }
  s.errorEvents = true;
  return r;
}

}  // namespace

int LinkEngine::OpenChannel(int ch) {
  EngineState& s = *s_;
  if (!s.portOpen || s.closing || !validChannel(ch)) return -1;
  ChannelArea& c = s.channel(ch);
  if (c.inUse || c.linkUp) return -1;
  s.multiDrop = ch != SINGLE_CH;
  betweenPasses(s, [&] {
    c.clear();
    c.openWakeEvents();
    c.inUse = true;
  });
  const int r = iniHandshake(*this, s, ch);
  freeSlot(s, ch, KEY0);
  if (r == 0) {
    c.linkUp = true;
    return 0;
  }
  c.closeWakeEvents();
  c.inUse = false;
  c.linkUp = false;
  return -1;
}

int LinkEngine::CloseChannel(int ch) {
  EngineState& s = *s_;
  if (!s.portOpen || !validChannel(ch)) return -1;
  ChannelArea& c = s.channel(ch);
  if (!c.inUse) return -1;
  betweenPasses(s, [&] {
    // A stream still under way ends towards its receiver (final -1).
    endStreamsOfChannel(s, ch);
    c.closeWakeEvents();
    c.inUse = false;
    c.linkUp = false;
  });
  s.transport->drain(s.closing ? std::chrono::milliseconds(0) : kDrainQuiet, kDrainLimit);
  return 0;
}

int LinkEngine::IsChannelOpen(int ch) const {
  if (!s_->portOpen || !validChannel(ch)) return -1;
  return s_->channel(ch).linkUp ? 0 : -1;
}

bool LinkEngine::IsChannelFailed(int ch) const { return validChannel(ch) && s_->channel(ch).failed; }

int LinkEngine::InitLink(int ch, std::int32_t& retCode, bool notify) {
  EngineState& s = *s_;
  if (!s.portOpen || s.closing || !validChannel(ch)) {
    retCode = RET_NG;
    return -1;
  }
  // The scheduler serves the channels of the line's mode only: a channel
  // initialised before any channel of its mode was opened must set it.
  s.multiDrop = ch != SINGLE_CH;
  ChannelArea& c = s.channel(ch);
  betweenPasses(s, [&] {
    // A stream still under way ends towards its receiver (final -1) before
    // its slot is cleared.
    if (c.inUse) endStreamsOfChannel(s, ch);
    c.closeWakeEvents();
    c.clear();
    c.openWakeEvents();
    c.inUse = true;
    c.linkUp = false;
  });
  const int r = iniHandshake(*this, s, ch);
  if (r == 0) c.linkUp = true;
  retCode = r == 0 ? RET_OK : RET_NG;
  if (notify) {
    postEvent(s, EventKind::DataReceived, ch, KEY0, 0, 0);
  } else {
    freeSlot(s, ch, KEY0);
  }
  return r == 0 ? 0 : -1;
}

void LinkEngine::ResetChannel(int ch) {
  if (!validChannel(ch)) return;
  EngineState& s = *s_;
  ChannelArea& c = s.channel(ch);
  betweenPasses(s, [&] {
    if (c.inUse) endStreamsOfChannel(s, ch);
    c.forgetDriveState();
  });
}

int LinkEngine::PollOnce(int ch) {
  EngineState& s = *s_;
  if (!s.portOpen || !validChannel(ch)) return -1;
  dispatchSend(s, SendMessage::Nop, ch);
  s.delays.sleepFor(cycleSpan(s.cycleMs, 15));
  freeSlot(s, ch, KEY0);
  return 0;
}

// ---- keys and requests ---------------------------------------------------------

int LinkEngine::ClaimKey(int ch, std::int32_t mode, bool commit) {
  EngineState& s = *s_;
  if (!s.portOpen || !validChannel(ch)) return -1;
  EngineLockGuard lock(s.claimLock);
  if (!lock.held()) return -1;
  ChannelArea& c = s.channel(ch);
  if (mode != TRANSIENT && c.mode) return -1;  // one stream per channel
  int first = c.nextKey;
  if (first < KEY1 || first > KEY3) first = KEY1;
  for (int i = 0; i < 3; ++i) {
    const int k = KEY1 + (first - KEY1 + i) % 3;
    KeySlot& slot = c.slots[k];
    if (((c.kst.load() | c.stalledKeys.load()) >> k & 1u) || c.busy(k) || slot.state != SlotState::Free) continue;
    if (commit) {
      if (!moveSlotState(s, ch, k, SlotState::Free, SlotState::Claimed)) continue;
      c.nextKey = k == KEY3 ? KEY1 : k + 1;
    }
    return k;
  }
  return -1;
}

int LinkEngine::BuildRequest(int ch, bool event, RequestVariant variant, std::uint8_t mainCode,
                             std::uint8_t subCode, const FrameFields& fields) {
  EngineState& s = *s_;
  if (!s.portOpen || !validChannel(ch) || !s.channel(ch).linkUp) return -1;
  const bool cyclic = variantIsCyclic(variant);
  const int k = ClaimKey(ch, cyclic ? CYCLIC : TRANSIENT, true);
  if (k < 0) return -1;
  KeySlot& slot = s.slot(ch, k);
  const COMMAND_TYPE layout = variantLayout(variant);
  slot.eventFlag = event;
  slot.cyclic = cyclic;
  slot.layout = static_cast<std::uint8_t>(layout);
  slot.mainCode = mainCode;
  slot.subCode = subCode;
  slot.request = buildRequest(requestAddress(s.multiDrop, ch), k, mainCode, subCode, layout,
                              variant == RequestVariant::Bare ? FrameFields{} : fields);
  setSlotState(s, ch, k, SlotState::Built);
  dispatchSend(s, SendMessage::Request, ch, k);
  return k;
}

int LinkEngine::WaitAnswer(int ch, int key) {
  EngineState& s = *s_;
  if (!validChannel(ch) || !validKey(key)) return -1;
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[key];
  for (;;) {
    if (c.resetDone) return 0;
    if (c.failed) return c.failureCode;
    const SlotState st = slot.state;
    if (slot.eventFlag ? toInt(st) >= toInt(SlotState::Accepted) : st == SlotState::Done) return 0;
    if (s.closing) return -1;
    if (slot.wake.wait() == WakeEvent::WaitResult::Closed) return -1;
  }
}

int LinkEngine::ReleaseKey(int ch, int key) {
  EngineState& s = *s_;
  if (!validChannel(ch) || !validKey(key)) return -1;
  EngineLockGuard lock(s.releaseLock);
  if (!lock.held()) return -1;
  ChannelArea& c = s.channel(ch);
  KeySlot& slot = c.slots[key];
  if (slot.state != SlotState::Done && !c.failed) return 0;
  if ((slot.eventFlag || slot.cyclic) && slot.eventsTaken != slot.eventsPosted) {
    // Events of the slot are still on their way to this very thread: waiting
    // here could never end. Free the slot when the last one is taken.
    slot.releasePending = true;
    return 0;
  }
  freeSlot(s, ch, key);
  return 0;
}

int LinkEngine::SettleStoredAnswer(int ch, int key) {
  EngineState& s = *s_;
  if (!validChannel(ch) || !validKey(key) || key == KEY0) return -1;
  // Under the release lock: a scheduler pass applies frames and moves slots
  // only while it holds it.
  EngineLockGuard lock(s.releaseLock);
  if (!lock.held()) return -1;
  const ChannelArea& c = s.channel(ch);
  const KeySlot& slot = c.slots[key];
  const SlotState st = slot.state;
  if (!c.failed || slot.eventFlag || slot.cyclic || slot.recordCount <= 0) return -1;
  if (st != SlotState::DataIn && st != SlotState::DataAcked) return -1;
  setSlotState(s, ch, key, SlotState::Done);
  return 0;
}

// ---- answers -------------------------------------------------------------------

int LinkEngine::AnswerKind(int ch, int key, int index) const {
  if (!validChannel(ch) || !validKey(key) || !validRecord(index)) return -1;
  const KeySlot& slot = s_->slot(ch, key);
  if (!answerComplete(slot)) return -1;
  return recordAt(slot, index)[fb::kErrorFlag] != 0 ? -1 : 0;
}

namespace {

// After a read of a done slot: a synchronous transient slot is free again, and
// so is any slot whose events have all been taken.
void releaseAfterRead(LinkEngine& engine, const KeySlot& slot, int ch, int key) {
  if (slot.state != SlotState::Done) return;
  const bool sync = !slot.eventFlag && !slot.cyclic;
  if (sync || slot.eventsTaken == slot.eventsPosted) engine.ReleaseKey(ch, key);
}

}  // namespace

int LinkEngine::ReadError(int ch, int key, int index, ErrorAnswer& out) {
  if (!validChannel(ch) || !validKey(key) || !validRecord(index)) return -1;
  const KeySlot& slot = s_->slot(ch, key);
  if (!answerComplete(slot)) return -1;
  const Frame record = recordAt(slot, index);
  if (record[fb::kErrorFlag] == 0) return -1;
  out = decodeError(record);
  releaseAfterRead(*this, slot, ch, key);
  return 0;
}

int LinkEngine::ReadData(int ch, int key, int index, DataAnswer& out) {
  if (!validChannel(ch) || !validKey(key) || !validRecord(index)) return -1;
  const KeySlot& slot = s_->slot(ch, key);
  if (!answerComplete(slot)) return -1;
  const Frame record = recordAt(slot, index);
  if (record[fb::kErrorFlag] != 0) return -1;
  decodeFields(record, static_cast<COMMAND_TYPE>(slot.layout.load() & 3), out);
  releaseAfterRead(*this, slot, ch, key);
  return 0;
}

int LinkEngine::ReadDriverStatus(int ch, DriverStatus& out) const {
  if (!validChannel(ch)) return -1;
  const ChannelArea& c = s_->channel(ch);
  if (!c.linkUp) return -1;
  out.kst = c.kst;
  out.fin = c.fin;
  out.mode = c.mode ? 1 : 0;
  out.lgr = c.lgr ? 1 : 0;
  out.reg1 = static_cast<std::int32_t>(c.reg1.load());
  out.reg2 = static_cast<std::int32_t>(c.reg2.load());
  out.reg3 = static_cast<std::int32_t>(c.reg3.load());
  return 0;
}

int LinkEngine::RecordCount(int ch, int key) const {
  if (!validChannel(ch) || !validKey(key)) return 0;
  return s_->slot(ch, key).recordCount;
}

bool LinkEngine::LastRecordIsError(int ch, int key) const {
  if (!validChannel(ch) || !validKey(key)) return false;
  const KeySlot& slot = s_->slot(ch, key);
  const int count = slot.recordCount;
  if (count <= 0) return false;
  return recordAt(slot, count - 1)[fb::kErrorFlag] != 0;
}

long LinkEngine::ReceivedFrameCount() const {
  if (!s_->portOpen || !s_->transport) return 0;
  return static_cast<long>(s_->transport->publishedFrames());
}

long LinkEngine::PendingEventCount() const {
  if (!s_->portOpen) return 0;
  return static_cast<long>(s_->eventsPosted.load() - s_->eventsDelivered.load());
}

}  // namespace tev::link
