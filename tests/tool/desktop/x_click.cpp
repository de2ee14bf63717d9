#include "tests/tool/desktop/x_click.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include <poll.h>

// After Qt's headers: Xlib defines names (None, Bool, Status ...) as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tev::shell::testing {
namespace {

// Notes the left button's release as the program receives it from the
// window system, and whether `widget` received it (not a window that lay
// over it on the screen).
class ReleaseSeen : public QObject {
 public:
  explicit ReleaseSeen(QWidget* widget) : widget_(widget) {}
  bool seen = false;
  bool byWidget = false;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && event->spontaneous() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      seen = true;
      byWidget = byWidget || target == widget_;
    }
    return QObject::eventFilter(target, event);
  }

 private:
  QWidget* widget_;
};

struct DisplayClose {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Where the X server has the centre of `widget`, in pixels of the screen:
// its native window's place translated to the root window.
std::optional<QPoint> serverPlace(Display* display, QWidget& widget) {
  QWidget* top = widget.window();
  if (!top->windowHandle()) return std::nullopt;
  const qreal ratio = widget.devicePixelRatioF();
  const QPoint inTop = widget.mapTo(top, widget.rect().center()) * ratio;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, static_cast<Window>(top->winId()), DefaultRootWindow(display), inTop.x(),
                             inTop.y(), &x, &y, &child)) {
    return std::nullopt;
  }
  return QPoint(x, y);
}

// Waits until the window manager has handled every request that reached
// the X server before this call: the program's raises, activations, moves
// and maps of its windows that it has not carried out yet would otherwise
// change what lies under the pointer after the place was checked (a window
// shown, then the main window raised and the new window activated again as
// a window's first activation asks). The manager is asked for the frame
// extents of a window of this connection that it does not manage; it
// answers by setting them on that window, after the requests queued before.
// False when no answer came within `ms`.
bool windowManagerCaughtUp(Display* display, int ms) {
  const Window root = DefaultRootWindow(display);
  // Never mapped: the manager does not manage it, and nothing on the screen changes.
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XSelectInput(display, probe, PropertyChangeMask);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  QElapsedTimer waited;
  waited.start();
  bool answered = false;
  while (!answered) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, probe, PropertyNotify, &event)) {
      answered = event.xproperty.atom == extents;
      continue;
    }
    const qint64 left = ms - waited.elapsed();
    if (left <= 0) break;
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(std::min<qint64>(left, 50)));
  }
  XDestroyWindow(display, probe);
  XSync(display, True);
  return answered;
}

}  // namespace

bool sendClickThroughX(const QPoint& screen) {
  const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
  if (!display) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor)) return false;
  XTestFakeMotionEvent(display.get(), -1, screen.x(), screen.y(), CurrentTime);
  XTestFakeButtonEvent(display.get(), 1, True, CurrentTime);
  XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
  XSync(display.get(), False);
  return true;
}

QPoint clickPointOf(QWidget* widget, int ms) {
  // The widget's centre, in the screen's pixels for the X server; no other
  // window may cover it there. A window just shown or raised may still be
  // on its way to its place (the window manager frames and moves it): wait
  // for the widget to be what lies under its centre.
  // The program learns of such a move only from the window manager's later
  // notice, so the X server itself is asked where the widget's window is:
  // until both agree, a click at the program's idea of the place would meet
  // whatever lies there on the screen. Nor is a place the server shows
  // final while the window manager still holds requests of the program that
  // move or restack its windows (the main window raised, then the new
  // window activated again): each check comes once the manager has handled
  // every request the program made before it, and clickThroughX clicks
  // before the program runs again.
  const QPointer<QWidget> target(widget);
  const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
  QElapsedTimer placed;
  placed.start();
  for (;;) {
    if (!target || !target->isVisible()) return {};
    QGuiApplication::sync();
    if (display && !windowManagerCaughtUp(display.get(), static_cast<int>(std::max<qint64>(0, ms - placed.elapsed())))) {
      return {};
    }
    const QPoint global = target->mapToGlobal(target->rect().center());
    if (QApplication::widgetAt(global) == target) {
      const QPoint pixels = global * target->devicePixelRatioF();
      const std::optional<QPoint> onServer = display ? serverPlace(display.get(), *target) : std::nullopt;
      if (!display || onServer == pixels) return pixels;
    }
    if (placed.elapsed() >= ms) return {};
    QTest::qWait(5);
  }
}

bool clickThroughX(QWidget* widget, int ms) {
  if (!widget || !widget->isVisible()) return false;
  const QPoint centre = clickPointOf(widget, ms);
  if (centre.isNull()) return false;
  ReleaseSeen release(widget);
  qApp->installEventFilter(&release);
  if (!sendClickThroughX(centre)) {
    qApp->removeEventFilter(&release);
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  while (!release.seen && timer.elapsed() < ms) QTest::qWait(5);
  qApp->removeEventFilter(&release);
  return release.byWidget;
}

}  // namespace tev::shell::testing
