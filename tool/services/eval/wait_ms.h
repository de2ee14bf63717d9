#pragma once
// The millisecond wait of the UI thread: it blocks for the whole time and then
// lets pending window events run once. The wait object lives from the main
// window's load (vInitTimer) to its unload (vCloseTimer); a wait outside that
// time returns at once after letting the events run.

#include <cstdint>
#include <functional>

namespace tev::services {

void vInitTimer();
void vWaitMs(std::int32_t milliseconds);
void vCloseTimer();
// Whether the wait object exists.
bool waitTimerActive();

// How pending window events are let run (the Qt layer installs the event loop's
// processEvents); without one, nothing runs. Also used by the other helpers that
// let pending events run once.
void setEventPump(std::function<void()> pump);
void pumpEvents();

// The program's handlers wait with window events running (pumpEvents, the
// link wrappers' waits): while such a wait runs, the handler that waits is
// still on the stack, so a window it belongs to must not be destroyed. Each
// wait holds an EventPumpScope for its whole time; eventPumpDepth() tells how
// many are running (0: no handler is waiting).
class EventPumpScope {
 public:
  EventPumpScope();
  ~EventPumpScope();
  EventPumpScope(const EventPumpScope&) = delete;
  EventPumpScope& operator=(const EventPumpScope&) = delete;
};
int eventPumpDepth();

// Numbers that order what happens on the UI thread: each call returns a larger
// number than every call before it. A wait takes one when it begins, and the
// window guard one when its window is made (a wait that began later may have
// the window below it on the stack).
std::uint64_t nextUiSerial();
// The number taken by the innermost running wait; 0 while none runs.
std::uint64_t innermostPumpSerial();
// Called each time a wait ends (the window guard looks then whether a closed
// window it holds may go). One hook; an empty function removes it.
void setPumpEndHook(std::function<void()> hook);

}  // namespace tev::services
