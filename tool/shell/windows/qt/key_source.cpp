/*
 * Answers whether a key is down and whether it was pressed since the last query, from key events
 * seen by an application-wide event filter. The filter records into keys_, and query reads that
 * record and clears its press mark.
 */
#include "tool/shell/windows/qt/key_source.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <memory>
#include <optional>

namespace tev::windows {
namespace {

// X11 key symbol of the right Ctrl key.
constexpr quint32 kNativeRightControl = 0xffe4;

// Gives the tracked key of an event, or nothing. Qt reports both Ctrl keys as Key_Control, so the
// native symbol is needed to leave out the right one.
std::optional<Key> keyOf(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control:
      if (event->nativeVirtualKey() == kNativeRightControl) return std::nullopt;
      return Key::LeftControl;
    default: return std::nullopt;
  }
}

}  // namespace

// The application object must exist by now; otherwise no filter is installed and every query
// reports an untouched key.
QtKeySource::QtKeySource() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtKeySource::~QtKeySource() = default;

KeyState QtKeySource::query(Key key) {
  Tracked& tracked = keys_[static_cast<std::size_t>(key)];
  bool down = tracked.down;
  // A release can go unseen when another program gets it, so a modifier recorded as down is
  // checked against the real keyboard state. Escape is no modifier and relies on its events alone.
  if (key != Key::Escape && down) {
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    down = held.testFlag(key == Key::Shift ? Qt::ShiftModifier : Qt::ControlModifier);
    tracked.down = down;
  }
  const KeyState state{down, tracked.pressedSince};
  // Each press is reported by one query only, so a second caller asking for the same key would
  // miss it.
  tracked.pressedSince = false;
  return state;
}

bool QtKeySource::eventFilter(QObject* watched, QEvent* event) {
  // Key events reach the window objects and the widgets; the widgets'
  // deliveries are counted (a press passed on to a parent sets the same state).
  const bool press = event->type() == QEvent::KeyPress;
  const bool release = event->type() == QEvent::KeyRelease;
  if ((press || release) && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is left out, so a key held down counts as one press.
    if (const std::optional<Key> which = keyOf(key); which && !key->isAutoRepeat()) {
      Tracked& tracked = keys_[static_cast<std::size_t>(*which)];
      if (press) {
        tracked.down = true;
        // Kept after the release, so a short tap between two queries is still reported: down is
        // then false and pressedSince true.
        tracked.pressedSince = true;
      } else {
        tracked.down = false;
      }
    }
  } else if (event->type() == QEvent::ApplicationDeactivate) {
    // Releases may now go to another program, so the keys count as up. Presses not yet queried
    // stay recorded.
    for (Tracked& tracked : keys_) tracked.down = false;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tev::windows
