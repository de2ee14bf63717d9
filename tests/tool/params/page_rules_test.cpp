// The servo-gain and filter pages' rules without widgets: the enabling rule
// of #110, the enable boxes of #98, the presets and the slider steps.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "tool/params/filter_page_model.h"
#include "tool/params/servo_page_model.h"

namespace tev::params {
namespace {

// Checks the rules behind the servo and filter pages as plain functions, with tables of inputs and
// expected results. Servo cases turn a value of #110 into the set of usable rows and compare it
// with a set built by the small helpers, so a failure shows missing and surplus rows together.
// Filter cases do the same for the preset pairs, the bits of #98 and the slider steps.
std::set<int> usableRows(std::int32_t p110) {
  const ServoEnables e = servoEnables(p110);
  std::set<int> rows;
  for (int r = 0; r < kServoRows; ++r) {
    if (e.usable(r)) rows.insert(r);
  }
  return rows;
}

// Both ends are included: range(14, 16) gives 14, 15 and 16. It is empty when from exceeds to.
std::set<int> range(int from, int to) {
  std::set<int> s;
  for (int r = from; r <= to; ++r) s.insert(r);
  return s;
}

// A union, so overlapping sources do no harm.
std::set<int> join(std::initializer_list<std::set<int>> sources) {
  std::set<int> s;
  for (const auto& p : sources) s.insert(p.begin(), p.end());
  return s;
}

TEST(ServoEnablingRule, RowsByTheBitsOf110) {
  const std::set<int> always = {0, 1, 17};
  struct Case {
    const char* name;
    std::int32_t p110;
    std::set<int> usable;
  };
  // In the names, m is the low two bits of the value. For 11, binary 1011, m is 3, bit 2 is clear
  // and bit 3 set: rows 2 and 5 stay usable, rows 3, 4, 6 and 7 need bit 2 and drop out, and rows
  // 9 and 12 come in through bit 3.
  const Case cases[] = {
      {"m = 0: only rows 0, 1 and 17", 0, always},
      {"m = 0 with bits 2 and 3: the frames stay off", 0xC, always},
      {"m = 1: the third frame", 1, join({always, range(14, 16)})},
      {"m = 1 with bit 3: rows 9 and 12 stay in a frame that is off", 9, join({always, range(14, 16)})},
      {"6: m = 2, bit 2 set, bit 3 clear", 6, join({always, range(2, 7), range(14, 16)})},
      {"2: m = 2, bit 2 clear", 2, join({always, {2, 5}, range(14, 16)})},
      {"11: m = 3, bit 2 clear, bit 3 set", 11, join({always, {2, 5}, range(8, 16)})},
      {"15: everything", 15, range(0, 17)},
      {"7: m = 3 without bit 3: rows 9 and 12 off", 7, join({always, range(2, 8), {10, 11}, range(13, 16)})},
  };
  for (const Case& c : cases) EXPECT_EQ(usableRows(c.p110), c.usable) << c.name;
  const ServoEnables six = servoEnables(6);
  EXPECT_FALSE(six.frames[2]) << "fSrv(2) off for m = 2";
  EXPECT_TRUE(six.frames[1]);
  EXPECT_TRUE(six.frames[3]);
}

TEST(ServoEnablingRule, GroupsAndFrames) {
  for (int row = 0; row < kServoRows; ++row) {
    EXPECT_EQ(servoGroupOf(row), row <= 1 ? kPageServo : kServoSecondGroup) << row;
  }
  // The rows sit at the frames' edges: 7 is the last row of frame 1 and 8 the first of frame 2, so
  // a boundary shifted by one fails.
  EXPECT_EQ(servoFrameOf(1), 0);
  EXPECT_EQ(servoFrameOf(7), 1);
  EXPECT_EQ(servoFrameOf(8), 2);
  EXPECT_EQ(servoFrameOf(16), 3);
  EXPECT_EQ(servoFrameOf(17), 4);
}

TEST(FilterRules, PresetsOfThePair) {
  struct Case {
    std::int32_t low;
    std::int32_t high;
    std::int32_t preset;
  };
  // Both numbers must match exactly and in order: 30 and 121 miss preset 1 by one, and the swapped
  // 80 and 20 match nothing. -1 means no preset.
  for (const Case c : {Case{20, 80, 0}, Case{30, 120, 1}, Case{30, 121, -1}, Case{40, 160, 2}, Case{999, 1000, 3},
                       Case{80, 20, -1}, Case{0, 0, -1}}) {
    EXPECT_EQ(presetOf(c.low, c.high), c.preset) << c.low << "," << c.high;
  }
}

TEST(FilterRules, EnableBoxesOf98) {
  struct Case {
    const char* name;
    std::int32_t p98;
    std::array<bool, kFilterFrames> frames;
    bool total;
  };
  // 0xA70000 is the sum of 0x10000, 0x20000, 0x40000, 0x200000 and 0x800000, one bit for each
  // frame that can be switched. The total follows the first four frames and ignores the last two.
  const Case cases[] = {
      {"nothing on: only the filter of #26", 0, {false, false, false, false, true, false}, false},
      {"only 0x800000: the total stays off", 0x800000, {false, false, false, false, true, true}, false},
      {"notch 1", 0x10000, {true, false, false, false, true, false}, true},
      {"the pair", 0x40000, {false, false, true, false, true, false}, true},
      {"Fb filter", 0x200000, {false, false, false, true, true, false}, true},
      {"all", 0xA70000, {true, true, true, true, true, true}, true},
  };
  for (const Case& c : cases) {
    const FilterEnables e = filterEnables(c.p98);
    EXPECT_EQ(e.frames, c.frames) << c.name;
    EXPECT_EQ(e.total, c.total) << c.name;
    EXPECT_EQ(e.presets, c.frames[2]) << c.name;
    EXPECT_FALSE(e.checked[4]) << c.name << ": there is no chkFilter(4)";
  }
}

TEST(FilterRules, SliderStepsRoundHalvesToEven) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::int32_t tick;
    std::int32_t small;
    std::int32_t large;
  };
  // The steps come from the maximum, not the span: 100 to 5000 gives a tick of 500, not 490. Tick
  // and large step are a tenth and the small step a twentieth, with halves going to the even
  // neighbour.
  const Case cases[] = {
      {"5000", 100, 5000, 500, 250, 500},
      {"25: 2.5 goes to 2, 1.25 to 1", 1, 25, 2, 1, 2},
      {"35: 3.5 goes to 4, 1.75 to 2", 0, 35, 4, 2, 4},
      {"50: 2.5 goes to 2", 0, 50, 5, 2, 5},
      {"30: 1.5 goes to 2", 0, 30, 3, 2, 3},
      {"5: 0.5 goes to 0, 0.25 to 0", 0, 5, 0, 0, 0},
      {"the full 32-bit range", kMin, kMax, 214748365, 107374182, 214748365},
  };
  for (const Case& c : cases) {
    const SliderSteps s = filterSliderSteps(c.min, c.max);
    EXPECT_EQ(s.minimum, c.min) << c.name;
    EXPECT_EQ(s.maximum, c.max) << c.name;
    EXPECT_EQ(s.tick, c.tick) << c.name;
    EXPECT_EQ(s.small, c.small) << c.name;
    EXPECT_EQ(s.large, c.large) << c.name;
  }
}

}  // namespace
}  // namespace tev::params
