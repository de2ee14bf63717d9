#pragma once
// Window geometry in twips (1/1440 inch), as the windows are drawn, turned into
// pixels at 15 twips a pixel (96 dots per inch). One helper for every window,
// so that a window's control table reads like its layout drawing.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>
#include <cstdint>

#include "tool/services/config/window_rect.h"

namespace tev::ui {

inline constexpr double kTwipsPerPixel = services::kTwipsPerPixel;

// Pixels for a length in twips, rounded to the nearest pixel (halves away from
// zero), so 15 twips are 1 pixel and 7 twips are 0.
inline int twipsToPixels(std::int32_t twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}
// Twips for a length in pixels.
inline std::int32_t pixelsToTwips(int pixels) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(pixels) * kTwipsPerPixel));
}

// A rectangle of twips (left, top, width, height) in pixels. Each edge is
// rounded on its own, so two controls that touch in twips touch in pixels.
QRect twipsRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
QSize twipsSize(std::int32_t width, std::int32_t height);
QPoint twipsPoint(std::int32_t left, std::int32_t top);

}  // namespace tev::ui
