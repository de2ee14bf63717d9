/*
 * Turns a window's Qt events into the hook object's callbacks. Initialize enters the object in a
 * list shared by all hooks and installs a filter on the window; the filter translates each event
 * it knows and calls the matching handler. One shared flag, set while a handler runs, makes every
 * filter ignore events that arrive meanwhile. Terminate, or the window's destruction, takes the
 * object off the list again.
 */
#include "tool/shell/windows/hook/sub_class_event.h"

#include <QEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

namespace tev::windows {
namespace {

// The same numbers are the iOpt values that outside callers pass to raiseMyEvent, so they must not
// be renumbered.
enum HookOpt : std::int16_t { kButtonDown = 1, kButtonUp = 2, kWheel = 3, kMove = 4 };

// The active hook objects; at most one per window.
std::vector<cSubClassEvent*>& registry() {
  // Holds plain pointers without owning them, so a hook must leave the list before it is
  // destroyed; the destructor does this through Terminate.
  static std::vector<cSubClassEvent*> hooks;
  return hooks;
}
// Set while an event is being raised, for every hooked window.
bool gRaising = false;

// Only registered hooks are compared, so an object whose Initialize was refused does not block its
// window for others.
bool boRegisterHook(cSubClassEvent* hook, QWidget* window) {
  if (!window) return false;
  std::vector<cSubClassEvent*>& hooks = registry();
  const bool taken = std::any_of(hooks.begin(), hooks.end(),
                                 [window](const cSubClassEvent* other) { return other->OwnerhWnd() == window; });
  if (taken) return false;
  hooks.push_back(hook);
  return true;
}

void vUnregisterHook(cSubClassEvent* hook) {
  std::vector<cSubClassEvent*>& hooks = registry();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

// Limits instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
std::int16_t clamp16(int value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

// Watches the hooked window's events; never takes one away from it.
class cSubClassEvent::Filter : public QObject {
 public:
  // The window is the QObject parent, so it deletes the filter with itself if Terminate has not
  // done so before.
  Filter(cSubClassEvent& hook, QWidget* window) : QObject(window), hook_(hook), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events that arrive during a handler are dropped for the hook, not queued; the window still
    // gets them.
    if (watched != window_ || gRaising) return false;
    std::int16_t opt = 0;
    std::int16_t vector = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    switch (event->type()) {
      case QEvent::Move: {
        const QPoint client = window_->mapToGlobal(QPoint(0, 0));
        raise(kMove, 0, client.x(), client.y());
        return false;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton) return false;
        const QPoint at = window_->mapFromGlobal(mouse->globalPosition().toPoint());
        opt = event->type() == QEvent::MouseButtonPress ? kButtonDown : kButtonUp;
        x = clamp16(at.x());
        y = clamp16(at.y());
        break;
      }
      case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Sideways movement counts only when there is no vertical one. Just the sign is passed on,
        // so deltas of 120 and 240 both give 1.
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        if (delta == 0) return false;
        opt = kWheel;
        vector = delta < 0 ? -1 : 1;
        break;
      }
      default: return false;
    }
    raise(opt, vector, x, y);
    return false;
  }

 private:
  void raise(std::int16_t opt, std::int16_t vector, std::int32_t x, std::int32_t y) {
    gRaising = true;
    if (opt == kMove) {
      // The position is passed whole: a screen position may exceed 16 bits
      // on a large desktop.
      if (hook_.FormMove) hook_.FormMove(x, y);
    } else {
      hook_.raiseMyEvent(opt, vector, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
    gRaising = false;
  }

  cSubClassEvent& hook_;
  QWidget* window_;
};

cSubClassEvent::cSubClassEvent() = default;

cSubClassEvent::~cSubClassEvent() {
  if (active_) Terminate();
}

bool cSubClassEvent::Initialize(QWidget* hWnd) {
  if (active_ || !hWnd) return false;
  // Set before the registration can fail, because OwnerhWnd also reports the window of a refused
  // call.
  owner_ = hWnd;
  if (!boRegisterHook(this, hWnd)) return false;
  auto* filter = new Filter(*this, hWnd);
  hWnd->installEventFilter(filter);
  filter_ = filter;
  active_ = true;
  // A window that goes away takes its hook with it.
  QObject::connect(hWnd, &QObject::destroyed, filter, [this] {
    // The filter is the context of this connection, so deleting it in Terminate also drops the
    // lambda, which would otherwise use a hook that may be gone.
    vUnregisterHook(this);
    filter_ = nullptr;
    active_ = false;
  });
  return true;
}

void cSubClassEvent::Terminate() {
  if (!active_) return;
  vUnregisterHook(this);
  if (owner_ && filter_) {
    owner_->removeEventFilter(filter_);
    delete filter_;
  }
  filter_ = nullptr;
  active_ = false;
}

void cSubClassEvent::raiseMyEvent(std::int16_t iOpt, std::int16_t iVector, std::int16_t X, std::int16_t Y) {
  switch (iOpt) {
    case kButtonDown:
      if (MouseWheelButtonDown) MouseWheelButtonDown(X, Y);
      break;
    case kButtonUp:
      if (MouseWheelButtonUp) MouseWheelButtonUp(X, Y);
      break;
    case kWheel:
      if (MouseWheel) MouseWheel(iVector);
      break;
    case kMove:
      if (FormMove) FormMove(X, Y);
      break;
    default: break;
  }
}

int hookedWindowCount() { return static_cast<int>(registry().size()); }

}  // namespace tev::windows
