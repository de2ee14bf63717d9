#include "tool/ui/twips.h"

#include <gtest/gtest.h>

namespace tev::ui {
namespace {

struct LengthCase {
  const char* name;
  std::int32_t twips;
  int pixels;
};

TEST(Twips, LengthsRoundToTheNearestPixel) {
  const LengthCase cases[] = {
      {"zero", 0, 0},          {"one pixel", 15, 1},      {"just under half", 7, 0},
      {"half rounds up", 8, 1}, {"a window", 4680, 312},  {"negative", -30, -2},
      {"odd twips", 1215, 81},
  };
  for (const auto& c : cases) EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.name;
}

TEST(Twips, PixelsBackToTwips) {
  EXPECT_EQ(pixelsToTwips(0), 0);
  EXPECT_EQ(pixelsToTwips(312), 4680);
  EXPECT_EQ(pixelsToTwips(-2), -30);
}

TEST(Twips, RectanglesThatTouchInTwipsTouchInPixels) {
  // Two controls of 100 twips side by side: each rounds its edges, so the gap
  // and overlap that rounding sizes one by one would make do not appear.
  const QRect a = twipsRect(0, 0, 100, 100);
  const QRect b = twipsRect(100, 0, 100, 100);
  EXPECT_EQ(a.x() + a.width(), b.x());
  EXPECT_EQ(twipsRect(120, 240, 1215, 375), QRect(8, 16, 81, 25));
}

TEST(Twips, SizeAndPoint) {
  EXPECT_EQ(twipsSize(4680, 2130), QSize(312, 142));
  EXPECT_EQ(twipsPoint(150, 300), QPoint(10, 20));
}

}  // namespace
}  // namespace tev::ui
