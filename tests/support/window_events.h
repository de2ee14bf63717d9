#pragma once
// Events a test hands a window as the window system would.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace tev::testing {

// The window's activation, delivered at once. sendEvent does not take the
// event: it lives here, on the stack.
inline void sendActivate(QObject* window) {
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(window, &activate);
}

}  // namespace tev::testing
