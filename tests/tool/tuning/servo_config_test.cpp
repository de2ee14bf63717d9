// The auto-filter settings dialog without widgets: the boxes at activation,
// OK with its rounding and flags, a box that is not a number, and the
// window's edit through udServoConfig on OK, Cancel and a close.
#include <gtest/gtest.h>

#include <cstring>

#include "tool/tuning/servo_config.h"

namespace tev::tuning {
namespace {

// Most cases load settings into a fresh ServoConfigModel with activate, change its boxes as a user
// would, and call ok, which returns the index of a bad box or an empty optional. The last case
// skips the model and edits the shared udServoConfig inside the callback that returns the dialog's
// result. Whole structs are compared byte by byte, so a change in any field shows.
bool same(const AutoFilterSettings& a, const AutoFilterSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ServoConfig, ActivationShowsTheSettings) {
  ServoConfigModel dialog;
  AutoFilterSettings settings = defaultAutoFilterSettings();
  settings.boIsEnableLagComp = 0;
  settings.fPhaseMargin = 12.5f;
  dialog.activate(settings);
  EXPECT_EQ(dialog.TextBox1, (std::array<std::string, kServoConfigBoxes>{"15", "7", "1", "200", "1000", "12.5", "10"}));
  EXPECT_FALSE(dialog.CheckBox1[0]);
  EXPECT_TRUE(dialog.CheckBox1[1]);
}

TEST(ServoConfig, OkReadsEveryBox) {
  struct Row {
    const char* name;
    const char* box0;
    std::int32_t wMA_Factor;
  };
  // A half goes to the even neighbour: rounding up would turn 14.5 into 15, and cutting off would
  // turn 15.5 into 15.
  const Row rows[] = {{"15.5 gives 16", "15.5", 16}, {"14.5 gives 14", "14.5", 14}, {"0 is accepted", "0", 0}};
  for (const Row& row : rows) {
    ServoConfigModel dialog;
    AutoFilterSettings settings = defaultAutoFilterSettings();
    dialog.activate(settings);
    dialog.TextBox1[0] = row.box0;
    // 150.25 is exact in binary, so the float can be compared for equality.
    dialog.TextBox1[3] = "150.25";
    EXPECT_FALSE(dialog.ok(settings)) << row.name;
    EXPECT_EQ(dialog.wModalResult, kModalOk);
    EXPECT_EQ(settings.wMA_Factor, row.wMA_Factor) << row.name;
    EXPECT_EQ(settings.fVelFreqMax, 150.25f);
  }
}

TEST(ServoConfig, OkWithoutEditsKeepsEveryValueAndFlagsBecomeMinusOne) {
  ServoConfigModel dialog;
  AutoFilterSettings settings = defaultAutoFilterSettings();
  dialog.activate(settings);
  EXPECT_FALSE(dialog.ok(settings));
  AutoFilterSettings expected = defaultAutoFilterSettings();
  expected.boIsEnableLagComp = -1;
  expected.boIsEnableOptimizeVelFreq = -1;
  EXPECT_TRUE(same(settings, expected));
}

TEST(ServoConfig, ABoxThatIsNotANumberIsNamedAndNothingIsTaken) {
  for (int box = 0; box < kServoConfigBoxes; ++box) {
    ServoConfigModel dialog;
    AutoFilterSettings settings = defaultAutoFilterSettings();
    dialog.activate(settings);
    // Valid edits ahead of the bad box: with box 6 bad, a copy made while parsing would already
    // have stored the 3.
    dialog.TextBox1[0] = "3";
    dialog.CheckBox1[0] = false;
    dialog.TextBox1[static_cast<std::size_t>(box)] = "abc";
    const std::optional<int> bad = dialog.ok(settings);
    // Must stop here when empty, since the next check dereferences the optional.
    ASSERT_TRUE(bad) << box;
    EXPECT_EQ(*bad, box);
    EXPECT_TRUE(same(settings, defaultAutoFilterSettings())) << "box " << box << ": nothing copied";
    EXPECT_EQ(dialog.wModalResult, kModalCancel) << "the dialog stays open";
  }
}

TEST(ServoConfig, TheWindowTakesTheSettingsBackOnOkOnly) {
  struct Row {
    const char* name;
    std::int32_t result;
    bool taken;
  };
  // The 0 shows that only kModalOk takes the edit, not every result other than Cancel.
  const Row rows[] = {{"OK", kModalOk, true}, {"Cancel", kModalCancel, false}, {"closed", 0, false}};
  for (const Row& row : rows) {
    AutoFilterSettings window = defaultAutoFilterSettings();
    window.wMA_Factor = 9;
    vEditAutoFilterSettings(window, [&] {
      // The previous row left 4 here, so 9 proves a new copy for each call.
      EXPECT_EQ(udServoConfig.wMA_Factor, 9) << row.name << ": copied in first";
      udServoConfig.wMA_Factor = 4;
      return row.result;
    });
    EXPECT_EQ(window.wMA_Factor, row.taken ? 4 : 9) << row.name;
  }
}

}  // namespace
}  // namespace tev::tuning
