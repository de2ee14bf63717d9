#pragma once
// Moving a window between its window-rectangle slot (AppSettings::udWindowRects)
// and the desktop, in twips at 15 twips a pixel. Left and Top are the outer
// frame's; Width and Height the outer frame's size.

#include <cstdint>

#include "tool/services/config/window_rect.h"

class QWidget;

namespace tev::services {

// Takes the window's rectangle into the slot: zeros while it is minimised or
// maximised. Slot 16 and numbers outside 0..24 are ignored.
void vSaveWindowRect(QWidget* window, std::int32_t slot);
// Places the window by its slot, keeping it on the primary screen (placeWindow()).
// A window is sizable unless its minimum and maximum sizes are equal.
void vRestoreWindowRect(QWidget* window, std::int32_t slot);

inline void vSaveWindowRect(QWidget* window, WindowSlot slot) {
  vSaveWindowRect(window, static_cast<std::int32_t>(slot));
}
inline void vRestoreWindowRect(QWidget* window, WindowSlot slot) {
  vRestoreWindowRect(window, static_cast<std::int32_t>(slot));
}

// The window's frame place and size in twips.
TwipsGeometry windowTwips(const QWidget* window);

}  // namespace tev::services
