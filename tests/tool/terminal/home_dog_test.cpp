// The home-dog classifier: the shown bounds (rounded) and the mark of the
// measured value against the unrounded limits.

#include <gtest/gtest.h>

#include "tool/terminal/home_dog.h"

namespace tev::terminal {
namespace {

// Checks classifyHomeDog, which takes a measured value d and a reference r and returns two rounded
// bounds and a colour mark. One table drives the marks at and around each limit, and a second list
// checks the bounds. base12 selects the upper factor, 0.4 when true and 0.7 when false.
struct Case {
  const char* name;
  std::int32_t d;
  std::int32_t r;
  bool base12;
  DogMark mark;
};

// For r 1000 the limits are 50, 100, 400 and 450. The window includes its start and excludes its
// end, and exactly 450 is unmarked although both neighbours are marked. For r 8192 the real lower
// limit is 819.2, so 819 is Yellow even though the shown bound is 819. With r 0 all limits fall on
// 0, so 0 is unmarked and 1 is Red.
constexpr Case kCases[] = {
    {"r 1000, below the red limit", 49, 1000, true, DogMark::Red},
    {"r 1000, on the red limit", 50, 1000, true, DogMark::Yellow},
    {"r 1000, just below the window", 99, 1000, true, DogMark::Yellow},
    {"r 1000, window start", 100, 1000, true, DogMark::None},
    {"r 1000, window end", 399, 1000, true, DogMark::None},
    {"r 1000, upper band start", 400, 1000, true, DogMark::Yellow},
    {"r 1000, upper band end", 449, 1000, true, DogMark::Yellow},
    {"r 1000, exactly the band's top", 450, 1000, true, DogMark::None},
    {"r 1000, above the band", 451, 1000, true, DogMark::Red},
    {"k 0.7, window end", 699, 1000, false, DogMark::None},
    {"k 0.7, upper band start", 700, 1000, false, DogMark::Yellow},
    {"k 0.7, upper band end", 749, 1000, false, DogMark::Yellow},
    {"k 0.7, exactly the band's top", 750, 1000, false, DogMark::None},
    {"k 0.7, above the band", 751, 1000, false, DogMark::Red},
    {"r 8192, shown lower bound below the real one", 819, 8192, true, DogMark::Yellow},
    {"r 8192, shown upper bound above the real one", 3277, 8192, true, DogMark::Yellow},
    {"r 8192, inside", 820, 8192, true, DogMark::None},
    {"r 0, d 0", 0, 0, true, DogMark::None},
    {"r 0, d 1", 1, 0, true, DogMark::Red},
    {"r 0, d 0, k 0.7", 0, 0, false, DogMark::None},
};

TEST(HomeDog, MarksAgainstTheUnroundedLimits) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classifyHomeDog(c.d, c.r, c.base12).mark, c.mark);
  }
}

// r 5 is the half case: its lower bound 0.5 must show as 1, where rounding half to even would give
// 0.
TEST(HomeDog, ShowsTheBoundsRoundedHalfUp) {
  struct Bounds {
    std::int32_t r;
    bool base12;
    std::int32_t lower, upper;
  };
  for (const Bounds& b : {Bounds{1000, true, 100, 400}, Bounds{1000, false, 100, 700}, Bounds{8192, true, 819, 3277},
                          Bounds{8192, false, 819, 5734}, Bounds{0, true, 0, 0}, Bounds{5, true, 1, 2}}) {
    // The measured value is 0 throughout because the mark is not looked at here.
    const HomeDogCheck check = classifyHomeDog(0, b.r, b.base12);
    EXPECT_EQ(check.lower, b.lower) << b.r;
    EXPECT_EQ(check.upper, b.upper) << b.r;
  }
}

}  // namespace
}  // namespace tev::terminal
