// The oscilloscope test window's model: the listing on mouse down, move and
// up, the line it draws, and the picture's size on a resize.

#include "tool/scope/osc_test_model.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tev::scope {
namespace {

// Drives the window's model with plain points and sizes. A press fixes the start of the line,
// moves pull its end along while the button is held, and a release updates the listing but not the
// line. The resize cases check that the picture keeps the margins taken at Load.
TEST(OscTestModel, BeforeAnyDragTheLineIsAtTheOrigin) {
  OscTestModel m;
  EXPECT_EQ(m.lineFrom(), (OscTestPoint{0, 0}));
  EXPECT_EQ(m.lineTo(), (OscTestPoint{0, 0}));
  EXPECT_EQ(m.txtDebugMsg(), "");
}

TEST(OscTestModel, MoveWithoutAButtonChangesNothing) {
  OscTestModel m;
  EXPECT_FALSE(m.mouseMove({30, 40}));
  EXPECT_EQ(m.lineTo(), (OscTestPoint{0, 0}));
  EXPECT_EQ(m.txtDebugMsg(), "");
}

TEST(OscTestModel, DownMoveUpGiveTheListings) {
  OscTestModel m;
  m.mouseDown({10, 20});
  EXPECT_EQ(m.txtDebugMsg(), "mdX= 10\r\nmdY= 20\r\nX= 10\r\nY= 20\r\nmuX= 0\r\nmuY= 0\r\n");
  // mouseMove returns true only between press and release; before and after that it returns false
  // and leaves the line alone.
  EXPECT_TRUE(m.mouseMove({40, -5}));
  // A number that is not negative has a blank where the minus sign would stand, hence "= 40" but
  // "=-5".
  EXPECT_EQ(m.txtDebugMsg(), "mdX= 10\r\nmdY= 20\r\nfOWnwX= 40\r\nfOWnwY=-5\r\nmuX= 0\r\nmuY= 0\r\n");
  EXPECT_EQ(m.lineFrom(), (OscTestPoint{10, 20}));
  EXPECT_EQ(m.lineTo(), (OscTestPoint{40, -5}));
  m.mouseUp({45, 50});
  // The mu pair stays 0 until the release, which also brings back the X and Y labels in place of
  // the move's.
  EXPECT_EQ(m.txtDebugMsg(), "mdX= 10\r\nmdY= 20\r\nX= 45\r\nY= 50\r\nmuX= 45\r\nmuY= 50\r\n");
  // The line stays where the last move left it.
  EXPECT_EQ(m.lineTo(), (OscTestPoint{40, -5}));
  EXPECT_FALSE(m.mouseMove({60, 60}));
  EXPECT_EQ(m.lineTo(), (OscTestPoint{40, -5}));
}

struct ResizeCase {
  const char* name;
  OscTestSize window;
  OscTestSize picture;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class OscTestResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(OscTestResize, PictureFollowsTheWindow) {
  OscTestModel m;
  m.Load({400, 300}, {320, 240});  // margins 80 and 60
  EXPECT_EQ(m.Resize(GetParam().window), GetParam().picture);
}

// Each side is the window less its margin, held at 0 on its own: 50 x 70 gives 50 - 80 = -30, so
// 0, and 70 - 60 = 10.
INSTANTIATE_TEST_SUITE_P(Table, OscTestResize,
                         ::testing::Values(ResizeCase{"Larger", {500, 400}, {420, 340}},
                                           ResizeCase{"SameAsLoad", {400, 300}, {320, 240}},
                                           ResizeCase{"ExactlyTheMargins", {80, 60}, {0, 0}},
                                           ResizeCase{"SmallerThanTheMargins", {50, 70}, {0, 10}},
                                           ResizeCase{"Minimised", {0, 0}, {0, 0}}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::scope
