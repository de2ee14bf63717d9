#pragma once
// When a closed window may be destroyed.
//
// Handlers let window events run while they wait (services::pumpEvents, the
// link wrappers' waits, a modal dialog's or a message box's loop), and
// whatever sits below such a wait on the stack may still hold a window that
// those events close: the waiting handler's own window, or Qt itself, which
// holds the window it deactivates while it delivers the activation of the
// window the user clicked (the main window's activation reads the drive and
// so lets events run). So a closed window is destroyed only once every wait
// (services::EventPumpScope) and every nested event loop that began after the
// window was made has ended; one that began before it cannot have it below it
// on the stack. The program's main loop (runMainLoop) holds no window: no
// handler runs below it. A deletion that comes earlier (deleteLater, the close
// of a window that deletes itself) is postponed and carried out as soon as the
// last of those waits and loops ends, by one posted call: nothing polls, and
// nothing wakes the program while it is idle.
//
// The guard sees a wait begin and end (EventPumpScope), and a nested loop
// whenever events are processed in it or a window is made: the start of a
// loop seen late only keeps windows longer. A deletion itself is delivered
// from an event loop or a wait, so a handler of the window that is still on
// the stack is always below one that began after the window was made.
//
// The window bases (ToolWindow, the common dialogs) and the other top-level
// windows keep a DestroyGuard and ask it in their event(). A handler never
// deletes directly a window it did not make itself: it closes it, or calls
// deleteLater().

#include <cstdint>

class QEvent;
class QWidget;

namespace tev::ui {

class DestroyGuard {
 public:
  // Made with its window: from now on, waits and loops that begin may have
  // the window below them.
  DestroyGuard();

  // Whether the window may be destroyed now.
  bool destroyableNow() const;
  // For the window's event(): a deferred delete of `window` that comes
  // while it may not be destroyed is taken (true) and carried out once it
  // may be.
  bool postponed(QWidget& window, const QEvent& event) const;

 private:
  std::uint64_t made_;
};

// Runs the program's main event loop (QApplication::exec) and returns its
// result. Called where no handler runs (from main), so the loop holds no
// window: a window made before it, such as the splash, is destroyed inside it
// once closed.
int runMainLoop();

// How many closed windows wait for their destruction (for tests).
int heldWindowCount();

}  // namespace tev::ui
