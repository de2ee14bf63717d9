/*
 * Turns twip rectangles, sizes and points into whole pixels through twipsToPixels.
 */
#include "tool/ui/twips.h"

namespace tev::ui {

QRect twipsRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  const int x = twipsToPixels(left);
  const int y = twipsToPixels(top);
  // The far edge is rounded from the sum: left 7 and width 7 give edges 0 and 1, so one pixel,
  // though 7 twips alone round to 0.
  const int right = twipsToPixels(left + width);
  const int bottom = twipsToPixels(top + height);
  return QRect(x, y, right - x, bottom - y);
}

QSize twipsSize(std::int32_t width, std::int32_t height) { return QSize(twipsToPixels(width), twipsToPixels(height)); }

QPoint twipsPoint(std::int32_t left, std::int32_t top) { return QPoint(twipsToPixels(left), twipsToPixels(top)); }

}  // namespace tev::ui
