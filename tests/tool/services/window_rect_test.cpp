/*
 * Checks the rules that put a window back where it was saved. Sizes are saved in twips, 15 to a
 * pixel here, while the desktop's edges are given in pixels. placeWindow applies the rules to a
 * designed window; placeClientArea applies them to the outer frame and converts to and from the
 * client area, which takeFrameRect turns back into a saved frame. The last tests cover keeping a
 * frame on a screen, choosing that screen, and the slot names.
 */
#include "tool/services/config/window_rect.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>
#include <vector>

namespace tev::services {
namespace {

// Desktop edges in pixels, unlike the twips of the rectangles they are compared with.
constexpr double kRight = 1920;
constexpr double kBottom = 1080;
const TwipsGeometry kDesigned{600, 450, 6000, 4500};

struct PlaceCase {
  const char* name;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
  WindowRect stored;
  // A window with a fixed border takes its place from the slot but not its size.
  bool sizable;
  TwipsGeometry placed;
};

class PlaceWindow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceWindow, Rules) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(placeWindow(c.stored, kDesigned, c.sizable, kRight, kBottom), c.placed);
}

// The left edge must lie more than 50 pixels inside the desktop: 1870 + 50 reaches 1920 and gives
// 0, while 1869 is kept. The bottom must lie above the desktop's: 1000 + 80 reaches 1080, so the
// top becomes 0. A stored 0 or negative coordinate counts as not saved and leaves the designed
// one. A stored size is used when larger than the designed one, so 3000 x 2000 leaves 6000 x 4500.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceWindow,
    ::testing::Values(
        PlaceCase{"NothingSavedKeepsTheDesign", {0, 0, 0, 0}, true, kDesigned},
        PlaceCase{"SavedPlaceAndLargerSize", {1500, 1200, 9000, 7000}, true, {1500, 1200, 9000, 7000}},
        PlaceCase{"LeftWithinFiftyPixelsOfTheRightEdge", {1870 * 15, 1200, 0, 0}, true, {0, 1200, 6000, 4500}},
        PlaceCase{"LeftJustInside", {1869 * 15, 1200, 0, 0}, true, {1869 * 15, 1200, 6000, 4500}},
        PlaceCase{"BottomBelowTheDesktop", {1500, 1000 * 15, 0, 80 * 15}, true, {1500, 0, 6000, 4500}},
        PlaceCase{"TopZeroWithValidBottomKeepsDesignedTop", {1500, 0, 0, 4500}, true, {1500, 450, 6000, 4500}},
        PlaceCase{"NegativeLeftKeepsDesignedLeft", {-300, 1200, 0, 0}, true, {600, 1200, 6000, 4500}},
        PlaceCase{"FixedBorderKeepsDesignedSize", {1500, 1200, 9000, 7000}, false, {1500, 1200, 6000, 4500}},
        PlaceCase{"SmallerSizeNeverShrinks", {1500, 1200, 3000, 2000}, true, {1500, 1200, 6000, 4500}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rectangle of a minimised or maximised window is not its normal place, so it is saved as
// empty. Fractions are rounded, not cut: 30.6 becomes 31.
TEST(TakeWindowRect, MinimisedOrMaximisedIsZeros) {
  EXPECT_TRUE(takeWindowRect(false, true, 15, 30, 4500, 3000).isEmpty());
  EXPECT_TRUE(takeWindowRect(true, false, 15, 30, 4500, 3000).isEmpty());
  EXPECT_EQ(takeWindowRect(false, false, 15.4, 30.6, 4500, 3000), (WindowRect{15, 31, 4500, 3000}));
}

// Follows the zeros through the next start: an empty rectangle counts as nothing saved, so the
// design applies in full.
TEST(TakeWindowRect, MaximisedWindowReopensAsDesigned) {
  WindowRect saved = takeWindowRect(false, true, 0, 0, 28800, 16200);
  EXPECT_EQ(placeWindow(saved, kDesigned, true, kRight, kBottom), kDesigned);
}

// The frame a window manager puts around a window: a border of one pixel and a
// title bar of 20 on a desktop of 1366 x 768.
constexpr FrameMargins kFrame{1, 20, 1, 1};
constexpr double kSmallRight = 1366;
constexpr double kSmallBottom = 768;

// Lets the tables below speak in pixels although slots hold twips.
constexpr WindowRect frameTwips(int x, int y, int w, int h) { return WindowRect{x * 15, y * 15, w * 15, h * 15}; }

// The frame starts 1 pixel further left and 20 higher, and is 1 + 1 wider and 20 + 1 higher: 101,
// 40, 656 x 500 becomes 100, 20, 658 x 521. Saving uses that outer rectangle.
TEST(FrameGeometry, ClientAndFrameConvertBothWays) {
  const PixelRect client{101, 40, 656, 500};
  const PixelRect outer = frameOfClient(client, kFrame);
  EXPECT_EQ(outer, (PixelRect{100, 20, 658, 521}));
  EXPECT_EQ(clientOfFrame(outer, kFrame), client);
  EXPECT_EQ(takeFrameRect(false, false, client, kFrame), frameTwips(100, 20, 658, 521));
  EXPECT_TRUE(takeFrameRect(true, false, client, kFrame).isEmpty());
  EXPECT_TRUE(takeFrameRect(false, true, client, kFrame).isEmpty());
}

// One start of the program: the window manager shows the window's client area
// at `shown`, the slot places it, and the window is saved as it stands.
struct StartCase {
  const char* name;
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
  WindowRect stored;
  // The client area, without border and title bar, whereas stored and savedAfter describe the
  // outer frame.
  PixelRect shown;
  bool sizable;
  PixelRect frameAfter;  // where the outer frame is after the placement
  WindowRect savedAfter;
};

class FramePlacement : public ::testing::TestWithParam<StartCase> {};

// The result is checked twice, as a frame on the screen and as the rectangle saved from it, since
// an error in one conversion could hide in the other.
TEST_P(FramePlacement, PlacesTheOuterFrame) {
  const StartCase& c = GetParam();
  const PixelRect client = placeClientArea(c.stored, c.shown, kFrame, c.sizable, kSmallRight, kSmallBottom);
  EXPECT_EQ(frameOfClient(client, kFrame), c.frameAfter);
  EXPECT_EQ(takeFrameRect(false, false, client, kFrame), c.savedAfter);
}

// The rules act on the outer frame. 247 + 521 is 768, which touches the desktop's bottom, so the
// top becomes 0; 1316 + 50 is 1366, so the left becomes 0. Where the top is not taken from the
// slot, the shown one stays: a client area at 100 has its frame at 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramePlacement,
    ::testing::Values(
        // Saved where the window manager had put it, touching the bottom edge:
        // the bottom is not above the desktop's, so the frame goes to Top 0 with
        // its title bar on the screen (the client area 20 pixels lower).
        StartCase{"TouchingTheBottomEdgeGoesToTopZero", frameTwips(709, 247, 658, 521), {354, 267, 656, 500}, false,
                  {709, 0, 658, 521}, frameTwips(709, 0, 658, 521)},
        StartCase{"KeptPlaceComesBackExactly", frameTwips(709, 100, 658, 521), {354, 267, 656, 500}, false,
                  {709, 100, 658, 521}, frameTwips(709, 100, 658, 521)},
        StartCase{"LeftNearTheRightEdgeGoesToLeftZero", frameTwips(1316, 100, 658, 521), {354, 267, 656, 500}, false,
                  {0, 100, 658, 521}, frameTwips(0, 100, 658, 521)},
        StartCase{"NothingSavedKeepsTheWindowManagersPlace", {}, {354, 267, 656, 500}, false, {353, 247, 658, 521},
                  frameTwips(353, 247, 658, 521)},
        StartCase{"TopZeroSavedKeepsTheShownTop", frameTwips(709, 0, 658, 521), {354, 100, 656, 500}, false,
                  {709, 80, 658, 521}, frameTwips(709, 80, 658, 521)},
        StartCase{"FrameAboveTheScreenKeepsTheShownTop", frameTwips(709, -20, 658, 521), {354, 100, 656, 500}, false,
                  {709, 80, 658, 521}, frameTwips(709, 80, 658, 521)},
        StartCase{"SizableWindowGetsItsFrameSize", frameTwips(200, 100, 810, 621), {354, 100, 656, 500}, true,
                  {200, 100, 810, 621}, frameTwips(200, 100, 810, 621)},
        StartCase{"FixedWindowKeepsItsSize", frameTwips(200, 100, 810, 621), {354, 100, 656, 500}, false,
                  {200, 100, 658, 521}, frameTwips(200, 100, 658, 521)}),
    [](const auto& info) { return std::string(info.param.name); });

// Nine starts, each saving what the last one placed: a window that the rules
// let keep its place neither creeps nor grows.
TEST(FramePlacement, NineStartsKeepThePlace) {
  struct Case {
    const char* name;
    WindowRect first;
    bool sizable;
  };
  // The last row starts at 1 because a stored 0 would count as not saved and would not bring the
  // window back there.
  for (const Case& c : {Case{"fixed", frameTwips(709, 100, 658, 521), false},
                        Case{"sizable", frameTwips(709, 100, 800, 600), true},
                        Case{"one pixel from the top left corner", frameTwips(1, 1, 658, 521), false}}) {
    WindowRect slot = c.first;
    for (int start = 0; start < 9; ++start) {
      const PixelRect client =
          placeClientArea(slot, {354, 267, 656, 500}, kFrame, c.sizable, kSmallRight, kSmallBottom);
      // The saved frame feeds the next start, so an error of one margin per start would grow
      // ninefold by the end.
      slot = takeFrameRect(false, false, client, kFrame);
    }
    EXPECT_EQ(slot.left, c.first.left) << c.name;
    EXPECT_EQ(slot.top, c.first.top) << c.name;
    EXPECT_EQ(slot.width, c.first.width) << c.name;
    EXPECT_EQ(slot.height, c.first.height) << c.name;
  }
}

// A placed window is kept wholly on one screen: moved by as little as it
// takes, its start (title bar, left edge) kept in sight when it is larger
// than the screen.
TEST(ScreenKeeping, AFrameIsMovedWhollyOntoTheScreen) {
  // The second screen does not begin at 0, which shows that the limits are taken from the screen's
  // own origin.
  const PixelRect screen{0, 0, 1366, 768};
  const PixelRect second{1366, 0, 1024, 768};
  struct Row {
    const char* name;
    PixelRect frame;
    PixelRect onto;
    PixelRect kept;
  };
  // A frame past an edge is moved back by the overshoot: a height of 380 on 768 gives the top 388,
  // and a width of 300 on 1366 gives the left 1066. When the frame is larger than the screen, both
  // edges cannot fit and the left and top win, so 1500 x 900 goes to 0, 0.
  const Row rows[] = {
      {"inside stays", {100, 50, 737, 540}, screen, {100, 50, 737, 540}},
      {"centred on an owner at the left edge", {-61, 120, 737, 540}, screen, {0, 120, 737, 540}},
      {"saved low: bottom below 768", {200, 500, 480, 380}, screen, {200, 388, 480, 380}},
      {"off the right edge", {1300, 10, 300, 200}, screen, {1066, 10, 300, 200}},
      {"above the top", {10, -30, 300, 200}, screen, {10, 0, 300, 200}},
      {"wider and higher than the screen", {-10, 40, 1500, 900}, screen, {0, 0, 1500, 900}},
      {"onto a second screen on the right", {1300, 700, 400, 300}, second, {1366, 468, 400, 300}},
  };
  for (const Row& r : rows) EXPECT_EQ(keptOnScreen(r.frame, r.onto), r.kept) << r.name;
}

TEST(ScreenKeeping, TheScreenThatHoldsMostOfTheOwner) {
  const PixelRect screens[] = {{0, 0, 1366, 768}, {1366, 0, 1024, 768}};
  struct Row {
    const char* name;
    PixelRect owner;
    std::size_t screen;
  };
  // The widths decide here: an owner at 1266 with a width of 400 has 100 pixels on the first
  // screen and 300 on the second. At 1066 it is the other way round.
  const Row rows[] = {
      {"wholly on the first", {100, 100, 400, 300}, 0},
      {"wholly on the second", {1500, 100, 400, 300}, 1},
      {"mostly on the second", {1266, 100, 400, 300}, 1},
      {"mostly on the first", {1066, 100, 400, 300}, 0},
      {"on none: the fallback", {-900, -900, 100, 100}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(screenHoldingMost(r.owner, screens, 2), r.screen) << r.name;
  // Without overlap the last argument is returned; left out, it is 0, as in the table's last row.
  EXPECT_EQ(screenHoldingMost({-900, -900, 100, 100}, screens, 2, 1), 1u) << "the fallback given";
}

// Slot 16 lies within the numbers but has no name, so 0 to 24 hold 24 usable slots. Numbers
// outside that range give an empty name instead of failing.
TEST(WindowSlots, NamesAndOrder) {
  EXPECT_EQ(windowSlotName(0), "Main");
  EXPECT_EQ(windowSlotName(16), "");
  EXPECT_EQ(windowSlotName(24), "FFT");
  EXPECT_EQ(windowSlotName(25), "");
  EXPECT_EQ(windowSlotName(-1), "");
  EXPECT_EQ(windowSlotName(static_cast<std::int32_t>(WindowSlot::CCLinkMon)), "CCLinkMon");
  // The order is a list of slot numbers; the set shows that none is repeated or missing and that
  // 16 is left out.
  const auto& order = windowSlotOrder();
  std::set<std::int32_t> unique(order.begin(), order.end());
  EXPECT_EQ(unique.size(), 24u);
  EXPECT_EQ(unique.count(16), 0u);
  std::vector<std::string> names;
  for (std::int32_t slot : order) names.emplace_back(windowSlotName(slot));
  EXPECT_EQ(names[5], "TermCom");
  EXPECT_EQ(names[6], "TermST");
  EXPECT_EQ(names[11], "TableView");
}

}  // namespace
}  // namespace tev::services
