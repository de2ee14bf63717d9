#include "tests/tool/desktop/x_click.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>

// After Qt's headers: Xlib defines names (None, Bool, Status ...) as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tev::shell::testing {
namespace {

// Notes the left button's release as the program receives it from the
// window system.
class ReleaseSeen : public QObject {
 public:
  bool seen = false;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && event->spontaneous() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      seen = true;
    }
    return QObject::eventFilter(target, event);
  }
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
  // whatever lies there on the screen.
  const QPointer<QWidget> target(widget);
  const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
  QElapsedTimer placed;
  placed.start();
  for (;;) {
    if (!target || !target->isVisible()) return {};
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
  ReleaseSeen release;
  qApp->installEventFilter(&release);
  if (!sendClickThroughX(centre)) {
    qApp->removeEventFilter(&release);
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  while (!release.seen && timer.elapsed() < ms) QTest::qWait(5);
  qApp->removeEventFilter(&release);
  return release.seen;
}

}  // namespace tev::shell::testing
