#pragma once
// Saved window rectangles: 25 slots, one per tool window, and the rules that
// place a window from its slot while keeping it on the desktop.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tev::services {

// Left, Top, Width and Height in twips (1/1440 inch). All four 0: nothing saved,
// the window keeps its designed place and size.
struct WindowRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  bool isEmpty() const { return left == 0 && top == 0 && width == 0 && height == 0; }
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

inline constexpr std::size_t kWindowSlotCount = 25;
using WindowRects = std::array<WindowRect, kWindowSlotCount>;

// The slots; each is stored under a sub-key of the same name. Slots 2
// (TermDebug) and 5 (OscilloA) belong to no window and are carried through
// unchanged; slot 16 has no sub-key and is never read or written.
enum class WindowSlot : std::int32_t {
  Main = 0,
  Term = 1,
  TermDebug = 2,
  TermMon = 3,
  TermParam = 4,  // frmTermParam and frmTermParamEx
  OscilloA = 5,
  OscilloB = 6,
  OscilloC = 7,
  ParamView = 8,
  ParamMon = 9,
  IOMon = 10,
  AxisMon = 11,
  AlarmMon = 12,
  SetParam = 13,
  SetTable = 14,
  SetIO = 15,
  Unused = 16,
  OpeOpe = 17,
  TableView = 18,
  IOView = 19,
  Backup = 20,
  TermST = 21,
  TermCom = 22,
  CCLinkMon = 23,
  FFT = 24,  // frmFFT and frmFRA
};

// The sub-key name of a slot ("" for slot 16 and for numbers outside 0..24).
std::string_view windowSlotName(std::int32_t slot);
// The 24 named slots in the order in which they are read and written.
const std::array<std::int32_t, 24>& windowSlotOrder();

// Screen pixels per twip: 15 twips make one pixel at 96 dots per inch.
inline constexpr double kTwipsPerPixel = 15.0;

// A window's current place and size in twips.
struct TwipsGeometry {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const TwipsGeometry&, const TwipsGeometry&) = default;
};

// Where a window goes when placed from `stored`, given where it is now, whether
// its border is sizable and the desktop's right and bottom edges in pixels:
//   - Left: the stored Left when it is above 0 and its pixel value + 50 lies left
//     of the desktop's right edge; 0 when it would start within 50 pixels of that
//     edge or beyond; otherwise unchanged.
//   - Top: the stored Top when above 0 and the stored bottom edge lies above the
//     desktop's bottom edge; 0 when the bottom edge would not; otherwise unchanged.
//   - Width and Height (sizable windows only): the stored value when it is above
//     0 and larger than the current one. A saved size never shrinks a window.
TwipsGeometry placeWindow(const WindowRect& stored, TwipsGeometry current, bool sizable, double desktopRightPx,
                          double desktopBottomPx, double twipsPerPixel = kTwipsPerPixel);

// The rectangle to keep for a window: zeros while it is minimised or maximised,
// else its place and size rounded to whole twips.
WindowRect takeWindowRect(bool minimized, bool maximized, double left, double top, double width, double height);

// A rectangle on the screen in pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The window manager's frame around a window's client area, in pixels: the
// borders and, at the top, the title bar.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

PixelRect frameOfClient(const PixelRect& client, const FrameMargins& frame);
PixelRect clientOfFrame(const PixelRect& outer, const FrameMargins& frame);

// A saved rectangle is the window's outer frame: the place where the frame
// (title bar included) starts and the frame's size. These two convert between
// that and the client area a toolkit moves and sizes, so that a window comes
// back exactly where it was and Left 0 / Top 0 keep the title bar on the screen.
//
// The slot for a window whose client area is `client` inside `frame`.
WindowRect takeFrameRect(bool minimized, bool maximized, const PixelRect& client, const FrameMargins& frame);
// Where the client area goes when the window's frame is placed from `stored`
// by placeWindow()'s rules (twips at 15 a pixel).
PixelRect placeClientArea(const WindowRect& stored, const PixelRect& client, const FrameMargins& frame, bool sizable,
                          double desktopRightPx, double desktopBottomPx);

// A window the program places (from its slot, or centred on its owner) is kept
// wholly on one screen: the one that holds the largest part of its owner (of
// the window itself when it has none).
//
// The index in `screens` of the screen that holds the largest part of `owner`;
// `fallback` when none holds any of it.
std::size_t screenHoldingMost(const PixelRect& owner, const PixelRect* screens, std::size_t count,
                              std::size_t fallback = 0);
// `frame` moved by as little as it takes to lie wholly inside `screen`. A frame
// wider (higher) than the screen starts at its left (top) edge, so that the
// title bar and the window's beginning stay in sight.
PixelRect keptOnScreen(const PixelRect& frame, const PixelRect& screen);

}  // namespace tev::services
