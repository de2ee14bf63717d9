// The filter panel without widgets: the number conversions, the table and
// the boxes, the clamps of the box set, the current set online and offline,
// and the reading of the ten parameters with a refused read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/tuning/filter_fakes.h"
#include "tool/tuning/filter_numbers.h"
#include "tool/tuning/filter_panel.h"

namespace tev::tuning {
namespace {

using testing::FakeFilterLink;
using testing::RecordingBusy;

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text that is no number, and a
// number beyond 32 bits such as 3000000000, give the second argument; -7 serves here because no
// row yields it otherwise.
TEST(FilterNumbers, WholeNumbersOfTexts) {
  struct Row {
    const char* name;
    const char* text;
    std::int32_t expected;
  };
  const Row rows[] = {
      {"plain", "1500", 1500},        {"half down to even", "2.5", 2},   {"half up to even", "3.5", 4},
      {"negative half", "-2.5", -2},  {"below half", "14.49", 14},       {"above half", "15.5", 16},
      {"not a number", "abc", -7},    {"empty", "", -7},                 {"too large", "3000000000", -7},
      {"largest", "2147483647", 2147483647}, {"blanks", " 20 ", 20},
  };
  for (const Row& row : rows) EXPECT_EQ(wTextToLong(row.text, -7), row.expected) << row.name;
}

// The box is passed by reference and rewritten to the value used, so both the result and the text
// are checked. Clamping applies to numbers only: the fallback goes through as it is, -1 below the
// minimum of 50 and 1 below the minimum of 10.
TEST(FilterNumbers, ClampOfABox) {
  struct Row {
    const char* name;
    const char* text;
    float fallback, min, max;
    float value;
    const char* shown;
  };
  const Row rows[] = {
      {"above the upper limit", "2000", -1, 50, 1500, 1500, "1500"},
      {"below the lower limit", "20", -1, 50, 1500, 50, "50"},
      {"inside", "612.5", -1, 50, 1500, 612.5f, "612.5"},
      {"not a number: the default, unclamped", "abc", -1, 50, 1500, -1, "-1"},
      {"a Q box that is not a number", "abc", 1, 10, 500, 1, "1"},
  };
  for (const Row& row : rows) {
    std::string box = row.text;
    EXPECT_EQ(fClampBoxValue(box, row.fallback, row.min, row.max), row.value) << row.name;
    EXPECT_EQ(box, row.shown) << row.name;
  }
}

class FilterPanelTest : public ::testing::Test {
 protected:
  void setTable(std::initializer_list<std::pair<std::int32_t, std::int32_t>> values) {
    for (auto [no, v] : values) panel.setValue(no, v);
  }
  model::ValueTables values;
  FakeFilterLink link;
  RecordingBusy busy;
  FilterPanel panel{values, link, busy};
};

TEST_F(FilterPanelTest, AllEnableBitsCheckEveryFilterAndNoneDisablesTheirBoxes) {
  // 0x00270000 is the sum of 0x10000, 0x20000, 0x40000 and 0x200000, the enable bits of filters 0
  // to 3. Box 8 shows #98 itself as a decimal number.
  setTable({{20, 600}, {21, 150}, {22, 800}, {23, 200}, {24, 100}, {25, 1000}, {27, 900}, {2, 30},
            {98, 0x00270000}, {1, 5}});
  panel.vParamTableToText();
  for (int k = 0; k < kFilterCount; ++k) EXPECT_TRUE(panel.cbFilter(k)) << k;
  for (int box = 0; box < 8; ++box) EXPECT_TRUE(panel.boxEnabled(box)) << box;
  EXPECT_EQ(panel.txtPrm, (std::array<std::string, kParamBoxes>{"600", "150", "800", "200", "100", "1000", "900",
                                                                 "30", std::to_string(0x00270000)}));
  EXPECT_EQ(panel.txtServoRigid, "5");

  panel.setValue(98, 0);
  panel.vParamTableToText();
  for (int k = 0; k < kFilterCount; ++k) EXPECT_FALSE(panel.cbFilter(k)) << k;
  for (int box = 0; box <= 6; ++box) EXPECT_FALSE(panel.boxEnabled(box)) << box;
  EXPECT_TRUE(panel.boxEnabled(7)) << "the velocity-loop box has no check box";
}

TEST_F(FilterPanelTest, ACheckBoxClickEnablesItsBoxesAndAutoShowsTheRigidity) {
  panel.cbFilterClick(2, true);
  EXPECT_TRUE(panel.boxEnabled(4));
  EXPECT_TRUE(panel.boxEnabled(5));
  EXPECT_FALSE(panel.boxEnabled(6));
  EXPECT_FALSE(panel.servoRigidShown());
  panel.cbServoRigidAutoClick(true);
  EXPECT_TRUE(panel.servoRigidShown());
  panel.cbServoRigidAutoClick(false);
  EXPECT_FALSE(panel.servoRigidShown());
}

TEST_F(FilterPanelTest, TextsToTheTableKeepOtherBitsAndTakeWholeNumberDefaults) {
  setTable({{98, 0x12345678}, {1, 4}});
  panel.cbFilterClick(0, true);
  panel.cbFilterClick(3, true);
  // Box 8 is spoilt as well, yet #98 still comes out right: it is built from its old table value
  // and the check boxes, not from its text.
  for (std::string& box : panel.txtPrm) box = "abc";
  panel.txtServoRigid = "9";
  panel.vTextToParamTable();
  // Clearing the enable bits in 0x12345678 leaves 0x12105678, and adding those of filters 0 and 3
  // gives 0x12315678.
  const std::int32_t expectedBits = (0x12345678 & ~kAllFilterEnableBits) | 0x10000 | 0x200000;
  EXPECT_EQ(panel.value(98), expectedBits) << "only the four enable bits follow the check boxes";
  // These defaults replace text that is no number, also in the boxes of filters 1 and 2, which are
  // unchecked. They are not the fallbacks of vGetBoxFilterSet(), which gives -1 for such a
  // frequency.
  const std::vector<std::int32_t> expected{1500, 500, 1500, 500, 999, 1000, 1000, 20};
  for (std::size_t box = 0; box < expected.size(); ++box) {
    EXPECT_EQ(panel.value(udFilterParamTable[box].number), expected[box]) << "box " << box;
  }
  EXPECT_EQ(panel.value(1), 4) << "#1 is not taken from its box";

  panel.txtPrm[0] = "5000";
  panel.txtPrm[7] = "2.5";
  panel.vTextToParamTable();
  EXPECT_EQ(panel.value(20), 5000) << "no clamping";
  EXPECT_EQ(panel.value(2), 2) << "halves to even";
}

TEST_F(FilterPanelTest, TheBoxSetIsClampedAndShownClamped) {
  for (int k = 0; k < kFilterCount; ++k) panel.cbFilterClick(k, true);
  // The Q boxes hold hundredths, so "50" means 0.5. Numbers are pulled to the nearest limit: 2000
  // to 1500, 20 to 50, and 412.6 to 400. The "abc" in box 4 yields -1, the same value a filter
  // that is off has, although its check box does not change.
  panel.txtPrm = {"2000", "abc", "20", "50", "abc", "500", "70", "412.6", "0"};
  const FilterSet set = panel.vGetBoxFilterSet();
  EXPECT_EQ(set.fNotch1Freq, 1500.0f);
  EXPECT_EQ(panel.txtPrm[0], "1500");
  EXPECT_FLOAT_EQ(set.fNotch1Q, 0.01f) << "a Q box that is not a number gives 1.0, so Q 0.01";
  EXPECT_EQ(panel.txtPrm[1], "1");
  EXPECT_EQ(set.fNotch2Freq, 50.0f);
  EXPECT_EQ(panel.txtPrm[2], "50");
  EXPECT_FLOAT_EQ(set.fNotch2Q, 0.5f);
  EXPECT_EQ(set.fLowFreq, -1.0f) << "a lower corner that is not a number";
  EXPECT_TRUE(panel.cbFilter(2)) << "its check box stays checked";
  EXPECT_EQ(panel.txtPrm[4], "-1");
  EXPECT_EQ(set.fHighFreq, 500.0f);
  EXPECT_EQ(set.fFbFreq, 70.0f);
  EXPECT_EQ(set.fVelFreq, 400.0f);
  EXPECT_EQ(panel.txtPrm[7], "400");

  // An unchecked filter yields -1 and a Q of 1.0 without its box being read, so the 2000 is left
  // in the text unclamped.
  panel.cbFilterClick(0, false);
  panel.txtPrm[0] = "2000";
  const FilterSet off = panel.vGetBoxFilterSet();
  EXPECT_EQ(off.fNotch1Freq, -1.0f);
  EXPECT_EQ(off.fNotch1Q, 1.0f);
  EXPECT_EQ(panel.txtPrm[0], "2000") << "the box of a filter that is off is not read";
}

TEST_F(FilterPanelTest, ASetIntoTheBoxesIsRoundedAndClamped) {
  struct Row {
    const char* name;
    FilterSet set;
    std::array<const char*, 8> shown;
    std::array<bool, 4> checked;
  };
  // A Q is shown times 100, rounded and clamped: 0.05 gives 5, raised to 10; 0.125 gives 12.5,
  // rounded to the even 12. In the last row filter 2 has a lower corner of 100 but an upper one of
  // -1, and one missing corner is enough to uncheck it; the velocity of 3 is raised to 5.
  const Row rows[] = {
      {"Q 0.05 shows 10, a velocity of 412.6 shows 400",
       {600, 0.05f, 700, 1.25f, 100, 1000, 900, 412.6f},
       {"600", "10", "700", "125", "100", "1000", "900", "400"},
       {true, true, true, true}},
      {"halves to even",
       {600.5f, 0.125f, 701.5f, 1.0f, 20.5f, 999.5f, 50.5f, 30.5f},
       {"600", "12", "702", "100", "20", "1000", "50", "30"},
       {true, true, true, true}},
      {"off filters unchecked, their boxes left alone",
       {-1, 0.3f, -1, 0.3f, 100, -1, -1, 3},
       {"keep0", "keep1", "keep2", "keep3", "keep4", "keep5", "keep6", "5"},
       {false, false, false, false}},
  };
  for (const Row& row : rows) {
    panel.txtPrm = {"keep0", "keep1", "keep2", "keep3", "keep4", "keep5", "keep6", "keep7", "keep8"};
    // Each check box starts opposite to the expected state, so a pass proves that
    // vSetBoxFilterSet() changed it and carried the box enables along.
    for (int k = 0; k < kFilterCount; ++k) panel.cbFilterClick(k, !row.checked[static_cast<std::size_t>(k)]);
    panel.vSetBoxFilterSet(row.set);
    for (std::size_t box = 0; box < 8; ++box) EXPECT_EQ(panel.txtPrm[box], row.shown[box]) << row.name << " box " << box;
    for (int k = 0; k < kFilterCount; ++k) {
      EXPECT_EQ(panel.cbFilter(k), row.checked[static_cast<std::size_t>(k)]) << row.name << " filter " << k;
      EXPECT_EQ(panel.boxEnabled(kFilterBoxes[static_cast<std::size_t>(k)][0]), row.checked[static_cast<std::size_t>(k)])
          << row.name << ": a changed check box acts like a click";
    }
  }
}

TEST_F(FilterPanelTest, TheCurrentSetOnlineWithAFileAndOffline) {
  setTable({{20, 600}, {21, 150}, {22, 800}, {23, 200}, {24, 100}, {25, 1000}, {27, 900}, {2, 30},
            {98, 0x10000 | 0x40000}});
  // Only filters 0 and 2 are enabled, so #22 at 800 and #27 at 900 come out as -1 and the second Q
  // as 1. The first Q is 150 / 100 = 1.5, which a float holds exactly, so plain equality will do.
  const FilterSet expectedOn{600, 1.5f, -1, 1, 100, 1000, -1, 30};
  const auto same = [](const FilterSet& a, const FilterSet& b) {
    return a.fNotch1Freq == b.fNotch1Freq && a.fNotch1Q == b.fNotch1Q && a.fNotch2Freq == b.fNotch2Freq &&
           a.fNotch2Q == b.fNotch2Q && a.fLowFreq == b.fLowFreq && a.fHighFreq == b.fHighFreq &&
           a.fFbFreq == b.fFbFreq && a.fVelFreq == b.fVelFreq;
  };
  link.open = true;
  EXPECT_TRUE(same(panel.vGetNowFilterSet(), expectedOn)) << "online";
  link.open = false;
  panel.boParamFileLoaded = true;
  EXPECT_TRUE(same(panel.vGetNowFilterSet(), expectedOn)) << "offline with a parameter file";
  // With neither an open port nor a loaded file the table is ignored, full as it still is, and
  // fixed values are returned: every filter off and a velocity of 10.
  panel.boParamFileLoaded = false;
  EXPECT_TRUE(same(panel.vGetNowFilterSet(), FilterSet{-1, 1, -1, 1, -1, -1, -1, 10})) << "offline without one";
}

TEST_F(FilterPanelTest, TheReadingGoesInTableOrderAndStopsSilentlyAtARefusal) {
  link.drive = {{20, 610}, {21, 160}, {22, 810}, {23, 210}, {24, 110}, {25, 990}, {27, 880}, {2, 35},
                {98, 0x10000}, {1, 7}};
  // The old values differ from the drive's, so a kept entry can be told from a read one: #98 stays
  // 0x20000, which checks filter 1, where the drive's 0x10000 would check filter 0.
  setTable({{24, 1}, {25, 2}, {27, 3}, {2, 4}, {98, 0x20000}, {1, 6}});
  link.refuseGet = {24};
  panel.vReadFilterParams();
  EXPECT_EQ(link.requests, (std::vector<std::string>{"get 20", "get 21", "get 22", "get 23", "get 24"}));
  EXPECT_EQ(panel.value(21), 160);
  EXPECT_EQ(panel.value(24), 1) << "the refused and later entries keep their values";
  EXPECT_EQ(panel.value(98), 0x20000);
  EXPECT_EQ(panel.txtPrm[3], "210");
  EXPECT_EQ(panel.txtPrm[4], "1") << "the boxes show the table";
  EXPECT_TRUE(panel.cbFilter(1));
  EXPECT_EQ(busy.progressMax, 9);
  EXPECT_EQ(busy.progressCaption, shell::kTextReadingDrive);
  // The bar moves after a successful read: four reads get through, and the fifth is refused before
  // its step.
  EXPECT_EQ(busy.progressValues, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_FALSE(busy.progressShown) << "the progress window closed";
  EXPECT_EQ(busy.pointer, kPointerDefault) << "the pointer came back";
  EXPECT_TRUE(busy.frameEnabled);
  EXPECT_EQ(panel.boReadFilterParam, 0) << "the flag is cleared after a failure too";

  link.requests.clear();
  link.refuseGet.clear();
  panel.boReadFilterParam = 1;
  panel.vReadFilterParams();
  EXPECT_EQ(link.requests, (std::vector<std::string>{"get 20", "get 21", "get 22", "get 23", "get 24", "get 25",
                                                      "get 27", "get 2", "get 98", "get 1"}));
  EXPECT_EQ(panel.txtServoRigid, "7");
}

TEST_F(FilterPanelTest, NothingIsReadWhileThePortIsClosed) {
  link.open = false;
  panel.vReadFilterParams();
  EXPECT_TRUE(link.requests.empty());
  // -1 is the recorder's starting value, so showProgress() was not called.
  EXPECT_EQ(busy.progressMax, -1) << "no progress window";
  EXPECT_EQ(panel.boReadFilterParam, 1);
}

}  // namespace
}  // namespace tev::tuning
