#pragma once
// The waits of the UI thread that must keep the windows alive: a wait of a
// given time during which pending window events run (the busy waits of the
// oscilloscope and sweep wrappers, the shut-down's pauses).
//
// The Qt program installs a wait that runs the event loop until the time is
// up; without one, the wait sleeps in short steps and lets events run between
// them. Waits nest when an event handler waits in turn; beyond kMaxWaitDepth
// nested waits a wait only sleeps, so nesting stays bounded.
//
// Window events that run during a wait may close the waiting handler's own
// window (a link failure closes the drive's windows): every wait holds a
// services::EventPumpScope, and a closed tool window is destroyed only once no
// wait runs (ui::ToolWindow), so the handler returns into a live, hidden
// window whose closing() tells it to stop.

#include <chrono>
#include <functional>

namespace tev::shell {

inline constexpr int kMaxWaitDepth = 4;

using PumpingWait = std::function<void(std::chrono::milliseconds)>;

void waitPumping(std::chrono::milliseconds time);
// Installs the wait (an empty function restores the default). Tests install
// one that only counts.
void setPumpingWait(PumpingWait wait);
// How many waits are running, the current one included.
int waitDepth();

}  // namespace tev::shell
