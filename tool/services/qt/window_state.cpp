/*
 * Locks and unlocks the controls of a window and tells whether a window still exists or is
 * visible. Events run inside these calls and may destroy windows, so findLoaded, which both
 * queries use, holds windows through QPointer.
 */
#include "tool/services/qt/window_state.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/controls.h"

namespace tev::services {
namespace {

bool keepsItsState(const QString& kind) {
  return kind == QLatin1String("Timer") || kind == QLatin1String("Line") || kind == QLatin1String("Amp") ||
         kind == QLatin1String("ImageList");
}

// Walks the top-level windows, letting events run after each one looked at,
// until `window` is met. Events may close windows meanwhile.
bool findLoaded(QWidget* window) {
  if (!window) return false;
  QPointer<QWidget> target(window);
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
  for (const QPointer<QWidget>& w : windows) {
    if (!w) continue;
    // Compared before the events run, because afterwards both pointers may be null and the match
    // would be lost.
    bool found = w == target;
    pumpEvents();
    if (found) return !target.isNull();
  }
  return false;
}

}  // namespace

void vEnableFormCtrls(QWidget* window, bool enable, QWidget* keep) {
  if (!window || !window->isVisible()) return;
  // With no name to keep, nothing is exempt; the empty-name test below stops every unnamed control
  // from matching.
  const QString keepName = keep ? keep->objectName() : QString();
  for (QWidget* control : windowControls(window)) {
    if (keepsItsState(controlKind(control))) continue;
    control->setEnabled(enable || (!keepName.isEmpty() && control->objectName() == keepName));
  }
  for (QAction* item : windowMenuItems(window)) item->setEnabled(enable);
  pumpEvents();
}

bool boIsFormLoaded(QWidget* window) { return findLoaded(window); }

bool boIsFormVisible(QWidget* window) {
  // Set up before the walk, so it turns null if an event destroys the window and isVisible is not
  // called on a dead object.
  QPointer<QWidget> target(window);
  return findLoaded(window) && target && target->isVisible();
}

}  // namespace tev::services
