#include "tool/services/config/window_rect.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>
#include <vector>

namespace tev::services {
namespace {

constexpr double kRight = 1920;
constexpr double kBottom = 1080;
const TwipsGeometry kDesigned{600, 450, 6000, 4500};

struct PlaceCase {
  const char* name;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
  WindowRect stored;
  bool sizable;
  TwipsGeometry placed;
};

class PlaceWindow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceWindow, Rules) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(placeWindow(c.stored, kDesigned, c.sizable, kRight, kBottom), c.placed);
}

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

TEST(TakeWindowRect, MinimisedOrMaximisedIsZeros) {
  EXPECT_TRUE(takeWindowRect(false, true, 15, 30, 4500, 3000).isEmpty());
  EXPECT_TRUE(takeWindowRect(true, false, 15, 30, 4500, 3000).isEmpty());
  EXPECT_EQ(takeWindowRect(false, false, 15.4, 30.6, 4500, 3000), (WindowRect{15, 31, 4500, 3000}));
}

TEST(TakeWindowRect, MaximisedWindowReopensAsDesigned) {
  WindowRect saved = takeWindowRect(false, true, 0, 0, 28800, 16200);
  EXPECT_EQ(placeWindow(saved, kDesigned, true, kRight, kBottom), kDesigned);
}

TEST(WindowSlots, NamesAndOrder) {
  EXPECT_EQ(windowSlotName(0), "Main");
  EXPECT_EQ(windowSlotName(16), "");
  EXPECT_EQ(windowSlotName(24), "FFT");
  EXPECT_EQ(windowSlotName(25), "");
  EXPECT_EQ(windowSlotName(-1), "");
  EXPECT_EQ(windowSlotName(static_cast<std::int32_t>(WindowSlot::CCLinkMon)), "CCLinkMon");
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
