#pragma once
// cSubClassEvent, the window-message hook: turns four messages of one window
// into events its code handles — a wheel turn (MouseWheel), the middle button
// pressed and let go (MouseWheelButtonDown, MouseWheelButtonUp) and the window
// moved (FormMove). It watches the window through an event filter that sees
// every event of the window first, raises the event, and always lets the
// window handle the event as before.
//
// A window makes one hook object, sets the handlers it wants, calls
// Initialize with itself at the end of its load and Terminate at the start
// of its unload. At most one hook watches a window. While any handler runs,
// no hook raises another event (one flag for all hooked windows), so a
// handler that lets events run or moves a window causes no nested events.
//
// A refused Initialize (the object is already active, no window, or the
// window is already hooked) leaves the object inactive; its Terminate then
// does nothing, so it can never remove another object's hook.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace tev::windows {

class cSubClassEvent {
 public:
  cSubClassEvent();
  ~cSubClassEvent();  // Terminate while still active
  cSubClassEvent(const cSubClassEvent&) = delete;
  cSubClassEvent& operator=(const cSubClassEvent&) = delete;

  // The events, in their order of declaration.
  // iVector: +1 for a turn away from the user, -1 towards the user.
  std::function<void(std::int16_t iVector)> MouseWheel;
  // X, Y: the mouse position in the window's client area, in pixels.
  std::function<void(std::int16_t X, std::int16_t Y)> MouseWheelButtonUp;
  std::function<void(std::int16_t X, std::int16_t Y)> MouseWheelButtonDown;
  // X, Y: the new position of the client area's upper-left corner on the
  // screen, in pixels.
  std::function<void(std::int32_t X, std::int32_t Y)> FormMove;

  // True when the window is now hooked.
  bool Initialize(QWidget* hWnd);
  void Terminate();
  // The window of the last Initialize call (also a refused one), or null.
  QWidget* OwnerhWnd() const { return owner_; }
  bool active() const { return active_; }

  // Raises one event: iOpt 1 MouseWheelButtonDown(X, Y), 2
  // MouseWheelButtonUp(X, Y), 3 MouseWheel(iVector), 4 FormMove(X, Y); any
  // other iOpt nothing.
  void raiseMyEvent(std::int16_t iOpt, std::int16_t iVector, std::int16_t X, std::int16_t Y);

 private:
  class Filter;

  QPointer<QWidget> owner_;
  QObject* filter_ = nullptr;  // owned by the hooked window while active
  bool active_ = false;
};

// The number of windows hooked now.
int hookedWindowCount();

}  // namespace tev::windows
