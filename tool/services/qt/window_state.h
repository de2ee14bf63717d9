#pragma once
// Busy lock of a window and the loaded/visible queries.
//
// A window is "loaded" while its top-level widget exists; the queries walk the
// application's top-level windows and let pending events run once per window
// they look at, as callers have always relied on. Neither query creates a window.

#include <cstdint>

class QWidget;

namespace tev::services {

// Sets Enabled = `enable` on every control of a visible window (controls.h)
// except timers, lines, image lists and the link control; every control whose
// object name equals `keep`'s (all members of a control array, when the builder
// gives them one name) is enabled whatever `enable` says. Menu items count as controls. Does
// nothing while the window is not visible. Lets pending events run once at the
// end. A kept control inside a container that is disabled stays unusable, as
// its container is.
void vEnableFormCtrls(QWidget* window, bool enable, QWidget* keep = nullptr);

bool boIsFormLoaded(QWidget* window);
bool boIsFormVisible(QWidget* window);

}  // namespace tev::services
