#pragma once
// A mouse click through the X server, as a user's hand makes it: the pointer
// moved to a widget's centre and button 1 pressed and released by the XTest
// extension on a display connection of its own. The window manager sees the
// click and activates the window under the pointer, which a click sent
// inside the program (QTest::mouseClick) never makes it do.

class QPoint;
class QWidget;

namespace tev::shell::testing {

// The press and release of button 1 at `screen` (pixels of the X screen),
// sent through the X server on a display connection of its own; touches no
// widget, so that a thread of the test may click while the program's own
// thread is busy. False when the click could not be sent.
bool sendClickThroughX(const QPoint& screen);

// A loaded machine holds up the window manager too: the waits are generous.
inline constexpr int kClickWaitMs = 20000;

// Where clickThroughX would click `widget`, in pixels of the X screen, once
// the window manager has carried out what the program asked of it so far
// and the widget is what lies under its centre (within `ms`); null when it
// is not.
QPoint clickPointOf(QWidget* widget, int ms = kClickWaitMs);

// Clicks the centre of `widget` (shown, on the X display, not covered by
// another window) and waits until the widget has received the release, or
// `ms` have passed; whatever the click starts runs in that wait. False when
// the click could not be made or did not reach the widget (a window that
// came over it took it).
bool clickThroughX(QWidget* widget, int ms = kClickWaitMs);

}  // namespace tev::shell::testing
