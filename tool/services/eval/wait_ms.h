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

}  // namespace tev::services
