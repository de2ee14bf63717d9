/*
 * Saves a window's outer frame to a slot in twips and places the window from it again. Qt's
 * geometry calls work on the client area, so each direction needs the frame margins, which come
 * from knownMargins. Saving falls back to the margins Qt last saw; restoring places at once
 * through placeNow when they are known, and otherwise leaves a PendingPlacement on the window that
 * waits for them. placeNow also shifts the frame onto the owner's screen before it moves the
 * window.
 */
#include "tool/services/qt/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>


namespace tev::services {
namespace {

bool usableSlot(std::int32_t slot) {
  return slot >= 0 && slot < static_cast<std::int32_t>(kWindowSlotCount) && slot != static_cast<std::int32_t>(WindowSlot::Unused);
}

FrameMarginsSource& marginsSource() {
  static FrameMarginsSource source;
  return source;
}

// An installed source replaces the platform entirely: when it returns nothing, the margins count
// as unknown and the platform is not asked.
std::optional<FrameMargins> knownMargins(const QWidget& window) {
  return marginsSource() ? marginsSource()(window) : platformFrameMargins(window);
}

// The margins Qt last saw around the window, for a window that is not on the
// screen any more (hidden before it is saved).
FrameMargins lastSeenMargins(const QWidget& window) {
  // QRect::right() is x + width - 1, but the 1 cancels in the difference. A frame at x 100, 816
  // wide, around a client at x 108, 800 wide, gives left 8 and right 915 - 907 = 8.
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return FrameMargins{client.x() - frame.x(), client.y() - frame.y(), frame.right() - client.right(),
                      frame.bottom() - client.bottom()};
}

PixelRect clientRect(const QWidget& window) {
  const QRect client = window.geometry();
  return PixelRect{client.x(), client.y(), client.width(), client.height()};
}

PixelRect pixelRect(const QRect& r) { return PixelRect{r.x(), r.y(), r.width(), r.height()}; }
QRect qRect(const PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

void placeNow(QWidget& window, const WindowRect& slot, const FrameMargins& frame) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->geometry();
  const PixelRect current = clientRect(window);
  const bool sizable = window.minimumSize() != window.maximumSize();
  PixelRect placed =
      placeClientArea(slot, current, frame, sizable,
                      desktop.x() + desktop.width(), desktop.y() + desktop.height());
  const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  // The screen test needs the whole frame, title bar included, so the client area is widened to
  // the frame, shifted, and cut back with the same margins.
  placed = clientOfFrame(pixelRect(keptOnOwnersScreen(qRect(frameOfClient(placed, frame)), owner)), frame);
  if (placed != current) window.setGeometry(placed.x, placed.y, placed.width, placed.height);
}

// vRestoreWindowRect finds a waiting placement by this object name.
constexpr const char* kPendingName = "tevPendingPlacement";

// A placement that waits until the window's frame is known: it watches the
// window and its platform window, and places the window on the first event
// after which the margins are known. One per window; a newer one replaces it.
class PendingPlacement : public QObject {
 public:
  // The window is the parent, so a placement that never gets its margins is deleted along with it.
  PendingPlacement(QWidget& window, const WindowRect& slot) : QObject(&window), window_(&window), slot_(slot) {
    setObjectName(QLatin1String(kPendingName));
    window.installEventFilter(this);
    watchPlatformWindow();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The platform window may be created after the constructor ran, so each event gives another
    // chance to hook it; expose events go to that window, not to the widget.
    watchPlatformWindow();
    switch (event->type()) {
      case QEvent::Expose:
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
      case QEvent::UpdateRequest:
        // One exposure can bring several of these events; the flag keeps it to one queued call.
        if (!scheduled_ && window_ && knownMargins(*window_)) {
          // Placed once the event that made the frame known has run.
          scheduled_ = true;
          // With this object as the context, Qt drops the queued call if the placement is deleted
          // first.
          QMetaObject::invokeMethod(this, [this] { placeWhenKnown(); }, Qt::QueuedConnection);
        }
        break;
      default:
        break;
    }
    // The filter only watches; false lets the event go on to its receiver.
    return false;
  }

 private:
  void watchPlatformWindow() {
    // The QPointer turns null when the platform window is destroyed, so a later one is hooked in
    // its place.
    if (!window_ || platformWindow_ || !window_->windowHandle()) return;
    platformWindow_ = window_->windowHandle();
    platformWindow_->installEventFilter(this);
  }
  void placeWhenKnown() {
    // Cleared first, so that a later event can queue another try if the margins are unknown again.
    scheduled_ = false;
    if (!window_) return;
    const std::optional<FrameMargins> frame = knownMargins(*window_);
    if (!frame) return;  // hidden again meanwhile: wait for the next exposure
    placeNow(*window_, slot_, *frame);
    deleteLater();
  }

  QPointer<QWidget> window_;
  QPointer<QWindow> platformWindow_;
  // The slot is read when the window is placed, not when it is asked for.
  const WindowRect& slot_;
  bool scheduled_ = false;
};

}  // namespace

std::optional<FrameMargins> platformFrameMargins(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  // A platform window may exist before it is exposed, but its margins are not taken as known until
  // then.
  if (!handle || !handle->isExposed()) return std::nullopt;
  const QMargins m = handle->frameMargins();
  return FrameMargins{m.left(), m.top(), m.right(), m.bottom()};
}

QRect keptOnOwnersScreen(const QRect& frame, const QWidget* owner) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return frame;
  std::vector<PixelRect> areas;
  std::size_t primary = 0;
  for (QScreen* s : screens) {
    if (s == QGuiApplication::primaryScreen()) primary = areas.size();
    areas.push_back(pixelRect(s->availableGeometry()));
  }
  // A hidden owner does not count: the frame itself then decides which screen is chosen.
  const QRect held = owner && owner->isVisible() ? owner->frameGeometry() : frame;
  const std::size_t chosen = screenHoldingMost(pixelRect(held), areas.data(), areas.size(), primary);
  return qRect(keptOnScreen(pixelRect(frame), areas[chosen]));
}

void setFrameMarginsSource(FrameMarginsSource source) { marginsSource() = std::move(source); }

TwipsGeometry windowTwips(const QWidget* window) {
  // Both state flags are passed as false, so the frame is also measured for a minimised or
  // maximised window, unlike in vSaveWindowRect. The window must not be null.
  const WindowRect frame =
      takeFrameRect(false, false, clientRect(*window), knownMargins(*window).value_or(lastSeenMargins(*window)));
  return TwipsGeometry{frame.left, frame.top, frame.width, frame.height};
}

void vSaveWindowRect(QWidget* window, WindowRects& rects, std::int32_t slot) {
  if (!window || !usableSlot(slot)) return;
  rects[static_cast<std::size_t>(slot)] =
      takeFrameRect(window->isMinimized(), window->isMaximized(), clientRect(*window),
                    knownMargins(*window).value_or(lastSeenMargins(*window)));
}

void vRestoreWindowRect(QWidget* window, const WindowRects& rects, std::int32_t slot) {
  if (!window || !usableSlot(slot)) return;
  const WindowRect& rect = rects[static_cast<std::size_t>(slot)];
  // An older waiting placement goes first, otherwise it could still move the window to its own
  // slot after this call. Deleting null does nothing when there is none.
  delete window->findChild<QObject*>(QLatin1String(kPendingName), Qt::FindDirectChildrenOnly);
  if (const std::optional<FrameMargins> frame = knownMargins(*window)) {
    placeNow(*window, rect, *frame);
  } else {
    new PendingPlacement(*window, rect);
  }
}

}  // namespace tev::services
