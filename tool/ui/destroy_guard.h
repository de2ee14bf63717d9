#pragma once
// When a closed window may be destroyed.
//
// Handlers let window events run while they wait (services::pumpEvents, the
// link wrappers' waits, a modal dialog's loop), and whatever sits below such
// a wait on the stack may still hold a window that those events close: the
// waiting handler's own window, or Qt itself, which holds the window it
// deactivates while it delivers the activation of the window the user
// clicked (the main window's activation reads the drive and so lets events
// run). A closed window is therefore destroyed only when no such wait runs
// (no services::EventPumpScope) and no event loop newer than the window runs;
// a deletion that comes earlier (deleteLater, the close of a window that
// deletes itself) is postponed until then. The window bases (ToolWindow,
// the common dialogs) and the other top-level windows keep a DestroyGuard
// and ask it in their event(). A handler never deletes directly a window it
// did not make itself: it closes it, or calls deleteLater().

class QEvent;
class QWidget;

namespace tev::ui {

class DestroyGuard {
 public:
  // Made with its window: the event-loop nesting the window was made at.
  DestroyGuard();

  // Whether the window may be destroyed now.
  bool destroyableNow() const;
  // For the window's event(): a deferred delete of `window` that comes
  // while it may not be destroyed is taken (true) and carried out once it
  // may be.
  bool postponed(QWidget& window, const QEvent& event) const;

 private:
  int loopLevel_;
};

}  // namespace tev::ui
