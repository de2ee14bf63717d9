/*
 * Turns saved window rectangles into on-screen places and back, and keeps frames on a screen.
 * Saving runs from client area to outer frame to twips; placing runs the other way, with the rules
 * applied to the frame in twips and the result converted back to a client area in pixels. The
 * functions hold no changing state, so they can be called in any order. The slot names and slot
 * order are fixed tables for the code that stores the rectangles.
 */
#include "tool/services/config/window_rect.h"

#include <algorithm>
#include <cmath>

namespace tev::services {
namespace {

// Indexed by slot number, so an entry's position decides which sub-key a window uses; the empty
// string holds place 16.
constexpr std::array<std::string_view, kWindowSlotCount> kSlotNames{
    "Main",     "Term",   "TermDebug", "TermMon",  "TermParam", "OscilloA", "OscilloB", "OscilloC", "ParamView",
    "ParamMon", "IOMon",  "AxisMon",   "AlarmMon", "SetParam",  "SetTable", "SetIO",    "",         "OpeOpe",
    "TableView", "IOView", "Backup",   "TermST",   "TermCom",   "CCLinkMon", "FFT"};

std::int32_t roundTwips(double v) { return static_cast<std::int32_t>(std::lround(v)); }

}  // namespace

std::string_view windowSlotName(std::int32_t slot) {
  if (slot < 0 || slot >= static_cast<std::int32_t>(kWindowSlotCount)) return {};
  return kSlotNames[static_cast<std::size_t>(slot)];
}

// Not ascending: 22 and 21 follow 4, and 18 and 19 follow 8. The returned reference stays valid
// for the whole run.
const std::array<std::int32_t, 24>& windowSlotOrder() {
  static constexpr std::array<std::int32_t, 24> kOrder{0,  1,  2,  3,  4,  22, 21, 5,  6,  7,  8,  18,
                                                       19, 9,  10, 11, 12, 13, 14, 15, 17, 20, 23, 24};
  return kOrder;
}

TwipsGeometry placeWindow(const WindowRect& stored, TwipsGeometry current, bool sizable, double desktopRightPx,
                          double desktopBottomPx, double twipsPerPixel) {
  TwipsGeometry placed = current;
  // With a right edge of 1920, a stored left of 28050 twips is pixel 1870; 1870 + 50 is not below
  // 1920, so left becomes 0.
  if (stored.left / twipsPerPixel + 50.0 < desktopRightPx) {
    if (stored.left > 0) placed.left = stored.left;
  } else {
    placed.left = 0;
  }
  // The sum is made in double, so large stored values cannot overflow 32 bits. The stored height
  // counts even when the window is not sizable.
  double bottomPx = (static_cast<double>(stored.top) + stored.height) / twipsPerPixel;
  if (bottomPx < desktopBottomPx) {
    if (stored.top > 0) placed.top = stored.top;
  } else {
    placed.top = 0;
  }
  if (sizable) {
    if (stored.width > 0 && current.width < stored.width) placed.width = stored.width;
    if (stored.height > 0 && current.height < stored.height) placed.height = stored.height;
  }
  return placed;
}

WindowRect takeWindowRect(bool minimized, bool maximized, double left, double top, double width, double height) {
  // An all-zero rectangle makes placeWindow() keep the current geometry, provided the desktop is
  // wider than 50 pixels and higher than 0.
  if (minimized || maximized) return {};
  return WindowRect{roundTwips(left), roundTwips(top), roundTwips(width), roundTwips(height)};
}

PixelRect frameOfClient(const PixelRect& client, const FrameMargins& frame) {
  return PixelRect{client.x - frame.left, client.y - frame.top, client.width + frame.left + frame.right,
                   client.height + frame.top + frame.bottom};
}

PixelRect clientOfFrame(const PixelRect& outer, const FrameMargins& frame) {
  return PixelRect{outer.x + frame.left, outer.y + frame.top, outer.width - frame.left - frame.right,
                   outer.height - frame.top - frame.bottom};
}

WindowRect takeFrameRect(bool minimized, bool maximized, const PixelRect& client, const FrameMargins& frame) {
  const PixelRect outer = frameOfClient(client, frame);
  return takeWindowRect(minimized, maximized, outer.x * kTwipsPerPixel, outer.y * kTwipsPerPixel,
                        outer.width * kTwipsPerPixel, outer.height * kTwipsPerPixel);
}

PixelRect placeClientArea(const WindowRect& stored, const PixelRect& client, const FrameMargins& frame, bool sizable,
                          double desktopRightPx, double desktopBottomPx) {
  const PixelRect outer = frameOfClient(client, frame);
  const auto twips = [](int px) { return static_cast<std::int32_t>(px * kTwipsPerPixel); };
  const auto pixels = [](std::int32_t tw) { return static_cast<int>(std::lround(tw / kTwipsPerPixel)); };
  const TwipsGeometry current{twips(outer.x), twips(outer.y), twips(outer.width), twips(outer.height)};
  // The current geometry is whole pixels times 15, so an untouched field compares equal below.
  const TwipsGeometry placed = placeWindow(stored, current, sizable, desktopRightPx, desktopBottomPx);
  // An edge the rules leave alone keeps its pixel exactly.
  const PixelRect placedOuter{placed.left == current.left ? outer.x : pixels(placed.left),
                              placed.top == current.top ? outer.y : pixels(placed.top),
                              placed.width == current.width ? outer.width : pixels(placed.width),
                              placed.height == current.height ? outer.height : pixels(placed.height)};
  return clientOfFrame(placedOuter, frame);
}

std::size_t screenHoldingMost(const PixelRect& owner, const PixelRect* screens, std::size_t count,
                              std::size_t fallback) {
  std::size_t best = fallback;
  long long bestArea = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PixelRect& s = screens[i];
    const long long w = std::min(owner.x + owner.width, s.x + s.width) - std::max(owner.x, s.x);
    const long long h = std::min(owner.y + owner.height, s.y + s.height) - std::max(owner.y, s.y);
    // Rectangles apart on both axes give two negative spans, whose product would pass for an area:
    // -10 * -10 = 100.
    if (w <= 0 || h <= 0) continue;
    // On equal areas the earlier screen stays chosen.
    if (w * h > bestArea) {
      bestArea = w * h;
      best = i;
    }
  }
  return best;
}

PixelRect keptOnScreen(const PixelRect& frame, const PixelRect& screen) {
  const auto kept = [](int start, int size, int screenStart, int screenSize) {
    // The far edge is corrected first so that the near edge wins. On a screen from 0 to 1920,
    // start 1800 with size 400 gives 1520; size 2000 gives -80, then 0.
    if (start + size > screenStart + screenSize) start = screenStart + screenSize - size;
    return std::max(start, screenStart);
  };
  return PixelRect{kept(frame.x, frame.width, screen.x, screen.width), kept(frame.y, frame.height, screen.y, screen.height),
                   frame.width, frame.height};
}

}  // namespace tev::services
