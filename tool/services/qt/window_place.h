#pragma once
// Moving a window between its window-rectangle slot (AppSettings::udWindowRects)
// and the desktop, in twips at 15 twips a pixel. A slot holds the window's outer
// frame: Left and Top where the frame (title bar included) starts, Width and
// Height the frame's size. Qt moves and sizes the client area, so both ways go
// through the frame's margins.
//
// A window manager puts its frame around a window only after the window is
// shown: until the window is first exposed its margins are not known, and a
// placement asked for meanwhile waits for the exposure, so that it never takes
// the client area for the frame.

#include <cstdint>
#include <functional>
#include <optional>

#include <QRect>

#include "tool/services/config/window_rect.h"

class QWidget;

namespace tev::services {

// The slots are the settings' (AppSettings::udWindowRects).
//
// Takes the window's rectangle into the slot: zeros while it is minimised or
// maximised. Slot 16 and numbers outside 0..24 are ignored.
void vSaveWindowRect(QWidget* window, WindowRects& rects, std::int32_t slot);
// Places the window by its slot (placeClientArea() on the primary screen),
// then keeps it wholly on the screen of its owner (keptOnOwnersScreen: the
// parent's window, or the window itself); at once when its frame is known, else at its first
// exposure, reading the slot then (`rects` must outlive the window).
// A window is sizable unless its minimum and maximum sizes are equal.
void vRestoreWindowRect(QWidget* window, const WindowRects& rects, std::int32_t slot);

inline void vSaveWindowRect(QWidget* window, WindowRects& rects, WindowSlot slot) {
  vSaveWindowRect(window, rects, static_cast<std::int32_t>(slot));
}
inline void vRestoreWindowRect(QWidget* window, const WindowRects& rects, WindowSlot slot) {
  vRestoreWindowRect(window, rects, static_cast<std::int32_t>(slot));
}

// `frame` (a window's outer frame, in pixels) kept wholly on the available
// area of the screen that holds most of `owner`'s window, or most of `frame`
// itself when there is no visible owner (screenHoldingMost, keptOnScreen).
QRect keptOnOwnersScreen(const QRect& frame, const QWidget* owner);

// The frame margins of a window, or nothing while they are not known yet.
using FrameMarginsSource = std::function<std::optional<FrameMargins>(const QWidget&)>;
// The platform's: the margins of an exposed window, nothing before.
std::optional<FrameMargins> platformFrameMargins(const QWidget& window);
// Replaces where every window's margins come from (tests give a frame of their
// own on the offscreen platform); an empty source restores the platform's.
void setFrameMarginsSource(FrameMarginsSource source);

// The window's frame place and size in twips.
TwipsGeometry windowTwips(const QWidget* window);

}  // namespace tev::services
