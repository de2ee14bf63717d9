#include "tool/services/qt/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "tool/services/config/app_settings.h"

namespace tev::services {
namespace {

bool usableSlot(std::int32_t slot) {
  return slot >= 0 && slot < static_cast<std::int32_t>(kWindowSlotCount) && slot != static_cast<std::int32_t>(WindowSlot::Unused);
}

std::int32_t toTwips(int pixels) { return static_cast<std::int32_t>(std::lround(pixels * kTwipsPerPixel)); }
int toPixels(std::int32_t twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace

TwipsGeometry windowTwips(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  return TwipsGeometry{toTwips(frame.x()), toTwips(frame.y()), toTwips(frame.width()), toTwips(frame.height())};
}

void vSaveWindowRect(QWidget* window, std::int32_t slot) {
  if (!window || !usableSlot(slot)) return;
  const QRect frame = window->frameGeometry();
  appSettings().udWindowRects[static_cast<std::size_t>(slot)] =
      takeWindowRect(window->isMinimized(), window->isMaximized(), frame.x() * kTwipsPerPixel,
                     frame.y() * kTwipsPerPixel, frame.width() * kTwipsPerPixel, frame.height() * kTwipsPerPixel);
}

void vRestoreWindowRect(QWidget* window, std::int32_t slot) {
  if (!window || !usableSlot(slot)) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->geometry();
  const TwipsGeometry current = windowTwips(window);
  const bool sizable = window->minimumSize() != window->maximumSize();
  const TwipsGeometry placed =
      placeWindow(appSettings().udWindowRects[static_cast<std::size_t>(slot)], current, sizable,
                  desktop.x() + desktop.width(), desktop.y() + desktop.height());
  if (placed.left != current.left || placed.top != current.top) {
    const QRect frame = window->frameGeometry();
    window->move(placed.left != current.left ? toPixels(placed.left) : frame.x(),
                 placed.top != current.top ? toPixels(placed.top) : frame.y());
  }
  if (placed.width != current.width || placed.height != current.height) {
    // The frame's size minus its border gives the client size.
    const QSize border = window->frameGeometry().size() - window->size();
    window->resize(toPixels(placed.width) - border.width(), toPixels(placed.height) - border.height());
  }
}

}  // namespace tev::services
