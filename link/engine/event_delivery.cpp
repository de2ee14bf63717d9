// Events from the engine's threads to the host: posted to the event thread's
// queue, then sent one at a time to the apartment of the thread that opened the
// link, which runs them when it pumps. The event thread waits for each until
// the host has handled it or cycle x 500 ms have passed.

#include "link/engine/engine_state.h"

#include "platform/automation/apartment.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tev::link::detail {

namespace {

// On the host's thread, as the control's window procedure did.
void deliverOnHost(DeliverySession& session, const LinkEvent& posted) {
  if (!session.open) return;
  EngineState& s = *session.engine;
  LinkEvent e = unpack(posted.kind, posted.first, posted.second);
  e.sequence = posted.sequence;
  e.slotSerial = posted.slotSerial;
  // An event of a request whose slot was cleared since (the channel set up
  // again) still reaches the host, but the slot's counts are its next request's.
  const bool slotEvent = e.kind != EventKind::LinkError && validChannel(e.channel) && validKey(e.key) &&
                         s.slot(e.channel, e.key).serial == posted.slotSerial;
  // Taken before the event fires, so that a handler that reads the answer
  // finds no event outstanding and may free the key.
  if (slotEvent) bumpCount(s.slot(e.channel, e.key).eventsTaken);
  if (session.sink) session.sink(e);
  if (!session.open) return;  // the handler closed the link
  if (slotEvent) finishPendingRelease(s, e.channel, e.key);
}

void lowerPriorityOneStep() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice + 1);
}

}  // namespace

void postEvent(EngineState& s, EventKind kind, int ch, int key, std::int32_t countOrCode, int final) {
  if (s.closing || !s.eventThreadRunning) return;
  if (kind == EventKind::LinkError && !s.errorEvents) return;
  LinkEvent e = pack(kind, ch, key, countOrCode, final);
  if (kind != EventKind::LinkError) {
    bumpCount(s.slot(ch, key).eventsPosted);
    e.slotSerial = s.slot(ch, key).serial;
  }
  // Counted before it is queued: once queued, the event thread may hand it to
  // the host at once, and the host must never see an event that the count of
  // pending events does not hold yet (nor a count of delivered events ahead of
  // the posted ones).
  bumpEventCount(s.eventsPosted);
  s.events.post(e);
}

void eventLoop(EngineState& s, std::stop_token stop) {
  pthread_setname_np(pthread_self(), "tev-link-event");
  lowerPriorityOneStep();
  const std::shared_ptr<DeliverySession> session = s.session;
  const auto timeout = cycleSpan(s.cycleMs, 5 * 100);
  LinkEvent e;
  while (s.events.next(e)) {
    // A closing engine or a vanished host drops the event uncounted.
    if (s.deliveryStopped || s.closing || !s.apartment || s.apartment->closed()) continue;
    const auto result = s.apartment->send([session, e] { deliverOnHost(*session, e); }, timeout, stop);
    using R = automation::Apartment::SendResult;
    // Counted as delivered also when the host did not take it in time: it
    // still runs, late, when the host pumps.
    if (result == R::Handled || result == R::TimedOut) bumpEventCount(s.eventsDelivered);
  }
}

void freeSlot(EngineState& s, int ch, int key) {
  KeySlot& slot = s.slot(ch, key);
  const SlotState was = slot.state;
  slot.clear();
  if (s.onSlotState && was != SlotState::Free) s.onSlotState(ch, key, was, SlotState::Free);
  slot.wake.reset();
  s.channel(ch).clearBusy(key);
}

void finishPendingRelease(EngineState& s, int ch, int key) {
  KeySlot& slot = s.slot(ch, key);
  if (!slot.releasePending) return;
  EngineLockGuard lock(s.releaseLock);
  if (!lock.held()) return;
  if (slot.releasePending && slot.eventsTaken == slot.eventsPosted) freeSlot(s, ch, key);
}

}  // namespace tev::link::detail
